#include "platform/bitmaps.h"

#include <QBitmap>
#include <QResource>
#include <QtEndian>

// Read through the resource itself, with no file device to open: it hands out
// the bytes inflated (they are stored compressed), or in place where not.
QByteArray BitmapResource(const QString &name)
{
    if (name.isEmpty())
        return {};
    return QResource(QStringLiteral(":/bitmaps/") + name + QStringLiteral(".dib")).uncompressedData();
}

QByteArray BmpFile(const QByteArray &dib)
{
    constexpr int fileHeaderSize = 14;
    if (dib.size() < 40)
        return {};
    const quint32 headerSize = qFromLittleEndian<quint32>(dib.constData());
    const quint16 bitCount = qFromLittleEndian<quint16>(dib.constData() + 14);
    quint32 colours = qFromLittleEndian<quint32>(dib.constData() + 32);
    if (colours == 0 && bitCount <= 8)
        colours = 1u << bitCount;
    const quint32 offBits = fileHeaderSize + headerSize + colours * 4;

    QByteArray file(fileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(fileHeaderSize + dib.size()), file.data() + 2);
    qToLittleEndian<quint32>(offBits, file.data() + 10);
    return file + dib;
}

namespace {

quint32 u32At(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
qint32 i32At(const QByteArray &b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }
quint16 u16At(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// The uncompressed 4- and 8-bit palette bitmaps that the resources hold,
// read straight into the image that Qt's BMP reader makes of them (indexed,
// the same colour table and resolution). Going through QImageReader instead
// costs a scan of the image-format plug-ins at the first picture. Anything
// else gives a null image, and Qt's reader is asked.
QImage readPaletteDib(const QByteArray &dib)
{
    if (dib.size() < 40)
        return {};
    const quint32 headerSize = u32At(dib, 0);
    const qint32 width = i32At(dib, 4);
    const qint32 storedHeight = i32At(dib, 8);
    const int bitCount = u16At(dib, 14);
    const quint32 compression = u32At(dib, 16);
    const quint32 maxColours = 1u << bitCount;
    quint32 colours = u32At(dib, 32);
    if (colours == 0)
        colours = maxColours;
    if (headerSize < 40 || compression != 0 || (bitCount != 4 && bitCount != 8) || width <= 0
        || width > 0x4000 || storedHeight == 0 || storedHeight < -0x4000 || storedHeight > 0x4000
        || colours > maxColours)
        return {};
    const int height = qAbs(storedHeight);
    const qsizetype stride = ((qsizetype(width) * bitCount + 31) / 32) * 4;
    const qsizetype palette = headerSize;
    const qsizetype pixels = palette + qsizetype(colours) * 4;
    if (pixels + stride * height > dib.size())
        return {};

    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table(colours);
    const auto *bytes = reinterpret_cast<const uchar *>(dib.constData());
    for (quint32 i = 0; i < colours; ++i) {
        const uchar *bgr = bytes + palette + i * 4;
        table[i] = qRgb(bgr[2], bgr[1], bgr[0]);
    }
    image.setColorTable(table);
    image.setDotsPerMeterX(i32At(dib, 24));
    image.setDotsPerMeterY(i32At(dib, 28));

    const int perByte = 8 / bitCount;
    const uint mask = maxColours - 1;
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up unless the height is negative.
        const uchar *row = bytes + pixels + stride * (storedHeight > 0 ? height - 1 - y : y);
        uchar *line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int shift = 8 - bitCount * (x % perByte + 1);
            line[x] = uchar((row[x / perByte] >> shift) & mask);
        }
    }
    return image;
}

} // namespace

QImage ReadBitmap(const QByteArray &dib)
{
    if (dib.isEmpty())
        return {};
    const QImage image = readPaletteDib(dib);
    return image.isNull() ? QImage::fromData(BmpFile(dib), "BMP") : image;
}

QImage LoadBitmap(const QString &name)
{
    return ReadBitmap(BitmapResource(name));
}
QPixmap MaskedByCornerColour(const QImage &image)
{
    if (image.isNull())
        return {};
    const QRgb key = image.pixel(0, image.height() - 1);
    QPixmap pixmap = QPixmap::fromImage(image);
    // The mask's set bits, here the key colour's pixels, are the transparent ones.
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(key, Qt::MaskInColor)));
    return pixmap;
}
