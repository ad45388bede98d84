#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

// The program's bitmap resources, found by name. A resource is a bare
// device-independent bitmap (information header, colour table, pixels) stored
// as :/bitmaps/NAME.dib. A name without a resource gives a null image.
QImage LoadBitmap(const QString &name);

// The stored bytes of a bitmap resource; empty when there is none.
QByteArray BitmapResource(const QString &name);

// A bare bitmap read into an image; a null image when it cannot be read.
QImage ReadBitmap(const QByteArray &dib);

// A bare bitmap with the file header in front, as a bitmap file holds it.
QByteArray BmpFile(const QByteArray &dib);

// A small picture whose background is the colour of its bottom-left pixel, as
// button glyphs and icons are drawn, with that colour made transparent.
QPixmap MaskedByCornerColour(const QImage &image);
