#include "platform/syscolors.h"

#include <QGuiApplication>
#include <QPalette>

namespace SysColor {

static QColor role(QPalette::ColorRole r)
{
    return QGuiApplication::palette().color(QPalette::Active, r);
}

QColor BtnFace() { return role(QPalette::Button); }
QColor BtnShadow() { return role(QPalette::Dark); }
QColor BtnHighlight() { return role(QPalette::Light); }
QColor BtnText() { return role(QPalette::ButtonText); }
QColor Window() { return role(QPalette::Base); }
QColor WindowText() { return role(QPalette::WindowText); }
QColor InfoBk() { return role(QPalette::ToolTipBase); }
// The strip behind white captions: the dark shade of the theme, a little darker
// still so that white text on it stays readable on light themes.
QColor AppWorkSpace() { return role(QPalette::Dark).darker(125); }
QColor Highlight() { return role(QPalette::Highlight); }
QColor HighlightText() { return role(QPalette::HighlightedText); }

} // namespace SysColor
