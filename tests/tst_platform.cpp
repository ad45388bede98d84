/*
 * Checks the helpers in platform/ one at a time: the canvas frame, the bitmap reader, the image
 * list, the corner-colour mask, the windows-1251 table, the loopback test and the colour shades
 * chosen for contrast. Where Qt offers the same function, as for bitmaps and the code page, its
 * result is the reference. Bitmaps for that comparison are built byte by byte by paletteDib or
 * taken from the resources, and compareImages sets the two readings side by side. The colour tests
 * ask for a contrast ratio and also check that a colour is changed no more than needed.
 */
#include "platform/bitmaps.h"
#include "platform/canvas.h"
#include "platform/clientsocket.h"
#include "platform/codepage.h"
#include "platform/imagelist.h"
#include "platform/syscolors.h"

#include <QDir>
#include <QtEndian>
#include <QStringDecoder>
#include <QtTest>

class tst_platform : public QObject
{
    Q_OBJECT

private slots:
    void frame3DDrawsTopLeftAndBottomRight();
    void missingBitmapIsNull();
    void bitmapsReadAsQtsReaderReadsThem_data();
    void bitmapsReadAsQtsReaderReadsThem();
    void everyResourceReadAsQtsReaderReadsIt();
    void imageListAddReturnsIndexOrMinusOne();
    void cornerColourBecomesTransparent();
    void codePageTableMatchesConverter();
    void loopbackAddresses_data();
    void loopbackAddresses();
    void workSpaceCarriesWhiteText_data();
    void workSpaceCarriesWhiteText();
    void shadeBehindWhiteTextDarkensOnlyAsFarAsNeeded_data();
    void shadeBehindWhiteTextDarkensOnlyAsFarAsNeeded();
    void readableShadeKeepsOnlyAColourWithRoomToSpare_data();
    void readableShadeKeepsOnlyAColourWithRoomToSpare();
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
    // Frame3D moves the rectangle in by one pixel on each side, so the caller can go on with what
    // lies inside the frame: (1, 1, 9, 7) becomes (2, 2, 8, 6).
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

namespace {

// A bare palette bitmap of the given depth whose pixel (x, y) has colour index
// (x + 2 * y) modulo the palette size, rows stored bottom-up or top-down.
QByteArray paletteDib(int width, int height, int bitCount, bool topDown)
{
    // The palette is full for the depth: 2, 16 or 256 entries for 1, 4 or 8 bits.
    const int colours = 1 << bitCount;
    // Rows are padded to whole groups of 4 bytes. Seven pixels of 4 bits make 28 bits, and (28 +
    // 31) / 32 = 1 group, so 4 bytes; thirty pixels make 120 bits and take 16 bytes.
    const int stride = ((width * bitCount + 31) / 32) * 4;
    // The zero fill is needed twice: header fields not set below stay 0, which means no
    // compression and a full palette, and the pixels are combined into their bytes with OR.
    QByteArray dib(40 + colours * 4 + stride * height, '\0');
    auto *d = reinterpret_cast<uchar *>(dib.data());
    qToLittleEndian<quint32>(40, d);
    qToLittleEndian<qint32>(width, d + 4);
    // A negative height marks rows stored from the top down.
    qToLittleEndian<qint32>(topDown ? -height : height, d + 8);
    qToLittleEndian<quint16>(1, d + 12);
    qToLittleEndian<quint16>(quint16(bitCount), d + 14);
    qToLittleEndian<qint32>(3780, d + 24);
    qToLittleEndian<qint32>(3780, d + 28);
    for (int i = 0; i < colours; ++i) {
        // A palette entry holds blue, green, red and an unused byte. The products wrap around at
        // 256, but green is 255 - i and so differs for each entry, which lets a wrong index show.
        d[40 + i * 4] = uchar(i * 7);
        d[40 + i * 4 + 1] = uchar(255 - i);
        d[40 + i * 4 + 2] = uchar(i * 13);
    }
    uchar *pixels = d + 40 + colours * 4;
    for (int y = 0; y < height; ++y) {
        // Stored bottom-up, the picture's first row goes to the end of the data: with 18 rows, row
        // 0 lands in place 17.
        uchar *row = pixels + stride * (topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const int index = (x + 2 * y) % colours;
            const int bit = x * bitCount;
            // The leftmost pixel takes the highest bits. At 4 bits a pixel, x = 0 is shifted by 4
            // into the upper half of byte 0, and x = 1 by 0 into the lower half.
            row[bit / 8] |= uchar(index << (8 - bitCount - bit % 8));
        }
    }
    return dib;
}

// Comparing two images with == does not look at the resolution, so it is compared on its own, as
// are format and colour table. Checking these first also tells which one differs.
void compareImages(const QImage &ours, const QImage &qts)
{
    QCOMPARE(ours.format(), qts.format());
    QCOMPARE(ours.size(), qts.size());
    QCOMPARE(ours.colorTable(), qts.colorTable());
    QCOMPARE(ours.dotsPerMeterX(), qts.dotsPerMeterX());
    QCOMPARE(ours, qts);
}

} // namespace

void tst_platform::bitmapsReadAsQtsReaderReadsThem_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<bool>("topDown");
    // The rows vary what decides the layout in memory: the depth, the padding, an odd width that
    // leaves half a byte unused, and the row order.
    QTest::newRow("flag size, 16 colours") << 30 << 18 << 4 << false;
    QTest::newRow("odd width, 16 colours") << 7 << 3 << 4 << false;
    QTest::newRow("two colours, left to Qt's reader") << 19 << 5 << 1 << false;
    QTest::newRow("256 colours") << 5 << 4 << 8 << false;
    QTest::newRow("top-down rows") << 9 << 4 << 4 << true;
}

void tst_platform::bitmapsReadAsQtsReaderReadsThem()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bitCount);
    QFETCH(bool, topDown);
    const QByteArray dib = paletteDib(width, height, bitCount, topDown);
    compareImages(ReadBitmap(dib), QImage::fromData(BmpFile(dib), "BMP"));
    // One byte is missing at the end of the pixel data. Whatever Qt makes of such a bitmap, the
    // own reader has to give the same.
    const QByteArray cut = dib.left(dib.size() - 1);
    compareImages(ReadBitmap(cut), QImage::fromData(BmpFile(cut), "BMP"));
}

void tst_platform::everyResourceReadAsQtsReaderReadsIt()
{
    const QStringList names = QDir(QStringLiteral(":/bitmaps")).entryList();
    // If the resources were not found the loop would have nothing to do and the test would pass,
    // so a minimum count is required first.
    QVERIFY(names.size() > 300);
    for (const QString &file : names) {
        // The resource functions take the bare name, so the four characters of the extension are
        // dropped.
        const QString name = file.chopped(4); // ".dib"
        const QByteArray dib = BitmapResource(name);
        compareImages(LoadBitmap(name), QImage::fromData(BmpFile(dib), "BMP"));
    }
}

void tst_platform::imageListAddReturnsIndexOrMinusOne()
{
    TImageList list(30, 18);
    QImage flag(30, 18, QImage::Format_RGB32);
    flag.fill(Qt::green);
    QCOMPARE(list.Add(flag), 0);
    QCOMPARE(list.Add(flag), 1);
    // A refused image returns -1 and takes up no index, as the next successful Add returns 2.
    QCOMPARE(list.Add(QImage()), -1);
    QCOMPARE(list.Add(QImage(20, 18, QImage::Format_RGB32)), -1);
    QImage strip(60, 18, QImage::Format_RGB32);
    strip.fill(Qt::red);
    // The strip is 60 pixels wide and so holds two images of 30. Add returns the index of the
    // first, and the count goes from 2 to 4.
    QCOMPARE(list.Add(strip), 2);
    QCOMPARE(list.Count(), 4);
}

void tst_platform::cornerColourBecomesTransparent()
{
    QImage glyph(4, 3, QImage::Format_RGB32);
    glyph.fill(clOlive);
    glyph.setPixelColor(1, 1, clYellow);
    // The top-right corner is black. If the transparent colour were taken from there, black would
    // vanish and olive would stay, and the checks below would fail.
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
    // Serves only to find out whether the converter exists. The loop makes a new decoder for each
    // byte, so no state is carried from one to the next.
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        QSKIP("this Qt has no windows-1251 converter");
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        // The length is given explicitly, so byte 0 is passed on as data and does not end the
        // string.
        const QByteArrayView one(&byte, 1);
        QCOMPARE(FromWindows1251Table(one), QStringDecoder("windows-1251").decode(one));
        QCOMPARE(FromWindows1251(one), FromWindows1251Table(one));
    }
}

// The host is judged by its text as an address. A name such as localhost is refused because what
// it stands for depends on name resolution. IPv4 addresses mapped into IPv6 are judged by the IPv4
// part.
void tst_platform::loopbackAddresses_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("loopback");
    QTest::newRow("IPv4 loopback") << "127.0.0.1" << true;
    QTest::newRow("anywhere in 127/8") << "127.254.3.9" << true;
    QTest::newRow("IPv6 loopback") << "::1" << true;
    QTest::newRow("IPv6 loopback, long form") << "0:0:0:0:0:0:0:1" << true;
    QTest::newRow("IPv4 loopback mapped into IPv6") << "::ffff:127.0.0.1" << true;
    QTest::newRow("next to 127/8") << "128.0.0.1" << false;
    QTest::newRow("a name, even localhost") << "localhost" << false;
    QTest::newRow("IPv6 any") << "::" << false;
    QTest::newRow("public IPv6") << "2001:db8::1" << false;
    QTest::newRow("IPv4 mapped, not loopback") << "::ffff:10.0.0.1" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_platform::loopbackAddresses()
{
    QFETCH(QString, host);
    QFETCH(bool, loopback);
    QCOMPARE(IsLoopbackAddress(host), loopback);
}

// 0x80 is 128, and a quarter darker is 128 / 1.25 = 102, or 0x66, which white text can stand on.
// 0x9f gives 127 that way, which is still too pale, so it goes down to 0x76. Black has nothing
// left to darken and stays.
void tst_platform::workSpaceCarriesWhiteText_data()
{
    QTest::addColumn<QColor>("dark");
    QTest::addColumn<QColor>("expected");  // invalid: only the contrast is checked
    QTest::newRow("dark enough once a quarter darker") << QColor(0x80, 0x80, 0x80) << QColor(0x66, 0x66, 0x66);
    QTest::newRow("pale: darker until white reads") << QColor(0x9f, 0x9f, 0x9f) << QColor(0x76, 0x76, 0x76);
    QTest::newRow("tinted") << QColor(0xc0, 0xb0, 0x90) << QColor();
    QTest::newRow("white") << QColor(Qt::white) << QColor();
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::black);
}

// The strip behind white captions is as close to the theme's dark shade as
// white text on it allows.
void tst_platform::workSpaceCarriesWhiteText()
{
    QFETCH(QColor, dark);
    QFETCH(QColor, expected);
    const QPalette before = QGuiApplication::palette();
    QPalette palette = before;
    palette.setColor(QPalette::Dark, dark);
    QGuiApplication::setPalette(palette);
    const QColor shade = SysColor::AppWorkSpace();
    // The application palette is put back before the first check, because a failing QVERIFY2
    // returns at once and would leave the changed palette to the tests that follow.
    QGuiApplication::setPalette(before);
    QVERIFY2(SysColor::ContrastRatio(Qt::white, shade) >= 4.5, qPrintable(shade.name()));
    if (expected.isValid())
        QCOMPARE(shade.name(), expected.name());
}

// Both greys end at 0x76 although they start at different shades, so the result is set by the
// contrast limit. A colour that already meets it comes back unchanged.
void tst_platform::shadeBehindWhiteTextDarkensOnlyAsFarAsNeeded_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("dark enough") << QColor(0x77, 0x76, 0x74) << QColor(0x77, 0x76, 0x74);
    QTest::newRow("pale grey") << QColor(0x9f, 0x9f, 0x9f) << QColor(0x76, 0x76, 0x76);
    QTest::newRow("mid grey") << QColor(0x80, 0x80, 0x80) << QColor(0x76, 0x76, 0x76);
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::black);
}

void tst_platform::shadeBehindWhiteTextDarkensOnlyAsFarAsNeeded()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, expected);
    const QColor shade = SysColor::BehindWhiteText(colour);
    QCOMPARE(shade.name(), expected.name());
    QVERIFY(SysColor::ContrastRatio(Qt::white, shade) >= 4.5);
    // One step less dark would not do.
    if (shade != colour)
        QVERIFY(SysColor::ContrastRatio(Qt::white, shade.lighter(102)) < 4.5);
}

void tst_platform::readableShadeKeepsOnlyAColourWithRoomToSpare_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    // Grey on the light default: 3.43:1; on dark Adwaita: 3.11:1, which small
    // glyphs do not reach.
    QTest::newRow("grey on light grey") << QColor(0x80, 0x80, 0x80) << QColor(0xef, 0xef, 0xef) << true;
    QTest::newRow("grey on dark grey") << QColor(0x80, 0x80, 0x80) << QColor(0x35, 0x35, 0x35) << false;
    // Teal reaches about 4.4:1 on black but about 2.6:1 on the dark grey, which is even below the
    // 3.0 asked for.
    QTest::newRow("teal on black") << QColor(0, 0x80, 0x80) << QColor(Qt::black) << true;
    QTest::newRow("teal on dark grey") << QColor(0, 0x80, 0x80) << QColor(0x35, 0x35, 0x35) << false;
}

void tst_platform::readableShadeKeepsOnlyAColourWithRoomToSpare()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    // The call asks for 3.0, while the result has to reach 3.25. So a colour at 3.11 is replaced
    // although it meets the bare minimum, and one at 3.43 is kept.
    const QColor shade = SysColor::ReadableOn(colour, background, 3.0);
    QCOMPARE(shade == colour, kept);
    QVERIFY(SysColor::ContrastRatio(shade, background) >= 3.25);
}

QTEST_MAIN(tst_platform)
#include "tst_platform.moc"
