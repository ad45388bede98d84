#include "app/SubdivisionPages.h"
#include "data/flagcatalogue.h"
#include "data/subdivisions.h"
#include "platform/bitmaps.h"

#include <QSet>
#include <QtEndian>
#include <QtTest>

namespace {

constexpr int FlagResourceSize = 392;
constexpr int HeaderSize = 40;
constexpr int PaletteSize = 16 * 4;
constexpr int RowBytes = 16; // 15 bytes of pixels, one zero pad byte

const quint32 StandardPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

quint32 u32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
qint32 i32(const QByteArray &b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }
quint16 u16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// Names formed by the rows of the pages that show region pictures: the page's
// prefix + the row's code field.
QStringList regionNames()
{
    QStringList names;
    for (int list = 0; list < SubdivisionListCount; ++list) {
        const TSubdivisionPage &page = SubdivisionPages[list];
        if (!page.RegionPrefix)
            continue;
        const TLookupList &rows = SubdivisionLists[list];
        for (int i = 0; i < rows.Count; ++i)
            names << QString::fromLatin1(page.RegionPrefix)
                         + QString::fromLatin1(rows.Rows[i]).mid(3, page.RegionCodeLength).trimmed();
    }
    return names;
}

} // namespace

class TestFlags : public QObject
{
    Q_OBJECT

private slots:
    void flagResource_data();
    void flagResource();
    void catalogueNamesAreUnique();
    void duplicateEntriesShowOneFlag();
    void catalogueNumbers_data();
    void catalogueNumbers();
    void rowFlagNames_data();
    void rowFlagNames();
    void mauritiusShowsItsOwnStripes();
    void regionRowsFindTheirPictures_data();
    void regionRowsFindTheirPictures();
    void programIcons_data();
    void programIcons();
};

void TestFlags::flagResource_data()
{
    QTest::addColumn<QString>("name");
    for (int n = 1; n <= FlagCatalogueSize; ++n)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(n).arg(FlagName(n)))) << QString::fromLatin1(FlagName(n));
    for (const char *name : RegionBitmapNames)
        QTest::newRow(name) << QString::fromLatin1(name);
    for (const char *name : BarBitmapNames)
        QTest::newRow(name) << QString::fromLatin1(name);
    for (const TFlagCorrection &correction : FlagCorrections)
        QTest::newRow(correction.Picture) << QString::fromLatin1(correction.Picture);
}

// Every picture is the bare 30 x 18, 4-bit bitmap in the standard palette,
// byte for byte the layout the row drawing and the bar expect.
void TestFlags::flagResource()
{
    QFETCH(QString, name);
    const QByteArray dib = BitmapResource(name);
    QCOMPARE(dib.size(), FlagResourceSize);

    QCOMPARE(u32(dib, 0), quint32(HeaderSize));
    QCOMPARE(i32(dib, 4), 30);
    QCOMPARE(i32(dib, 8), 18); // positive: rows run bottom-up
    QCOMPARE(u16(dib, 12), quint16(1));
    QCOMPARE(u16(dib, 14), quint16(4));
    QCOMPARE(u32(dib, 16), 0u); // no compression
    QCOMPARE(u32(dib, 20), quint32(18 * RowBytes));
    QCOMPARE(i32(dib, 24), 0);
    QCOMPARE(i32(dib, 28), 0);
    QCOMPARE(u32(dib, 32), 16u);
    QCOMPARE(u32(dib, 36), 0u);

    for (int i = 0; i < 16; ++i) {
        const int at = HeaderSize + 4 * i;
        const quint32 rgb = quint32(quint8(dib[at + 2])) << 16 | quint32(quint8(dib[at + 1])) << 8 | quint8(dib[at]);
        QCOMPARE(rgb, StandardPalette[i]);
        QCOMPARE(dib[at + 3], '\0');
    }

    const int pixels = HeaderSize + PaletteSize;
    for (int row = 0; row < 18; ++row)
        QCOMPARE(dib[pixels + row * RowBytes + 15], '\0');

    const QImage image = LoadBitmap(name);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(30, 18));
}

void TestFlags::catalogueNamesAreUnique()
{
    QSet<QString> seen;
    for (int n = 1; n <= FlagCatalogueSize; ++n) {
        const QString name = QString::fromLatin1(FlagName(n));
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.insert(name);
    }
    QCOMPARE(seen.size(), FlagCatalogueSize);
}

// Entry 34 is kept for a second name of French Polynesia; it must not drift
// from the picture the domain row uses.
void TestFlags::duplicateEntriesShowOneFlag()
{
    QCOMPARE(QString::fromLatin1(FlagName(34)), QStringLiteral("FPOLINESIA"));
    QCOMPARE(BitmapResource("FPOLINESIA"), BitmapResource("FRPOLINESIA"));
}

void TestFlags::catalogueNumbers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 1 << "BRITISH";
    QTest::newRow("England, used by no row") << 30 << "ENGLAND";
    QTest::newRow("French Polynesia") << 153 << "FRPOLINESIA";
    QTest::newRow("last") << 255 << "USWASHINGTONDC";
}

void TestFlags::catalogueNumbers()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(QString::fromLatin1(FlagName(number)), name);
}

void TestFlags::rowFlagNames_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("picture");
    QTest::newRow("by number") << " 22AD   Andorra" << "ANDORRA";
    QTest::newRow("Mauritania") << "136MR   Mauritania" << "MAURITANIA";
    QTest::newRow("Mauritius, with Mauritania's number") << "136MU   Mauritius" << "MAURITIUS";
    QTest::newRow("the code must match whole") << "136MUS  Nowhere" << "MAURITANIA";
    QTest::newRow("the code with another number") << " 22MU   Nowhere" << "ANDORRA";
    QTest::newRow("no number") << "   AE   United Arab Emirates" << QString();
}

void TestFlags::rowFlagNames()
{
    QFETCH(QString, row);
    QFETCH(QString, picture);
    QCOMPARE(QString::fromLatin1(RowFlagName(row)), picture);
}

// Mauritius is red, blue, yellow and green from the top, four equal stripes;
// the flag it replaces in its row is green with red bands at both edges.
void TestFlags::mauritiusShowsItsOwnStripes()
{
    const QImage image = LoadBitmap(QStringLiteral("MAURITIUS")).convertToFormat(QImage::Format_RGB32);
    const struct { int y; QRgb colour; } stripes[] = {
        {1, 0xFF0000}, {6, 0x000080}, {11, 0xFFFF00}, {16, 0x008000},
    };
    for (const auto &stripe : stripes)
        for (int x : {0, 15, 29})
            QCOMPARE(image.pixel(x, stripe.y) & 0xFFFFFF, stripe.colour);
}

void TestFlags::regionRowsFindTheirPictures_data()
{
    QTest::addColumn<QString>("name");
    const QStringList names = regionNames();
    QCOMPARE(names.size(), RegionBitmapCount);
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestFlags::regionRowsFindTheirPictures()
{
    QFETCH(QString, name);
    QCOMPARE(BitmapResource(name).size(), FlagResourceSize);
    QCOMPARE(LoadBitmap(name).size(), QSize(30, 18));
}

void TestFlags::programIcons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("window icon") << "MAINICON" << QSize(32, 32);
    QTest::newRow("About glyph") << "BTNABOUT" << QSize(16, 16);
}

// The window masks out the colour of the bottom-left pixel, so that colour
// must be the background and not part of the drawing's outline.
void TestFlags::programIcons()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QByteArray dib = BitmapResource(name);
    QCOMPARE(u16(dib, 14), quint16(4));
    const QImage image = LoadBitmap(name);
    QCOMPARE(image.size(), size);
    const QRgb transparent = image.pixel(0, size.height() - 1);
    QCOMPARE(image.pixel(0, 0), transparent);
    QCOMPARE(image.pixel(size.width() - 1, 0), transparent);
}

QTEST_MAIN(TestFlags)
#include "tst_flags.moc"
