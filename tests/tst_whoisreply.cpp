// WHOIS replies turned into memo lines, and the hops of a query into memo text.
#include "query/WhoIsReply.h"

#include <QtTest>

using ByteLines = QList<QByteArray>;
using Hops = QList<TWhoIsHop>;
Q_DECLARE_METATYPE(Hops)

namespace {

TWhoIsHop Hop(const QString &server, const QByteArray &reply, TWhoIsHop::TEnd end = TWhoIsHop::heDone,
              const QString &error = QString())
{
    TWhoIsHop hop;
    hop.Server = server;
    hop.Reply = reply;
    hop.End = end;
    hop.Error = error;
    return hop;
}

} // namespace

class tst_whoisreply : public QObject
{
    Q_OBJECT

private slots:
    void splitsAtLineFeeds_data();
    void splitsAtLineFeeds();
    void showsUtf8OrCyrillicCodePage_data();
    void showsUtf8OrCyrillicCodePage();
    void hiddenAndControlCharactersMadeVisible_data();
    void hiddenAndControlCharactersMadeVisible();
    void hopsUnderTheirHeaders_data();
    void hopsUnderTheirHeaders();
    void loneFailure();
};

void tst_whoisreply::splitsAtLineFeeds_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<ByteLines>("lines");
    QTest::newRow("empty line between two") << QByteArray("a\n\nb\n") << ByteLines{"a", "", "b"};
    QTest::newRow("CR stays in its line") << QByteArray("a\r\nb") << ByteLines{"a\r", "b"};
    QTest::newRow("empty reply") << QByteArray() << ByteLines{};
    QTest::newRow("no trailing LF") << QByteArray("one\ntwo") << ByteLines{"one", "two"};
    QTest::newRow("leading LF") << QByteArray("\nx") << ByteLines{"", "x"};
    QTest::newRow("LF alone") << QByteArray("\n") << ByteLines{""};
    QTest::newRow("single character") << QByteArray("a") << ByteLines{"a"};
    QTest::newRow("fixed text") << QByteArray("No connection") << ByteLines{"No connection"};
    QTest::newRow("NUL kept") << QByteArray("a\0b\n", 4) << ByteLines{QByteArray("a\0b", 3)};
}

void tst_whoisreply::splitsAtLineFeeds()
{
    QFETCH(QByteArray, reply);
    QFETCH(ByteLines, lines);
    QCOMPARE(WhoIsReply::SplitLines(reply), lines);
}

void tst_whoisreply::showsUtf8OrCyrillicCodePage_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("ASCII with CR LF") << QByteArray("Domain: EXAMPLE.COM\r\nStatus: ok\r\n")
                                      << QStringList{"Domain: EXAMPLE.COM", "Status: ok"};
    QTest::newRow("UTF-8") << QByteArray("org: Z\xc3\xbcrich \xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0\n")
                           << QStringList{QString::fromUtf8("org: Zürich Москва")};
    QTest::newRow("Windows-1251") << QByteArray("org: \xcf\xf0\xe8\xe2\xe5\xf2\r\n\xb9 1\n")
                                  << QStringList{QString::fromUtf8("org: Привет"), QString::fromUtf8("№ 1")};
    QTest::newRow("invalid UTF-8 anywhere reads all as code page")
        << QByteArray("caf\xc3\xa9\n\xff\n") << QStringList{QString::fromUtf8("cafГ©"), QString::fromUtf8("я")};
}

void tst_whoisreply::showsUtf8OrCyrillicCodePage()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, shown);
    QCOMPARE(WhoIsReply::MemoLines(reply), shown);
}

void tst_whoisreply::hiddenAndControlCharactersMadeVisible_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    QTest::newRow("right-to-left override") << QByteArray("rlo\xe2\x80\xaeTXT.EXE")
                                            << QStringLiteral("rlo<U+202E>TXT.EXE");
    QTest::newRow("embeddings, isolates, marks")
        << QByteArray("\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9"
                      "\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c")
        << QStringLiteral("<U+202A><U+202B><U+202C><U+202D><U+2066><U+2067><U+2068><U+2069><U+200E><U+200F><U+061C>");
    QTest::newRow("line and paragraph separators") << QByteArray("a\xe2\x80\xa8" "b\xe2\x80\xa9")
                                                   << QStringLiteral("a<U+2028>b<U+2029>");
    QTest::newRow("C0 controls as pictures") << QByteArray("\x01\x07\x1b[0m\x1f")
                                             << QString::fromUtf8("\u2401\u2407\u241b[0m\u241f");
    QTest::newRow("tab, NUL and DEL kept") << QByteArray("a\tb\0c\x7f", 6) << QString::fromUtf8("a\tb\0c\x7f", 6);
    QTest::newRow("CR dropped, final LF ends the last line") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\nb");
    QTest::newRow("BOM kept at every line start") << QByteArray("\xef\xbb\xbfx\n\xef\xbb\xbfy")
                                                  << u"\uFEFFx\n\uFEFFy"_qs;
    QTest::newRow("controls in the code page too") << QByteArray("\xcf\x1b\xe2\x80\xae")
                                                   << u"\u041F\u241B\u0432\u0402\u00AE"_qs;
}

void tst_whoisreply::hiddenAndControlCharactersMadeVisible()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    QCOMPARE(WhoIsReply::MemoText(reply), shown);
}

void tst_whoisreply::hopsUnderTheirHeaders_data()
{
    QTest::addColumn<Hops>("hops");
    QTest::addColumn<QString>("text");

    QTest::newRow("one hop") << Hops{Hop("whois.denic.de", "Domain: example.de\r\nStatus: connect\r\n")}
                             << "[WHOIS whois.denic.de]\nDomain: example.de\nStatus: connect";
    QTest::newRow("empty reply") << Hops{Hop("whois.denic.de", "")} << "[WHOIS whois.denic.de]";
    TWhoIsHop rdap = Hop("https://rdap.example/domain/example.com", "Domain Name: EXAMPLE.COM\n");
    rdap.Protocol = QStringLiteral("RDAP");
    QTest::newRow("registry, registrar over RDAP")
        << Hops{Hop("whois.iana.org", "refer: whois.verisign-grs.com\n"), rdap}
        << "[WHOIS whois.iana.org]\nrefer: whois.verisign-grs.com\n\n"
           "[RDAP https://rdap.example/domain/example.com]\nDomain Name: EXAMPLE.COM";
    QTest::newRow("second hop failed")
        << Hops{Hop("whois.iana.org", "refer: whois.nic.example\n"),
                Hop("whois.nic.example", "", TWhoIsHop::heFailed, "Connection refused")}
        << "[WHOIS whois.iana.org]\nrefer: whois.nic.example\n\n[WHOIS whois.nic.example]\n"
           "[whois.nic.example failed: Connection refused]";
    QTest::newRow("stopped") << Hops{Hop("a.example", "part\n", TWhoIsHop::heStopped)}
                             << "[WHOIS a.example]\npart\n[query stopped]";
    QTest::newRow("deadline, nothing came") << Hops{Hop("a.example", "", TWhoIsHop::heDeadline)}
                                            << "[WHOIS a.example]\n[the server did not finish in time]";
    QTest::newRow("cut at 4 MiB") << Hops{Hop("a.example", QByteArray(4 << 20, 'x'), TWhoIsHop::heCut)}
                                  << "[WHOIS a.example]\n" + QString(4 << 20, u'x') + "\n[reply cut at 4 MiB]";
    // A reply broken off inside a UTF-8 sequence is still read as UTF-8.
    QTest::newRow("broken off inside a character")
        << Hops{Hop("a.example", "Z\xc3\xbcrich \xc3", TWhoIsHop::heStopped)}
        << QString::fromUtf8("[WHOIS a.example]\nZürich \n[query stopped]");
}

void tst_whoisreply::hopsUnderTheirHeaders()
{
    QFETCH(Hops, hops);
    QFETCH(QString, text);
    QCOMPARE(WhoIsReply::MemoText(hops), text);
}

void tst_whoisreply::loneFailure()
{
    const TWhoIsHop failed = Hop("a.example", "", TWhoIsHop::heFailed, "refused");
    QVERIFY(WhoIsReply::IsLoneFailure({failed}));
    QVERIFY(!WhoIsReply::IsLoneFailure({Hop("b.example", "x\n"), failed}));
    QVERIFY(!WhoIsReply::IsLoneFailure({Hop("a.example", "", TWhoIsHop::heDeadline)}));
    QVERIFY(!WhoIsReply::IsLoneFailure({}));
}

QTEST_APPLESS_MAIN(tst_whoisreply)
#include "tst_whoisreply.moc"
