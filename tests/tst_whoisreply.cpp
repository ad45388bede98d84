// WHOIS replies turned into memo lines, and the hops of a query into memo text.
#include "query/WhoIsReply.h"

#include <QtTest>

using ByteLines = QList<QByteArray>;
using Hops = QList<TWhoIsHop>;
// Test data columns travel in QVariants, so the hop list must be a known meta type for
// addColumn<Hops> and QFETCH.
Q_DECLARE_METATYPE(Hops)

namespace {

// Fills four fields and leaves the others at the defaults of TWhoIsHop. The expected headers count
// on that: a hop made here without a Protocol is headed WHOIS, and one without a Request gets no
// "asked" part. Rows that need more set it on the returned hop.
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

// Qt Test runs a slot once for each row added by its namesake ending in _data. Column names and
// types there must match the QFETCH lines, which look them up by string, so a mismatch shows only
// when the test runs.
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
    void readInTheServersCharacterSet_data();
    void readInTheServersCharacterSet();
    void noAnswer_data();
    void noAnswer();
    void oneLineMarksEveryBreak_data();
    void oneLineMarksEveryBreak();
};

void tst_whoisreply::splitsAtLineFeeds_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<ByteLines>("lines");
    QTest::newRow("empty line between two") << QByteArray("a\n\nb\n") << ByteLines{"a", "", "b"};
    // SplitLines cuts at LF alone. Dropping the CR is left to MemoLines and MemoText, whose rows
    // below expect it gone.
    QTest::newRow("CR stays in its line") << QByteArray("a\r\nb") << ByteLines{"a\r", "b"};
    // No bytes give no lines, while the lone LF further down gives one empty line: an LF ends a
    // line, it does not separate two.
    QTest::newRow("empty reply") << QByteArray() << ByteLines{};
    QTest::newRow("no trailing LF") << QByteArray("one\ntwo") << ByteLines{"one", "two"};
    QTest::newRow("leading LF") << QByteArray("\nx") << ByteLines{"", "x"};
    QTest::newRow("LF alone") << QByteArray("\n") << ByteLines{""};
    QTest::newRow("single character") << QByteArray("a") << ByteLines{"a"};
    QTest::newRow("fixed text") << QByteArray("No connection") << ByteLines{"No connection"};
    // The lengths are passed because a QByteArray made from a bare char pointer stops at the first
    // NUL. Four bytes go in, and three come out without the LF.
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
    // 0xCF opens a two-byte UTF-8 sequence that 0xF0 cannot continue, so the reply is not UTF-8
    // and each byte becomes one character of the code page, 0xB9 the numero sign.
    QTest::newRow("Windows-1251") << QByteArray("org: \xcf\xf0\xe8\xe2\xe5\xf2\r\n\xb9 1\n")
                                  << QStringList{QString::fromUtf8("org: Привет"), QString::fromUtf8("№ 1")};
    // The encoding is chosen once for the whole reply. C3 A9 on the first line would be valid
    // UTF-8 for "é", but the FF on the second line can never occur in UTF-8, so both lines are
    // read as Windows-1251.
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
    // Left in the text, U+202E would make the memo draw what follows it backwards. Spelling out
    // its code keeps the characters in the order they were sent.
    QTest::newRow("right-to-left override") << QByteArray("rlo\xe2\x80\xaeTXT.EXE")
                                            << QStringLiteral("rlo<U+202E>TXT.EXE");
    QTest::newRow("embeddings, isolates, marks")
        << QByteArray("\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9"
                      "\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c")
        << QStringLiteral("<U+202A><U+202B><U+202C><U+202D><U+2066><U+2067><U+2068><U+2069><U+200E><U+200F><U+061C>");
    // The literal is split before the b because a hex escape takes in every hex digit after it:
    // "\xa8b" would be read as one number.
    QTest::newRow("line and paragraph separators") << QByteArray("a\xe2\x80\xa8" "b\xe2\x80\xa9")
                                                   << QStringLiteral("a<U+2028>b<U+2029>");
    // A control picture is 0x2400 plus the control's code, so ESC, 0x1B, becomes U+241B. The rest
    // of an escape sequence stays as plain text.
    QTest::newRow("C0 controls as pictures") << QByteArray("\x01\x07\x1b[0m\x1f")
                                             << QString::fromUtf8("\u2401\u2407\u241b[0m\u241f");
    // The input is 6 bytes with its NUL. The expected text is 8, as the picture for DEL takes
    // three bytes in UTF-8. That picture is U+2421, which the 0x2400 sum for the C0 controls would
    // not give.
    QTest::newRow("tab and NUL kept, DEL marked") << QByteArray("a\tb\0c\x7f", 6) << QString::fromUtf8("a\tb\0c\u2421", 8);
    QTest::newRow("C1 controls marked") << QByteArray("a\xc2\x85" "b\xc2\x9b" "c\xc2\x80") << QStringLiteral("a<U+0085>b<U+009B>c<U+0080>");
    QTest::newRow("CR dropped, final LF ends the last line") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\nb");
    // Qt's UTF-8 decoding drops a leading byte order mark by default. The first line must keep its
    // mark just as the second does.
    QTest::newRow("BOM kept at every line start") << QByteArray("\xef\xbb\xbfx\n\xef\xbb\xbfy")
                                                  << u"\uFEFFx\n\uFEFFy"_qs;
    // Characters are made visible after decoding, not as raw bytes. CF followed by ESC rules out
    // UTF-8, so E2 80 AE, an override in the row at the top, is here three ordinary characters of
    // the code page.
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

    // The line break that ends a reply is not carried over, so the memo text ends with the last
    // line and has no empty one under it.
    QTest::newRow("one hop") << Hops{Hop("whois.denic.de", "Domain: example.de\r\nStatus: connect\r\n")}
                             << "[WHOIS whois.denic.de]\nDomain: example.de\nStatus: connect";
    QTest::newRow("empty reply") << Hops{Hop("whois.denic.de", "")} << "[WHOIS whois.denic.de]";
    TWhoIsHop rdap = Hop("https://rdap.example/domain/example.com", "Domain Name: EXAMPLE.COM\n");
    rdap.Protocol = QStringLiteral("RDAP");
    // An empty line parts two hops, and none follows the last. The header takes its first word
    // from Protocol and the rest from Server, which for RDAP holds the whole URL.
    QTest::newRow("registry, registrar over RDAP")
        << Hops{Hop("whois.iana.org", "refer: whois.verisign-grs.com\n"), rdap}
        << "[WHOIS whois.iana.org]\nrefer: whois.verisign-grs.com\n\n"
           "[RDAP https://rdap.example/domain/example.com]\nDomain Name: EXAMPLE.COM";
    QTest::newRow("second hop failed")
        << Hops{Hop("whois.iana.org", "refer: whois.nic.example\n"),
                Hop("whois.nic.example", "", TWhoIsHop::heFailed, "Connection refused")}
        << "[WHOIS whois.iana.org]\nrefer: whois.nic.example\n\n[WHOIS whois.nic.example]\n"
           "[whois.nic.example failed: Connection refused]";
    // What came before the stop is kept, and the note on how the hop ended goes on a line of its
    // own below it.
    QTest::newRow("stopped") << Hops{Hop("a.example", "part\n", TWhoIsHop::heStopped)}
                             << "[WHOIS a.example]\npart\n[query stopped]";
    QTest::newRow("deadline, nothing came") << Hops{Hop("a.example", "", TWhoIsHop::heDeadline)}
                                            << "[WHOIS a.example]\n[the server did not finish in time]";
    // 4 << 20 is 4194304 bytes. The note follows from heCut, which the row sets itself, and the
    // text above it is shown in full.
    QTest::newRow("cut at 4 MiB") << Hops{Hop("a.example", QByteArray(4 << 20, 'x'), TWhoIsHop::heCut)}
                                  << "[WHOIS a.example]\n" + QString(4 << 20, u'x') + "\n[reply cut at 4 MiB]";
    // Only Json is filled and Reply stays empty, as for a body broken off before it could be
    // turned into text. The raw JSON must not show up in the memo.
    TWhoIsHop cutRdap;
    cutRdap.Protocol = QStringLiteral("RDAP");
    cutRdap.Server = QStringLiteral("https://rdap.example/domain/example.com");
    cutRdap.Json = QByteArray(4 << 20, '{');
    cutRdap.End = TWhoIsHop::heCut;
    QTest::newRow("RDAP cut at 4 MiB, nothing rendered")
        << Hops{cutRdap} << "[RDAP https://rdap.example/domain/example.com]\n[reply cut at 4 MiB]";
    // Request is quoted in the header when it is set to something other than the bare name, so the
    // reader can see what the server was really asked.
    TWhoIsHop asked = Hop("whois.denic.de", "Domain: example.de\n");
    asked.Request = QStringLiteral("-T dn,ace example.de");
    QTest::newRow("request other than the name")
        << Hops{asked} << "[WHOIS whois.denic.de, asked \"-T dn,ace example.de\"]\nDomain: example.de";
    // Note is printed as it stands, its brackets being part of the string, and comes after the
    // server's own text.
    TWhoIsHop noted = Hop("whois.iana.org", "% This query returned 0 objects.\n");
    noted.Note = QStringLiteral("[no such top-level domain: .nosuchtld]");
    QTest::newRow("note under the reply")
        << Hops{noted} << "[WHOIS whois.iana.org]\n% This query returned 0 objects.\n[no such top-level domain: .nosuchtld]";
    // A failed RDAP hop is reported under its protocol, where a failed WHOIS hop is reported under
    // its server. The Server text already stands in the header here.
    TWhoIsHop unknown;
    unknown.Protocol = QStringLiteral("RDAP");
    unknown.Server = QStringLiteral("service for .ck");
    unknown.End = TWhoIsHop::heFailed;
    unknown.Error = QStringLiteral("no service known for .ck");
    QTest::newRow("no RDAP service known")
        << Hops{unknown} << "[RDAP service for .ck]\n[RDAP: no service known for .ck]";
    // heRefused marks a referral that was not followed. It has its own wording, so it does not
    // read like the failed connection of heFailed.
    QTest::newRow("referral not followed")
        << Hops{Hop("whois.nic.example", "ReferralServer: whois://127.0.0.1:6379\n"),
                Hop("127.0.0.1:6379", "", TWhoIsHop::heRefused, "it names an address, not a host name")}
        << "[WHOIS whois.nic.example]\nReferralServer: whois://127.0.0.1:6379\n\n[WHOIS 127.0.0.1:6379]\n"
           "[referral to 127.0.0.1:6379 not followed: it names an address, not a host name]";
    // What a server puts into a reason, a header or a URL reaches the memo
    // the way a reply's text does, and never breaks its line.
    QTest::newRow("ESC and BEL in a failure")
        << Hops{Hop("rdap.example", "", TWhoIsHop::heFailed, u"rate-limited; try again after \x1b[2J\x07"_qs)}
        << QString::fromUtf8("[WHOIS rdap.example]\n[rdap.example failed: rate-limited; try again after \u241b[2J\u2407]");
    // Server is shown in one line: the LF becomes U+240A, so text after it cannot pass for a memo
    // line of its own.
    QTest::newRow("line break and override in the server")
        << Hops{Hop(u"https://a.example/\u202Egpj.exe\nForged: line"_qs, "", TWhoIsHop::heDone)}
        << QString::fromUtf8("[WHOIS https://a.example/<U+202E>gpj.exe\u240aForged: line]");
    // CR, VT and FF get control pictures like other C0 controls, while U+0085 and U+2028 have none
    // and are spelled out by code.
    QTest::newRow("DEL, C1 and separators in a reason")
        << Hops{Hop("a.example", "", TWhoIsHop::heFailed, u"HTTP 500 x\x7f\u0085y\u2028z\r\v\f"_qs)}
        << QString::fromUtf8("[WHOIS a.example]\n[a.example failed: HTTP 500 x\u2421<U+0085>y<U+2028>z\u240d\u240b\u240c]");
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

// A lone failure is a list of exactly one hop that ended in heFailed. An answer before it, a
// deadline instead of a failure, or an empty list each make it false.
void tst_whoisreply::loneFailure()
{
    const TWhoIsHop failed = Hop("a.example", "", TWhoIsHop::heFailed, "refused");
    QVERIFY(WhoIsReply::IsLoneFailure({failed}));
    QVERIFY(!WhoIsReply::IsLoneFailure({Hop("b.example", "x\n"), failed}));
    QVERIFY(!WhoIsReply::IsLoneFailure({Hop("a.example", "", TWhoIsHop::heDeadline)}));
    QVERIFY(!WhoIsReply::IsLoneFailure({}));
}

// An empty charset stands for a server without a known one. The rows pair each charset with a
// reply in UTF-8, since valid UTF-8 is taken as such even where the server is listed with another
// encoding.
void tst_whoisreply::readInTheServersCharacterSet_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");

    QTest::newRow("Latin-1") << QByteArray("ISO-8859-1") << QByteArray("S\xe3o Paulo") << QString::fromUtf8("São Paulo");
    // Read as Latin-1, C3 A3 would come out as two characters, "Ã£", instead of one.
    QTest::newRow("Latin-1 server sending UTF-8")
        << QByteArray("ISO-8859-1") << QByteArray("S\xc3\xa3o Paulo") << QString::fromUtf8("São Paulo");
    QTest::newRow("Latin-1 server, ASCII") << QByteArray("ISO-8859-1") << QByteArray("Oslo") << "Oslo";
    // These five byte values are where Latin-5 differs from Latin-1, so a mix-up of the two would
    // show in every accented letter.
    QTest::newRow("Latin-5") << QByteArray("ISO-8859-9") << QByteArray("\xdd\xfeyeri \xd0\xf0\xfd")
                             << QString::fromUtf8("İşyeri Ğğı");
    QTest::newRow("Latin-5 server sending UTF-8")
        << QByteArray("ISO-8859-9") << QByteArray("\xc4\xb0\xc5\x9f") << QString::fromUtf8("İş");
    QTest::newRow("CP1251") << QByteArray("CP1251") << QByteArray("\xc1\xe8\xf8\xea\xe5\xea")
                            << QString::fromUtf8("Бишкек");
    QTest::newRow("CP1251 server sending UTF-8")
        << QByteArray("CP1251") << QByteArray("\xd0\x91\xd0\xb8") << QString::fromUtf8("Би");
    // Each byte here is below 0x80, so the reply is valid UTF-8 as well. The escapes have to be
    // looked for before the UTF-8 test, or they would end up as control pictures.
    QTest::newRow("ISO-2022-JP by its escapes")
        << QByteArray("ISO-2022-JP") << QByteArray("[\x1b$BF|K\\\x1b(B]") << QString::fromUtf8("[日本]");
    QTest::newRow("ISO-2022-JP server answering in English")
        << QByteArray("ISO-2022-JP") << QByteArray("[Domain Name] EXAMPLE.JP") << "[Domain Name] EXAMPLE.JP";
    QTest::newRow("ISO-2022-JP server sending UTF-8")
        << QByteArray("ISO-2022-JP") << QByteArray("\xe6\x97\xa5\xe6\x9c\xac") << QString::fromUtf8("日本");
    // Other servers: UTF-8 where valid, else the Cyrillic code page.
    QTest::newRow("unlisted, UTF-8") << QByteArray() << QByteArray("S\xc3\xa3o") << QString::fromUtf8("São");
    // The bytes of the Latin-1 row above without its charset: 0xE3 is "г" in the Cyrillic code
    // page and "ã" in Latin-1.
    QTest::newRow("unlisted, not UTF-8") << QByteArray() << QByteArray("S\xe3o") << QString::fromUtf8("Sгo");
    QTest::newRow("unlisted, ISO-2022-JP escapes kept as control pictures")
        << QByteArray() << QByteArray("\x1b$BF|\x1b(B") << QString::fromUtf8("\u241b$BF|\u241b(B");
}

void tst_whoisreply::readInTheServersCharacterSet()
{
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    QCOMPARE(WhoIsReply::MemoText(reply, true, charset), text);
    // The same reply goes through a hop as well, to check that Charset is passed on and the text
    // under the header does not change.
    TWhoIsHop hop = Hop("a.example", reply);
    hop.Charset = charset;
    QCOMPARE(WhoIsReply::MemoText(Hops{hop}), "[WHOIS a.example]\n" + text);
}

void tst_whoisreply::noAnswer_data()
{
    QTest::addColumn<Hops>("hops");
    QTest::addColumn<bool>("noAnswer");
    QTest::addColumn<QString>("box");

    const TWhoIsHop refused = Hop("whois.nic.ck", "", TWhoIsHop::heFailed, "refused");
    TWhoIsHop rdap;
    rdap.Protocol = QStringLiteral("RDAP");
    rdap.Server = QStringLiteral("service for .ck");
    rdap.End = TWhoIsHop::heFailed;
    rdap.Error = QStringLiteral("no service known for .ck");
    // IANA's hop has a reply but only names the next server, so it does not count as an answer.
    const TWhoIsHop iana = Hop("whois.iana.org", "refer: whois.nic.ck\n");
    const TWhoIsHop registry = Hop("whois.verisign-grs.com", "Domain Name: EXAMPLE.COM\n");
    QTest::newRow("port 43 and RDAP failed") << Hops{refused, rdap} << true
                                             << "[whois.nic.ck failed: refused]\n[RDAP: no service known for .ck]";
    QTest::newRow("IANA only led on") << Hops{iana, refused} << true << "[whois.nic.ck failed: refused]";
    // The two results are independent: a registry's record makes NoAnswer false, yet FailureText
    // still lists the failed hops, one per line in hop order and without headers.
    QTest::newRow("a registry answered") << Hops{registry, refused, rdap} << false
                                         << "[whois.nic.ck failed: refused]\n[RDAP: no service known for .ck]";
    QTest::newRow("last hop answered") << Hops{refused, iana, registry} << false << "[whois.nic.ck failed: refused]";
    // A stop is not a failure, so there is nothing to report and the query does not count as
    // unanswered. The empty list below gives the same result.
    QTest::newRow("stopped") << Hops{Hop("a.example", "", TWhoIsHop::heStopped)} << false << QString();
    QTest::newRow("none") << Hops{} << false << QString();
}

void tst_whoisreply::noAnswer()
{
    QFETCH(Hops, hops);
    QFETCH(bool, noAnswer);
    QFETCH(QString, box);
    QCOMPARE(WhoIsReply::NoAnswer(hops), noAnswer);
    QCOMPARE(WhoIsReply::FailureText(hops), box);
}

// OneLine is for text that must not break its line, so LF and NUL, which MemoText keeps, are
// replaced here too. Tab stays in both.
void tst_whoisreply::oneLineMarksEveryBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("LF and CR") << u"a\nb\rc"_qs << u"a\u240Ab\u240Dc"_qs;
    // The length of 6 keeps the final NUL, at which fromUtf16 would otherwise stop.
    QTest::newRow("VT, FF, NUL") << QString::fromUtf16(u"a\vb\fc\0", 6) << u"a\u240Bb\u240Cc\u2400"_qs;
    QTest::newRow("NEL and separators") << u"a\u0085b\u2028c\u2029"_qs << u"a<U+0085>b<U+2028>c<U+2029>"_qs;
    QTest::newRow("tab kept") << u"a\tb"_qs << u"a\tb"_qs;
    QTest::newRow("plain text as it is") << u"Zürich, Москва"_qs << u"Zürich, Москва"_qs;
}

void tst_whoisreply::oneLineMarksEveryBreak()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(WhoIsReply::OneLine(text), shown);
}

// No application object is created, so the tests must do without an event loop. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(tst_whoisreply)
#include "tst_whoisreply.moc"
