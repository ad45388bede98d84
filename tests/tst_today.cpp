// The line of today: what each kind of row of the domain list and of the
// subdivision lists is now, and what a search that finds no row finds today,
// against a small tree of iso-codes files.
#include "todayfixture.h"

#include "data/domains.h"
#include "data/lookuprow.h"
#include "data/subdivisions.h"
#include "data/today.h"

#include <QtTest>

namespace {

// Returns the whole row whose first field is the code, compared with case, because
// Today::DomainLine takes a row and not a code. Without a match the result is a null string, which
// domainLines() checks before going on.
QString domainRow(const QString &code)
{
    for (const char *row : DomainRows)
        if (LookupRow::Fields(QString::fromLatin1(row)).first() == code)
            return QString::fromLatin1(row);
    return QString();
}

// Finds a row by its last field, the name exactly as the list spells it, misspellings included.
// The list number indexes SubdivisionLists unchecked, so it must come from the enum below.
QString subdivisionRow(int list, const QString &name)
{
    for (int i = 0; i < SubdivisionLists[list].Count; ++i) {
        const QString row = QString::fromLatin1(SubdivisionLists[list].Rows[i]);
        if (LookupRow::Fields(row).last() == name)
            return row;
    }
    return QString();
}

// Positions in SubdivisionLists; if lists are inserted or reordered there, these numbers must
// follow. The data rows wrap them in int() because a column of type int does not accept a value
// stored under the enum's own type.
enum : int { USList = 0, CanadaList = 1, RussiaList = 2, SouthAfricaList = 5, MexicoList = 7, EnglandList = 11,
             FranceList = 12, SpainList = 13, ChinaList = 14 };

} // namespace

// Compares whole sentences, so a change of wording in Today shows up here. The lines for rows go
// through DomainLine and SubdivisionLine, which take a row of a list; the misses go through
// DomainMiss and SubdivisionMiss, which take typed text and return a sentence together with the
// code to ask WHOIS for. The iso-codes root is static and shared by the tests. withoutIsoCodes()
// leaves it pointing nowhere, so each other test calls useTodayFixture() before it asks Today
// anything.
class tst_today : public QObject
{
    Q_OBJECT

private slots:
    void domainLines_data();
    void domainLines();
    void subdivisionLines_data();
    void subdivisionLines();
    void domainSearchMisses_data();
    void domainSearchMisses();
    void subdivisionSearchMisses_data();
    void subdivisionSearchMisses();
    void foldsCaseAndAccents_data();
    void foldsCaseAndAccents();
    void withoutIsoCodes();
    void sourcesNameVersionAndSnapshot();
};

void tst_today::domainLines_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("line");
    // An empty language means the fixture without translations, and such rows are never skipped.
    const QByteArray english;
    QTest::newRow("removed") << english << "YU"
        << QStringLiteral("YU — no domain any more: removed from the root zone in 2010; see RS Serbia, ME Montenegro");
    // Unlike YU, this row has no successor to point to, so the sentence ends with what ISO still
    // does with the code.
    QTest::newRow("removed, the islands keep their ISO code") << english << "UM"
        << QStringLiteral("UM — no domain any more: removed from the root zone in 2008; ISO keeps UM for the islands");
    QTest::newRow("renamed") << english << "MK"
        << QStringLiteral("MK — North Macedonia since 2019; country-code TLD (WHOIS whois.marnet.mk, no RDAP)");
    // Only the country's name is translated; the rest of the sentence stays English.
    QTest::newRow("renamed, in German") << QByteArray("de") << "MK"
        << QStringLiteral("MK — Nordmazedonien since 2019; country-code TLD (WHOIS whois.marnet.mk, no RDAP)");
    // Here the withdrawal is the news, and the line leaves out the servers that a current code
    // would show.
    QTest::newRow("withdrawn, still delegated") << english << "SU"
        << QStringLiteral("SU — still delegated, though ISO withdrew SU in 1992 (former USSR)");
    // The sentence has to carry both codes: UK, which is delegated, and GB, which ISO uses.
    QTest::newRow("reserved") << english << "UK"
        << QStringLiteral("UK — United Kingdom: a code ISO reserves, delegated as a country-code TLD "
                          "(WHOIS whois.nic.uk, RDAP rdap.nominet.uk); ISO's code for it is GB");
    QTest::newRow("current") << english << "DE"
        << QStringLiteral("DE — Germany; country-code TLD (WHOIS whois.denic.de, no RDAP)");
    QTest::newRow("current, in German") << QByteArray("de") << "DE"
        << QStringLiteral("DE — Deutschland; country-code TLD (WHOIS whois.denic.de, no RDAP)");
    QTest::newRow("generic") << english << "COM"
        << QStringLiteral("COM — generic TLD (WHOIS whois.verisign-grs.com, RDAP rdap.verisign.com)");
    QTest::newRow("infrastructure") << english << "ARPA"
        << QStringLiteral("ARPA — infrastructure TLD (WHOIS whois.iana.org, no RDAP)");
    // An ISO code alone is not enough for a TLD line: EH has a country name but no record in the
    // snapshot.
    QTest::newRow("never delegated") << english << "EH"
        << QStringLiteral("EH — Western Sahara: an ISO code never delegated as a TLD");
    QTest::newRow("withdrawn, not delegated") << english << "BU"
        << QStringLiteral("BU — no domain: ISO withdrew BU (Burma) in 1989; see MM Myanmar");
    // ISO withdrew CS again later, as Serbia and Montenegro. The row means Czechoslovakia, so the
    // line must keep to 1993 and to CZ and SK.
    QTest::newRow("withdrawn twice, the first meant") << english << "CS"
        << QStringLiteral("CS — no domain: ISO withdrew CS (Czechoslovakia) in 1993; see CZ, SK");
    QTest::newRow("user-assigned") << english << "QM"
        << QStringLiteral("QM — no country's code: ISO leaves QM to its users, and it is no TLD; see GM Gambia");
    // Four letters, so it cannot be an ISO two-letter code; the line points to a domain below INT
    // instead.
    QTest::newRow("no code at all") << english << "NATO"
        << QStringLiteral("NATO — no code: neither ISO's nor a TLD; NATO's sites are under INT (nato.int)");
}

void tst_today::domainLines()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, code);
    QFETCH(QString, line);
    // Skips just this data row, so the English rows still run where msgfmt is missing.
    if (!language.isEmpty() && !haveGermanFixture())
        QSKIP("the fixture's translations were not made (msgfmt missing)");
    useTodayFixture(language);
    const QString row = domainRow(code);
    // Without this check a mistyped code would reach DomainLine as an empty row and fail with a
    // puzzling text.
    QVERIFY2(!row.isEmpty(), qPrintable(code));
    QCOMPARE(Today::DomainLine(row), line);
}

void tst_today::subdivisionLines_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    QTest::newRow("merged region") << int(FranceList) << "Picardie"
                                   << QStringLiteral("Picardie — merged into Hauts-de-France (FR-HDF) in 2016");
    QTest::newRow("merged okrug") << int(RussiaList) << "Komi-Perm autonomous okrug"
                                  << QStringLiteral("Komi-Perm autonomous okrug — merged into Permskij kraj (RU-PER) in 2005");
    // Two areas went into the new one together, and the line names the partner after the
    // successor.
    QTest::newRow("merged, with whom") << int(RussiaList) << "Perm region"
        << QStringLiteral("Perm region — merged into Permskij kraj (RU-PER) with the Komi-Permyak Autonomous Okrug in 2005");
    // The list's name and ISO's agree, so the code alone is enough. In the next row they differ,
    // and ISO's spelling follows the code: "Cyrdoba" gives "ES-CO Córdoba".
    QTest::newRow("current, by its name") << int(CanadaList) << "Ontario" << QStringLiteral("Ontario — CA-ON");
    QTest::newRow("current, misspelt") << int(SpainList) << "Cyrdoba" << QStringLiteral("Cyrdoba — ES-CO Córdoba");
    QTest::newRow("renamed") << int(MexicoList) << "Distrito Federal"
                             << QStringLiteral("Distrito Federal — Ciudad de México (MX-CMX) since 2016");
    QTest::newRow("renamed province") << int(SouthAfricaList) << "Northern Province"
                                      << QStringLiteral("Northern Province — Limpopo (ZA-LP) since 2003");
    // The code is still in use for a smaller area, so the line gives it first and then what was
    // split off.
    QTest::newRow("split") << int(CanadaList) << "Northwest Territory"
        << QStringLiteral("Northwest Territory — CA-NT; Nunavut (CA-NU) was split from it in 1999");
    // Several successors, in the order of their codes. A name may hold a comma itself, as in
    // "Bristol, City of", so the line cannot be taken apart at its commas.
    QTest::newRow("abolished county") << int(EnglandList) << "Avon"
        << QStringLiteral("Avon — abolished in 1996; see GB-BAS Bath and North East Somerset, GB-BST Bristol, City of, "
                          "GB-NSM North Somerset, GB-SGC South Gloucestershire");
    QTest::newRow("never a subdivision") << int(EnglandList) << "North of England"
                                         << QStringLiteral("North of England — not a subdivision: a part of England");
    // Alberta is a row of the United States list here and also of the Canadian one. The list
    // number therefore decides the sentence as much as the row does.
    QTest::newRow("another country's") << int(USList) << "Alberta"
                                       << QStringLiteral("Alberta — a province of Canada: CA-AB Alberta");
}

void tst_today::subdivisionLines()
{
    QFETCH(int, list);
    QFETCH(QString, name);
    QFETCH(QString, line);
    // No language is passed, so these rows need no translations and no skip.
    useTodayFixture();
    const QString row = subdivisionRow(list, name);
    QVERIFY2(!row.isEmpty(), qPrintable(name));
    QCOMPARE(Today::SubdivisionLine(list, row), line);
}

void tst_today::domainSearchMisses_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<bool>("byCode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("ask");
    const QByteArray english;
    // Builds the sentence shared by the country-code rows: "RS", "Serbia" and 2007 give "RS —
    // Serbia: country-code TLD since 2007, not in this list; Enter asks WHOIS". The first arg call
    // fills %1 and %2 together and the second puts the year into %3. The name is read as UTF-8 for
    // the sake of Åland and Curaçao.
    const auto cc = [](const char *code, const char *name, int year) {
        return QStringLiteral("%1 — %2: country-code TLD since %3, not in this list; Enter asks WHOIS")
            .arg(QLatin1String(code), QString::fromUtf8(name)).arg(year);
    };
    // The last column is the code handed on to WHOIS, in lower case whatever the case typed.
    QTest::newRow("RS") << english << true << "RS" << cc("RS", "Serbia", 2007) << "rs";
    QTest::newRow("EU") << english << true << "EU" << cc("EU", "European Union", 2005) << "eu";
    QTest::newRow("ME") << english << true << "ME" << cc("ME", "Montenegro", 2007) << "me";
    QTest::newRow("SS") << english << true << "SS" << cc("SS", "South Sudan", 2011) << "ss";
    QTest::newRow("TL") << english << true << "TL" << cc("TL", "Timor-Leste", 2005) << "tl";
    QTest::newRow("AX") << english << true << "AX" << cc("AX", "Åland Islands", 2006) << "ax";
    QTest::newRow("AC") << english << true << "AC" << cc("AC", "Ascension Island", 1997) << "ac";
    QTest::newRow("CW") << english << true << "CW" << cc("CW", "Curaçao", 2010) << "cw";
    QTest::newRow("SX") << english << true << "SX" << cc("SX", "Sint Maarten (Dutch part)", 2010) << "sx";
    // A generic TLD has no country, so its type takes the place of the name.
    QTest::newRow("generic") << english << true << "XYZ"
                             << QStringLiteral("XYZ — generic TLD since 2014, not in this list; Enter asks WHOIS") << "xyz";
    // The typed ACE form stays in the line, but the name comes from the country the TLD belongs
    // to.
    QTest::newRow("IDN") << english << true << "XN--P1AI" << cc("XN--P1AI", "Russian Federation", 2010) << "xn--p1ai";
    // With no TLD of that name there is nothing to ask, so the code stays empty and the sentence
    // does not offer Enter.
    QTest::newRow("nothing") << english << true << "QQ"
                             << QStringLiteral("QQ — neither in this list nor in the root zone") << QString();
    QTest::newRow("Serbia") << english << false << "SERBIA" << cc("RS", "Serbia", 2007) << "rs";
    QTest::newRow("Montenegro") << english << false << "MONTENEGRO" << cc("ME", "Montenegro", 2007) << "me";
    QTest::newRow("European Union") << english << false << "EUROPEAN UNION" << cc("EU", "European Union", 2005) << "eu";
    // The beginning of a name is enough to find the country.
    QTest::newRow("by its beginning") << english << false << "MONTE" << cc("ME", "Montenegro", 2007) << "me";
    QTest::newRow("official name") << english << false << "REPUBLIC OF SERBIA" << cc("RS", "Serbia", 2007) << "rs";
    QTest::newRow("no such name") << english << false << "ATLANTIS"
                                  << QStringLiteral("ATLANTIS — no country of that name") << QString();
    QTest::newRow("Serbia in German") << QByteArray("de") << false << "SERBIEN" << cc("RS", "Serbien", 2007) << "rs";
    // English names are still found under another language, but the answer uses the translated
    // one.
    QTest::newRow("English in German") << QByteArray("de") << false << "SERBIA" << cc("RS", "Serbien", 2007) << "rs";
    // A plain U typed for ü must match, so the translated names are folded as well as the typed
    // text.
    QTest::newRow("accents in German") << QByteArray("de") << false << "SUDSUDAN" << cc("SS", "Südsudan", 2011) << "ss";
}

void tst_today::domainSearchMisses()
{
    QFETCH(QByteArray, language);
    QFETCH(bool, byCode);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(QString, ask);
    if (!language.isEmpty() && !haveGermanFixture())
        QSKIP("the fixture's translations were not made (msgfmt missing)");
    useTodayFixture(language);
    const Today::TMiss miss = Today::DomainMiss(byCode, typed);
    QCOMPARE(miss.Text, line);
    // An empty code means that Enter has nothing to ask for.
    QCOMPARE(miss.AskCode, ask);
}

void tst_today::subdivisionSearchMisses_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<int>("list");
    QTest::addColumn<bool>("byCode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    // ISO's name is "Qinghai Sheng", so the typed text needs to match only its beginning.
    QTest::newRow("missing province") << QByteArray() << int(ChinaList) << false << "QINGHAI"
                                      << QStringLiteral("CN-QH — Qinghai Sheng, not in this list");
    // The code is typed without the country's part; the list supplies the CA of CA-NU.
    QTest::newRow("missing territory, by code") << QByteArray() << int(CanadaList) << true << "NU"
                                                << QStringLiteral("CA-NU — Nunavut, not in this list");
    QTest::newRow("in German") << QByteArray("de") << int(MexicoList) << false << "MEXIKO-STADT"
                               << QStringLiteral("MX-CMX — Mexiko-Stadt, not in this list");
    // The country named in the sentence comes from the list, since the typed code leads nowhere.
    QTest::newRow("nothing") << QByteArray() << int(CanadaList) << true << "ZZ"
                             << QStringLiteral("ZZ — not in ISO 3166-2 for CA Canada");
}

void tst_today::subdivisionSearchMisses()
{
    QFETCH(QByteArray, language);
    QFETCH(int, list);
    QFETCH(bool, byCode);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    if (!language.isEmpty() && !haveGermanFixture())
        QSKIP("the fixture's translations were not made (msgfmt missing)");
    useTodayFixture(language);
    const Today::TMiss miss = Today::SubdivisionMiss(list, byCode, typed);
    QCOMPARE(miss.Text, line);
    // Subdivisions have no TLD, so a miss in these lists never offers a WHOIS query, found or not.
    QVERIFY(miss.AskCode.isEmpty());
}

void tst_today::foldsCaseAndAccents_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ask");
    // Together with the next row this shows that folding works on both sides: ALAND and åland both
    // reach ISO's "Åland Islands".
    QTest::newRow("without the ring") << "ALAND" << "ax";
    QTest::newRow("with the ring") << QStringLiteral("åland") << "ax";
    QTest::newRow("without the cedilla") << "CURACAO" << "cw";
    QTest::newRow("lower case") << "timor-leste" << "tl";
}

void tst_today::foldsCaseAndAccents()
{
    QFETCH(QString, typed);
    QFETCH(QString, ask);
    useTodayFixture();
    // Searches by name; only the code is compared, because the sentences are covered above.
    QCOMPARE(Today::DomainMiss(false, typed).AskCode, ask);
}

// Without the package the lines still come, countries named by Qt, and say
// what is missing.
void tst_today::withoutIsoCodes()
{
    // Must come before Instance() is asked, so that the lookups below start from the missing
    // directory.
    TIsoCodes::SetShareRoot(QStringLiteral("/nonexistent"));
    QVERIFY(!TIsoCodes::Instance().Available());
    QCOMPARE(Today::DomainLine(domainRow(QStringLiteral("DE"))),
             QStringLiteral("DE — Germany; country-code TLD (WHOIS whois.denic.de, no RDAP)"));
    QCOMPARE(Today::DomainMiss(true, u"RS").Text,
             QStringLiteral("RS — Serbia: country-code TLD since 2007, not in this list; Enter asks WHOIS"));
    QCOMPARE(Today::DomainLine(domainRow(QStringLiteral("YU"))),
             QStringLiteral("YU — no domain any more: removed from the root zone in 2010; see RS Serbia, ME Montenegro"));
    // A row that is still current needs ISO's table for its code, so here the line can only say
    // that names are missing.
    QCOMPARE(Today::SubdivisionLine(CanadaList, subdivisionRow(CanadaList, QStringLiteral("Ontario"))),
             QStringLiteral("Ontario — today's names are not available"));
    // The merger itself is known without the package. Only the region's name is lost:
    // "Hauts-de-France (FR-HDF)" shrinks to "FR-HDF".
    QCOMPARE(Today::SubdivisionLine(FranceList, subdivisionRow(FranceList, QStringLiteral("Picardie"))),
             QStringLiteral("Picardie — merged into FR-HDF in 2016"));
    QVERIFY(Today::Sources().contains(QStringLiteral("Today's names are not available")));
}

void tst_today::sourcesNameVersionAndSnapshot()
{
    useTodayFixture();
    const QString sources = Today::Sources();
    // The version comes from the fixture's tree and not from a package installed on the machine.
    QVERIFY2(sources.contains(QStringLiteral("iso-codes 0.1-fixture")), qPrintable(sources));
    QVERIFY2(sources.contains(QStringLiteral("whoisserver-world 1.0.31")), qPrintable(sources));
}

// Runs with a core application and no GUI, so widgets belong in tst_todaywindow.
QTEST_GUILESS_MAIN(tst_today)
#include "tst_today.moc"
