#pragma once

#include <QColor>

// The desktop's colours by their roles, read from the application palette so
// that the program follows the desktop's theme, and the fixed colours by value.
namespace SysColor {

QColor BtnFace();
QColor BtnShadow();
QColor BtnHighlight();
QColor BtnText();
QColor Window();
QColor WindowText();
QColor InfoBk();
QColor AppWorkSpace();
QColor Highlight();
QColor HighlightText();

} // namespace SysColor

constexpr QColor clBlack(0, 0, 0);
constexpr QColor clMaroon(128, 0, 0);
constexpr QColor clGreen(0, 128, 0);
constexpr QColor clOlive(128, 128, 0);
constexpr QColor clNavy(0, 0, 128);
constexpr QColor clPurple(128, 0, 128);
constexpr QColor clTeal(0, 128, 128);
constexpr QColor clGray(128, 128, 128);
constexpr QColor clSilver(192, 192, 192);
constexpr QColor clRed(255, 0, 0);
constexpr QColor clLime(0, 255, 0);
constexpr QColor clYellow(255, 255, 0);
constexpr QColor clBlue(0, 0, 255);
constexpr QColor clFuchsia(255, 0, 255);
constexpr QColor clAqua(0, 255, 255);
constexpr QColor clWhite(255, 255, 255);
