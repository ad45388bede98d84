#include "platform/bitmaps.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/imagelist.h"
#include "platform/syscolors.h"

#include <QStringDecoder>
#include <QtTest>

class tst_platform : public QObject
{
    Q_OBJECT

private slots:
    void frame3DDrawsTopLeftAndBottomRight();
    void missingBitmapIsNull();
    void imageListAddReturnsIndexOrMinusOne();
    void cornerColourBecomesTransparent();
    void codePageTableMatchesConverter();
};

void tst_platform::frame3DDrawsTopLeftAndBottomRight()
{
    QImage image(10, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    TRect r(1, 1, 9, 7);
    {
        TCanvas canvas(&image);
        canvas.Frame3D(r, Qt::red, Qt::blue);
    }
    QCOMPARE(r, TRect(2, 2, 8, 6));
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::red));   // top-left corner: top colour
    QCOMPARE(image.pixelColor(7, 1), QColor(Qt::red));   // top row ends at R - 2
    QCOMPARE(image.pixelColor(8, 1), QColor(Qt::blue));  // right column starts at T
    QCOMPARE(image.pixelColor(1, 5), QColor(Qt::red));   // left column ends at B - 2
    QCOMPARE(image.pixelColor(1, 6), QColor(Qt::blue));  // bottom row starts at L
    QCOMPARE(image.pixelColor(4, 4), QColor(Qt::white)); // inside untouched
}

void tst_platform::missingBitmapIsNull()
{
    QVERIFY(LoadBitmap(QStringLiteral("NO_SUCH_PICTURE")).isNull());
    QVERIFY(LoadBitmap(QString()).isNull());
}

void tst_platform::imageListAddReturnsIndexOrMinusOne()
{
    TImageList list(30, 18);
    QImage flag(30, 18, QImage::Format_RGB32);
    flag.fill(Qt::green);
    QCOMPARE(list.Add(flag), 0);
    QCOMPARE(list.Add(flag), 1);
    QCOMPARE(list.Add(QImage()), -1);
    QCOMPARE(list.Add(QImage(20, 18, QImage::Format_RGB32)), -1);
    QImage strip(60, 18, QImage::Format_RGB32);
    strip.fill(Qt::red);
    QCOMPARE(list.Add(strip), 2);
    QCOMPARE(list.Count(), 4);
}

void tst_platform::cornerColourBecomesTransparent()
{
    QImage glyph(4, 3, QImage::Format_RGB32);
    glyph.fill(clOlive);
    glyph.setPixelColor(1, 1, clYellow);
    glyph.setPixelColor(3, 0, clBlack);
    const QImage masked = MaskedByCornerColour(glyph).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(masked.size(), QSize(4, 3));
    QCOMPARE(qAlpha(masked.pixel(0, 2)), 0);
    QCOMPARE(qAlpha(masked.pixel(2, 0)), 0);
    QCOMPARE(masked.pixelColor(1, 1), clYellow);
    QCOMPARE(masked.pixelColor(3, 0), clBlack);
    QVERIFY(MaskedByCornerColour(QImage()).isNull());
}

// The own table is what the program falls back on without the converter, so it
// must read every byte as the converter does.
void tst_platform::codePageTableMatchesConverter()
{
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        QSKIP("this Qt has no windows-1251 converter");
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QByteArrayView one(&byte, 1);
        QCOMPARE(FromWindows1251Table(one), QStringDecoder("windows-1251").decode(one));
        QCOMPARE(FromWindows1251(one), FromWindows1251Table(one));
    }
}

QTEST_MAIN(tst_platform)
#include "tst_platform.moc"
