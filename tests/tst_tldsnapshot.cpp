// The built-in root-zone snapshot: lookups by ACE form and the order the
// binary search relies on.
#include "data/rdapbootstrap.h"
#include "data/tldsnapshot.h"

#include <QtTest>

#include <cstring>

// Checks the table through Find, At and Count from two sides. Hand-written rows pin down what a
// typed name must return or that it returns null, and two walks over the records check what has to
// hold between neighbours and against the RDAP bootstrap table. Functions ending in _data fill the
// rows, and Qt Test then runs the function of the same name once per row. The tests only read
// static tables, so they need no set-up and no order among themselves.
class tst_tldsnapshot : public QObject
{
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void unknownNamesFindNothing_data();
    void unknownNamesFindNothing();
    void recordsAscendStrictlyAndFindThemselves();
    void rdapBasesAgreeWithTheBootstrap();
    void namesTheSource();
};

void tst_tldsnapshot::find_data()
{
    // The names and types here must match the QFETCH lines in find(). A bare literal is stored as
    // a QString, so the byte-array columns spell out QByteArray.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("tld");
    QTest::addColumn<QString>("unicode");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("whois");
    QTest::addColumn<QByteArray>("rdap");
    QTest::addColumn<QByteArray>("created");

    QTest::newRow("generic") << "com" << QByteArray("com") << "com" << QByteArray("generic")
                             << QByteArray("whois.verisign-grs.com") << QByteArray("https://rdap.verisign.com/com/v1/")
                             << QByteArray("1985-01-01");
    QTest::newRow("upper case") << "DE" << QByteArray("de") << "de" << QByteArray("country-code")
                                << QByteArray("whois.denic.de") << QByteArray() << QByteArray("1986-11-05");
    // The ACE prefix is matched in either case, while the record keeps lower case and holds its
    // Unicode name as UTF-8.
    QTest::newRow("mixed case IDN") << "XN--p1ai" << QByteArray("xn--p1ai") << QStringLiteral("рф")
                                    << QByteArray("country-code") << QByteArray("whois.tcinet.ru") << QByteArray()
                                    << QByteArray("2010-05-12");
    QTest::newRow("infrastructure") << "arpa" << QByteArray("arpa") << "arpa" << QByteArray("infrastructure")
                                    << QByteArray("whois.iana.org") << QByteArray() << QByteArray("1985-01-01");
    QTest::newRow("restricted") << "biz" << QByteArray("biz") << "biz" << QByteArray("generic-restricted")
                                << QByteArray("whois.nic.biz") << QByteArray("https://rdap.nic.biz/")
                                << QByteArray("2001-06-26");
    QTest::newRow("first of the table") << "aaa" << QByteArray("aaa") << "aaa" << QByteArray("generic")
                                        << QByteArray("whois.nic.aaa") << QByteArray("https://rdap.nic.aaa/")
                                        << QByteArray("2015-08-13");
    // With "aaa" this covers both ends of the binary search. The empty fields say that the record
    // names no WHOIS server and no RDAP base.
    QTest::newRow("last of the table") << "zw" << QByteArray("zw") << "zw" << QByteArray("country-code")
                                       << QByteArray() << QByteArray() << QByteArray("1991-11-06");
}

void tst_tldsnapshot::find()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, tld);
    QFETCH(QString, unicode);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, whois);
    QFETCH(QByteArray, rdap);
    QFETCH(QByteArray, created);
    const TTldRecord *record = TldSnapshot::Find(typed);
    // Stops the row here on a miss, since the lines below dereference the record.
    QVERIFY(record);
    QCOMPARE(QByteArray(record->Tld), tld);
    QCOMPARE(QString::fromUtf8(record->Unicode), unicode);
    QCOMPARE(QByteArray(record->Type), type);
    QCOMPARE(QByteArray(record->Whois), whois);
    QCOMPARE(QByteArray(record->Rdap), rdap);
    QCOMPARE(QByteArray(record->Created), created);
    // Only the length of this date is checked: ten characters, as in 2015-08-13.
    QCOMPARE(qstrlen(record->Updated), 10u);
}

void tst_tldsnapshot::unknownNamesFindNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("removed from the root zone") << "yu";
    QTest::newRow("never delegated") << "eh";
    QTest::newRow("prefix of a TLD") << "aar";
    // A comparison that stopped at the length of "com" would wrongly accept this.
    QTest::newRow("TLD with more after it") << "comm";
    QTest::newRow("leading dot") << ".com";
    // The same domain is found as xn--p1ai; Find takes the ACE form alone.
    QTest::newRow("Unicode form") << QStringLiteral("рф");
    QTest::newRow("before the first") << "a";
    QTest::newRow("after the last") << "zzzz";
    QTest::newRow("a letter folded from outside ASCII") << QStringLiteral("\u0130t");
}

void tst_tldsnapshot::unknownNamesFindNothing()
{
    QFETCH(QString, typed);
    QCOMPARE(TldSnapshot::Find(typed), nullptr);
}

void tst_tldsnapshot::recordsAscendStrictlyAndFindThemselves()
{
    // The exact size is fixed here, so a table with records added or removed needs a new number.
    QCOMPARE(TldSnapshot::Count(), 1442);
    for (int i = 0; i < TldSnapshot::Count(); ++i) {
        const TTldRecord &record = TldSnapshot::At(i);
        // Byte order as strcmp sees it; demanding less than zero also rules out duplicates.
        if (i > 0)
            QVERIFY2(std::strcmp(TldSnapshot::At(i - 1).Tld, record.Tld) < 0, record.Tld);
        // Compares addresses, so Find must return the table's own record and not merely an equal
        // one.
        QCOMPARE(TldSnapshot::Find(QString::fromLatin1(record.Tld)), &record);
        // Outside the xn-- names the Unicode form must repeat the TLD byte for byte.
        QVERIFY2(std::strncmp(record.Tld, "xn--", 4) == 0 || std::strcmp(record.Tld, record.Unicode) == 0, record.Tld);
    }
}

// The RDAP bases come from the built-in bootstrap, so the two tables never
// send a query to different servers.
void tst_tldsnapshot::rdapBasesAgreeWithTheBootstrap()
{
    for (int i = 0; i < RdapSnapshotCount; ++i) {
        const TRdapSnapshotEntry &entry = RdapSnapshot[i];
        // Bootstrap entries whose TLD has no record are passed over.
        if (const TTldRecord *record = TldSnapshot::Find(QString::fromLatin1(entry.Tld)))
            QCOMPARE(QByteArray(record->Rdap), QByteArray(entry.Bases));
    }
    for (int i = 0; i < TldSnapshot::Count(); ++i) {
        const TTldRecord &record = TldSnapshot::At(i);
        // An empty string stands for no base. Rdap must never be null, since it is dereferenced
        // here.
        if (*record.Rdap)
            QVERIFY2(std::strncmp(record.Rdap, "http", 4) == 0, record.Tld);
    }
}

void tst_tldsnapshot::namesTheSource()
{
    const QByteArray source(TldSnapshot::SourceText());
    QVERIFY(source.contains("IANA"));
    QVERIFY(source.contains("whoisserver-world 1.0.31"));
}

// Creates no application object, so a test added here cannot rely on one.
QTEST_APPLESS_MAIN(tst_tldsnapshot)
#include "tst_tldsnapshot.moc"
