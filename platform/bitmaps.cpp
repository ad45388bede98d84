#include "platform/bitmaps.h"

#include <QBitmap>
#include <QFile>
#include <QtEndian>

QByteArray BitmapResource(const QString &name)
{
    if (name.isEmpty())
        return {};
    QFile file(QStringLiteral(":/bitmaps/") + name + QStringLiteral(".dib"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Qt's BMP reader wants the 14-byte file header in front of the bitmap.
static QByteArray withFileHeader(const QByteArray &dib)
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

QImage LoadBitmap(const QString &name)
{
    const QByteArray dib = BitmapResource(name);
    if (dib.isEmpty())
        return {};
    return QImage::fromData(withFileHeader(dib), "BMP");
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
