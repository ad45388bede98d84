#include "app/SubdivisionPages.h"
#include "data/domains.h"
#include "data/flagcatalogue.h"
#include "data/lookuprow.h"
#include "data/subdivisions.h"
#include "platform/bitmaps.h"

#include <QSet>
#include <QtEndian>
#include <QtTest>

#include <cstring>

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

constexpr QRgb Black = 0x000000, Green = 0x008000, Navy = 0x000080, Red = 0xFF0000, Yellow = 0xFFFF00,
               Blue = 0x0000FF, Aqua = 0x00FFFF, White = 0xFFFFFF;

QImage picture(const QString &name)
{
    return LoadBitmap(name).convertToFormat(QImage::Format_RGB32);
}

QRgb colourAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// The sizes of the 4-connected shapes of one colour inside an area.
QList<int> shapeSizes(const QImage &image, const QRect &area, QRgb colour)
{
    QList<int> sizes;
    QSet<QPoint> seen;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen.contains(QPoint(x, y)) || colourAt(image, x, y) != colour)
                continue;
            int size = 0;
            QList<QPoint> open{QPoint(x, y)};
            seen.insert(QPoint(x, y));
            while (!open.isEmpty()) {
                const QPoint p = open.takeLast();
                ++size;
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + step;
                    if (area.contains(q) && !seen.contains(q) && colourAt(image, q.x(), q.y()) == colour) {
                        seen.insert(q);
                        open.append(q);
                    }
                }
            }
            sizes.append(size);
        }
    }
    return sizes;
}

// The first row from the top, in one column, whose colour is not the given one.
int firstRowNotOf(const QImage &image, int x, QRgb colour)
{
    int y = 0;
    while (y < image.height() && colourAt(image, x, y) == colour)
        ++y;
    return y;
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
    void countryCodes_data();
    void countryCodes();
    void countryFlagsAreSortedByCode();
    void countryFlagsAgreeWithTheDomainRows();
    void mississippiBandsFollowTheLaw_data();
    void mississippiBandsFollowTheLaw();
    void mississippiRingHasTheMottoAtItsFoot();
    void utahWhiteBandHasFivePeaks();
    void utahHexagonSitsInTheMiddleOfTheWhiteBand();
    void starsKeepTheirCount_data();
    void starsKeepTheirCount();
    void centralAfricanRedBandIsEven();
    void congoFieldIsSkyBlue();
    void westernAustralianSwanOnItsDisc();
    void princeEdwardIslandBorderOnThreeSides();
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
    for (const TCountryFlag &flag : CountryFlags)
        QTest::newRow(qPrintable(QStringLiteral("code %1 %2").arg(QLatin1String(flag.Code), QLatin1String(flag.Picture))))
            << QString::fromLatin1(flag.Picture);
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

void TestFlags::countryCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("picture");
    QTest::newRow("Serbia") << "RS" << "SERBIA";
    QTest::newRow("Montenegro") << "ME" << "MONTENEGRO";
    QTest::newRow("Ascension Island") << "AC" << "ASCENSION";
    QTest::newRow("Aland") << "AX" << "ALAND";
    QTest::newRow("Curacao") << "CW" << "CURACAO";
    QTest::newRow("European Union") << "EU" << "EUROPEANUNION";
    QTest::newRow("South Sudan") << "SS" << "SOUTHSUDAN";
    QTest::newRow("Sint Maarten") << "SX" << "SINTMAARTEN";
    QTest::newRow("Timor-Leste") << "TL" << "TIMORLESTE";
    QTest::newRow("lower case") << "rs" << "SERBIA";
    QTest::newRow("mixed case") << "sX" << "SINTMAARTEN";
    QTest::newRow("a numbered flag") << "AD" << "ANDORRA";
    QTest::newRow("GB, the ISO code") << "GB" << "BRITISH";
    QTest::newRow("UK, the domain") << "UK" << "BRITISH";
    QTest::newRow("SU, still delegated") << "SU" << "USSR";
    QTest::newRow("Mauritius, not Mauritania's number") << "MU" << "MAURITIUS";
    QTest::newRow("Mauritania") << "MR" << "MAURITANIA";
    QTest::newRow("Myanmar, not Burma") << "MM" << "MYANMAR";
    QTest::newRow("Christmas Island, a region picture") << "CX" << "AUS_CI";
    QTest::newRow("Guam, a number no row uses") << "GU" << "GUAM";
    QTest::newRow("Bouvet Island flies Norway's flag") << "BV" << "NORWAY";
    QTest::newRow("Heard Island flies Australia's flag") << "HM" << "AUSTRALIA";
    QTest::newRow("Martinique flies France's flag") << "MQ" << "FRENCH";
    QTest::newRow("first") << "AC" << "ASCENSION";
    QTest::newRow("last") << "ZW" << "ZIMBABWE";
    QTest::newRow("Yugoslavia, withdrawn") << "YU" << QString();
    QTest::newRow("Zaire, withdrawn") << "ZR" << QString();
    QTest::newRow("Netherlands Antilles, withdrawn") << "AN" << QString();
    QTest::newRow("Western Sahara, no picture") << "EH" << QString();
    QTest::newRow("before the first") << "AA" << QString();
    QTest::newRow("after the last") << "ZZ" << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("one letter") << "R" << QString();
    QTest::newRow("three letters") << "RSA" << QString();
    QTest::newRow("a digit") << "R1" << QString();
    QTest::newRow("a letter beyond ASCII") << QStringLiteral("\u00C5X") << QString();
}

void TestFlags::countryCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, picture);
    QCOMPARE(QString::fromLatin1(FlagForCountryCode(code)), picture);
}

// The lookup searches by halves, so the table must stay strictly sorted.
void TestFlags::countryFlagsAreSortedByCode()
{
    for (int i = 0; i < CountryFlagCount; ++i) {
        const char *code = CountryFlags[i].Code;
        QVERIFY2(std::strlen(code) == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z', code);
        if (i > 0)
            QVERIFY2(std::strcmp(CountryFlags[i - 1].Code, code) < 0, code);
        QCOMPARE(QString::fromLatin1(FlagForCountryCode(QString::fromLatin1(code))), QString::fromLatin1(CountryFlags[i].Picture));
    }
}

// A code the domain list draws by its flag number shows the same picture when
// it is looked up by code.
void TestFlags::countryFlagsAgreeWithTheDomainRows()
{
    for (const char *row : DomainRows) {
        const QString text = QString::fromLatin1(row);
        const QString code = text.mid(LookupRow::CodeColumn - 1, LookupRow::NameColumn - LookupRow::CodeColumn).trimmed();
        const char *byCode = FlagForCountryCode(code);
        const char *byRow = RowFlagName(text);
        if (byCode && byRow)
            QVERIFY2(QString::fromLatin1(byCode) == QString::fromLatin1(byRow), row);
    }
}

void TestFlags::mississippiBandsFollowTheLaw_data()
{
    QTest::addColumn<int>("y");
    QTest::newRow("top row") << 0;
    QTest::newRow("through the magnolia") << 8;
    QTest::newRow("bottom row") << 17;
}

// Red 25, gold 5, blue 60, gold 5, red 25 units on a length of 120: read
// across a row, each band's edges lie within half a pixel of where the units
// put them.
void TestFlags::mississippiBandsFollowTheLaw()
{
    QFETCH(int, y);
    const QImage image = picture(QStringLiteral("USMISSISSIPPI"));
    const auto band = [&](int x) {
        const QRgb c = colourAt(image, x, y);
        return c == Red || c == Yellow ? c : Navy; // all else belongs to the blue field
    };
    const struct { int units; QRgb colour; } law[] = {{25, Red}, {5, Yellow}, {60, Navy}, {5, Yellow}, {25, Red}};
    int x = 0;
    int units = 0;
    for (const auto &part : law) {
        const int start = x;
        while (x < image.width() && band(x) == part.colour)
            ++x;
        QVERIFY2(x > start, qPrintable(QStringLiteral("band at %1 missing").arg(units)));
        QVERIFY(qAbs(start - units * 30 / 120.0) <= 0.5);
        units += part.units;
        QVERIFY2(qAbs(x - units * 30 / 120.0) <= 0.5, qPrintable(QStringLiteral("edge at %1, not %2").arg(x).arg(units / 4.0)));
    }
    QCOMPARE(x, image.width());
    QCOMPARE(colourAt(image, 15, 0), Navy);
}

// The gold star crowns the ring; at its foot, where the motto goes, there is
// gold and no star.
void TestFlags::mississippiRingHasTheMottoAtItsFoot()
{
    const QImage image = picture(QStringLiteral("USMISSISSIPPI"));
    const QRect field(7, 0, 16, 18);
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = field.left(); x <= field.right(); ++x)
            if (colourAt(image, x, y) != Navy) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    for (int x = field.left(); x <= field.right(); ++x) {
        const QRgb atTop = colourAt(image, x, top);
        QVERIFY(atTop == Navy || atTop == Yellow);
        const QRgb atFoot = colourAt(image, x, bottom);
        QVERIFY(atFoot == Navy || atFoot == Yellow);
    }
    QCOMPARE(colourAt(image, 14, top), Yellow);
    QCOMPARE(colourAt(image, 14, bottom), Yellow);
    for (int y = bottom - 2; y <= bottom; ++y)
        for (int x = 12; x <= 17; ++x)
            QVERIFY2(colourAt(image, x, y) != White, qPrintable(QStringLiteral("star at %1,%2").arg(x).arg(y)));
}

// The top edge of the white band, column by column, has five peaks, and the
// one in the middle is the tallest.
void TestFlags::utahWhiteBandHasFivePeaks()
{
    const QImage image = picture(QStringLiteral("USUTAH"));
    QList<int> edge;
    for (int x = 0; x < image.width(); ++x)
        edge.append(firstRowNotOf(image, x, Navy));
    QList<QPair<int, int>> peaks; // first column, height row
    for (int x = 0; x < edge.size();) {
        int end = x;
        while (end + 1 < edge.size() && edge[end + 1] == edge[x])
            ++end;
        const bool higherThanLeft = x > 0 && edge[x - 1] > edge[x];
        const bool higherThanRight = end + 1 < edge.size() && edge[end + 1] > edge[x];
        if (higherThanLeft && higherThanRight)
            peaks.append({x, edge[x]});
        x = end + 1;
    }
    QCOMPARE(peaks.size(), 5);
    for (int i = 0; i < 5; ++i)
        if (i != 2)
            QVERIFY(peaks[i].second > peaks[2].second);
    QCOMPARE(peaks[2].first, 14);
    QCOMPARE(edge[14], edge[15]);
}

// The gold-edged hexagon: in the middle of the picture from side to side, and
// with as much white above it (the centre peak) as below it.
void TestFlags::utahHexagonSitsInTheMiddleOfTheWhiteBand()
{
    const QImage image = picture(QStringLiteral("USUTAH"));
    QCOMPARE(image.mirrored(true, false), image);
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (colourAt(image, x, y) == Yellow) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    QCOMPARE(left + right, image.width() - 1);

    for (int x : {14, 15}) {
        const int whiteTop = firstRowNotOf(image, x, Navy);
        QCOMPARE(colourAt(image, x, whiteTop), White);
        int goldTop = whiteTop;
        while (colourAt(image, x, goldTop) == White)
            ++goldTop;
        QCOMPARE(colourAt(image, x, goldTop), Yellow);
        int redTop = image.height() - 1;
        while (colourAt(image, x, redTop - 1) == Red)
            --redTop;
        int goldBottom = redTop - 1;
        while (colourAt(image, x, goldBottom) == White)
            --goldBottom;
        QCOMPARE(colourAt(image, x, goldBottom), Yellow);
        QVERIFY(goldTop > whiteTop);
        QCOMPARE(goldTop - whiteTop, redTop - 1 - goldBottom);
    }
}

void TestFlags::starsKeepTheirCount_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("shapes");
    QTest::addColumn<int>("singlePixels");
    QTest::newRow("Australia: the Southern Cross, Epsilon the small one")
        << "AUSTRALIA" << QRect(15, 0, 15, 18) << White << 5 << 1;
    QTest::newRow("Australia: the Commonwealth Star") << "AUSTRALIA" << QRect(0, 9, 15, 9) << White << 1 << 0;
    QTest::newRow("Victoria: the Southern Cross under the crown") << "AUS_VIC" << QRect(15, 6, 15, 12) << White << 5 << 5;
    QTest::newRow("Uzbekistan: the crescent and twelve stars") << "UZBEKISTAN" << QRect(0, 0, 30, 5) << White << 13 << 12;
    QTest::newRow("Curacao: two stars") << "CURACAO" << QRect(0, 0, 30, 10) << White << 2 << 0;
    QTest::newRow("Central African Republic: one star") << "CAR" << QRect(0, 0, 13, 5) << Yellow << 1 << 0;
}

// Stars drawn one by one: so many shapes of their colour in the area, so many
// of them a single pixel.
void TestFlags::starsKeepTheirCount()
{
    QFETCH(QString, name);
    QFETCH(QRect, area);
    QFETCH(QRgb, colour);
    QFETCH(int, shapes);
    QFETCH(int, singlePixels);
    const QList<int> sizes = shapeSizes(picture(name), area, colour);
    QCOMPARE(sizes.size(), shapes);
    QCOMPARE(sizes.count(1), singlePixels);
}

// The red band runs the whole height at one width, in the middle; outside it
// and the star, every row is one stripe colour, the four stripes in order.
void TestFlags::centralAfricanRedBandIsEven()
{
    const QImage image = picture(QStringLiteral("CAR"));
    const QRect star(0, 0, 9, 5);
    QList<QRgb> stripes;
    for (int y = 0; y < image.height(); ++y) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (colourAt(image, x, y) == Red) {
                if (first < 0)
                    first = x;
                last = x;
            }
        QCOMPARE(first + last, image.width() - 1);
        QCOMPARE(last - first + 1, 4);
        const QRgb stripe = colourAt(image, image.width() - 1, y);
        for (int x = 0; x < image.width(); ++x)
            if ((x < first || x > last) && !star.contains(x, y))
                QVERIFY2(colourAt(image, x, y) == stripe, qPrintable(QStringLiteral("stray pixel at %1,%2").arg(x).arg(y)));
        if (stripes.isEmpty() || stripes.last() != stripe)
            stripes.append(stripe);
    }
    QCOMPARE(stripes, (QList<QRgb>{Navy, White, Green, Yellow}));
}

// The sky blue field is the blue and aqua checker, not plain blue; the red
// stripe is one width in every row it crosses whole.
void TestFlags::congoFieldIsSkyBlue()
{
    const QImage image = picture(QStringLiteral("DEMCONGO"));
    for (const QPoint corner : {QPoint(0, 0), QPoint(28, 16)}) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                const QRgb c = colourAt(image, corner.x() + dx, corner.y() + dy);
                QCOMPARE(c, (corner.x() + dx + corner.y() + dy) % 2 == 0 ? Blue : Aqua);
            }
    }
    QSet<int> widths;
    for (int y = 0; y < image.height(); ++y) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (colourAt(image, x, y) == Red) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first > 0 && last < image.width() - 1)
            widths.insert(last - first + 1);
    }
    QCOMPARE(widths.size(), 1);
}

// The black swan lies wholly on the yellow disc in the fly, its head (the
// highest black pixel) towards the hoist.
void TestFlags::westernAustralianSwanOnItsDisc()
{
    const QImage image = picture(QStringLiteral("AUS_WA"));
    QList<QPoint> swan;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (colourAt(image, x, y) == Black)
                swan.append(QPoint(x, y));
    QVERIFY(swan.size() >= 6);
    QRect bounds;
    for (const QPoint p : swan) {
        bounds |= QRect(p, QSize(1, 1));
        QVERIFY(p.x() >= 15);
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QRgb c = colourAt(image, p.x() + step.x(), p.y() + step.y());
            QVERIFY2(c == Black || c == Yellow, qPrintable(QStringLiteral("swan at %1,%2 off the disc").arg(p.x()).arg(p.y())));
        }
    }
    QVERIFY(swan.size() < bounds.width() * bounds.height()); // a swan, not a blot that fills its box
    QVERIFY(swan.first().x() < bounds.center().x());
}

// The border of red and white blocks runs along the top, the fly and the
// bottom; the hoist has none, so its column goes from the red band to the
// white field once.
void TestFlags::princeEdwardIslandBorderOnThreeSides()
{
    const QImage image = picture(QStringLiteral("CAN_PEI"));
    const int last = image.height() - 1;
    int bandRows = 0;
    while (colourAt(image, 0, bandRows) == Red)
        ++bandRows;
    QVERIFY(bandRows >= 5 && bandRows <= 7);
    for (int y = bandRows; y <= last; ++y)
        QCOMPARE(colourAt(image, 0, y), White);

    QSet<QRgb> top, bottom, flyOnBand, flyOnField;
    for (int x = 0; x < image.width(); ++x) {
        top.insert(colourAt(image, x, 0));
        bottom.insert(colourAt(image, x, last));
    }
    for (int y = 0; y <= last; ++y)
        (y < bandRows ? flyOnBand : flyOnField).insert(colourAt(image, image.width() - 1, y));
    for (const QSet<QRgb> &side : {top, bottom, flyOnBand, flyOnField})
        QCOMPARE(side, (QSet<QRgb>{Red, White}));

    QList<int> lion = shapeSizes(image, QRect(0, 1, image.width() - 1, bandRows - 1), Yellow);
    QCOMPARE(lion.size(), 1);
    QVERIFY(lion.first() >= 20);
}

QTEST_MAIN(TestFlags)
#include "tst_flags.moc"
