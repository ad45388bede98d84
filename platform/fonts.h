#pragma once

#include <QFont>
#include <QString>

// Fonts as a form stores them: a family and a height, where a negative height
// is the character height in pixels. The stored families are mapped once, at
// start-up, to families that a Linux desktop has.
void RegisterFontSubstitutes();

QFont StoredFont(const QString &family, int height, bool bold = false);
