#include "platform/syscolors.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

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
QColor InfoText() { return role(QPalette::ToolTipText); }
// The strip behind white captions: the dark shade of the theme, a little darker
// still so that white text on it stays readable on light themes.
QColor AppWorkSpace() { return role(QPalette::Dark).darker(125); }
QColor Highlight() { return role(QPalette::Highlight); }
QColor HighlightText() { return role(QPalette::HighlightedText); }

static double relativeLuminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor &colour, const QColor &background, double minimumRatio)
{
    if (ContrastRatio(colour, background) >= minimumRatio)
        return colour;
    // Blend towards white or black, whichever lies further from the background,
    // in small steps, so that the shade keeps as much of the colour as it can.
    // A derived shade aims a little higher: the cores of small antialiased
    // glyphs seldom reach the full colour.
    const double wanted = minimumRatio + 0.5;
    const bool darkBackground = relativeLuminance(background) < 0.18;
    const QColor target = darkBackground ? QColor(Qt::white) : QColor(Qt::black);
    const QColor from = colour.toRgb();
    QColor shade = from;
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        shade = QColor::fromRgbF(float(from.redF() + (target.redF() - from.redF()) * t),
                                 float(from.greenF() + (target.greenF() - from.greenF()) * t),
                                 float(from.blueF() + (target.blueF() - from.blueF()) * t));
        if (ContrastRatio(shade, background) >= wanted)
            break;
    }
    return shade;
}

} // namespace SysColor
