#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Gives one colour role of a widget's palette a colour of its own; the other
// roles keep following the desktop's theme.
inline void SetPaletteColour(QWidget *Widget, QPalette::ColorRole Role, const QColor &Colour)
{
    QPalette palette = Widget->palette();
    palette.setColor(Role, Colour);
    Widget->setPalette(palette);
}
