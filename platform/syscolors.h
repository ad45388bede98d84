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
// The text colour that goes with InfoBk: the two are a pair in every theme,
// whereas WindowText belongs to Window and may be light on a dark theme.
QColor InfoText();
QColor AppWorkSpace();
QColor Highlight();
QColor HighlightText();


// The contrast ratio of two colours as the accessibility guidelines define it:
// (L1 + 0.05) / (L2 + 0.05) of their relative luminances, 1 to 21.
double ContrastRatio(const QColor &a, const QColor &b);

// A background colour for white text: the colour itself when white text on
// it has the contrast of text (4.5:1), otherwise the nearest darker shade of
// it that has.
QColor BehindWhiteText(const QColor &colour);

// A fixed colour that must stay readable on the theme's background: the colour
// itself when it has the contrast with a little to spare, otherwise the nearest
// shade of it, lighter on a dark background and darker on a light one, that has.
QColor ReadableOn(const QColor &colour, const QColor &background, double minimumRatio);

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
