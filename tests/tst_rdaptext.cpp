// An RDAP answer as WHOIS-like text: one full record line by line, and input
// of every wrong shape read without a crash, a hang or a silent loss.

#include "query/RdapText.h"

#include <QFile>
#include <QtTest>

// Feeds JSON replies to TRdapText and compares the resulting lines with literal expectations, so
// order, labels and spacing are all part of what is checked. Each test builds a TRdapText from raw
// bytes and reads back Lines(), often with IsValid(). Qt Test runs a slot whose name has a
// matching _data slot once per row, and the columns added there must agree in name and type with
// the QFETCH calls. Small inputs pin exact text, while large generated ones check the limits
// MaxLineLength, MaxLines and MaxLength.
class TestRdapText : public QObject
{
    Q_OBJECT

private slots:
    void fullRecord();
    void addressRecords_data();
    void addressRecords();
    void anyInput_data();
    void anyInput();
    void hugeInputIsBounded();
    void everyAnswerRendersToBoundedText_data();
    void everyAnswerRendersToBoundedText();
};

void TestRdapText::fullRecord()
{
    // The macro must expand to a string literal, since it is joined to the file name at compile
    // time.
    QFile File(QStringLiteral(QUILLON_RDAP_TESTDATA "/domain.json"));
    QVERIFY(File.open(QIODevice::ReadOnly));
    const TRdapText Text(File.readAll());
    QVERIFY(Text.IsValid());
    // The named fields come first, in a fixed order, and whatever they did not use follows under
    // its JSON path. An entity with two roles gets one joined label, as in "Registrant/Tech". An
    // array of plain values shares one line, as rdapConformance does, but x_custom.sizes holds an
    // object among its numbers, so each element gets its own indexed line.
    const QStringList Expected = {
        "Domain Name: XN--BCHER-KVA.EXAMPLE",
        "Unicode Name: bücher.example",
        "Handle: 2336799_DOMAIN_COM-VRSN",
        "Status: client transfer prohibited",
        "Status: server delete prohibited",
        "Registration: 1995-08-14T04:00:00Z",
        "Expiration: 2026-08-13T04:00:00Z",
        "Last Changed: 2025-08-14T07:01:34Z",
        "Last Update Of RDAP Database: 2026-12-18T18:00:00Z",
        "Registrar: Example Registrar, Inc.",
        "Registrar IANA ID: 376",
        "Registrar Handle: 376",
        "Registrar Abuse Name: Abuse Desk",
        "Registrar Abuse Phone: +1.5555550100",
        "Registrar Abuse Email: abuse@registrar.example",
        "Registrant/Tech Handle: C-42",
        "Registrant/Tech Name: Erika Mustermann",
        "Registrant/Tech Organisation: Beispiel GmbH",
        "Registrant/Tech Email: erika@bücher.example",
        "Registrant/Tech Phone: +49.301234567",
        "Registrant/Tech Fax: +49.301234568",
        "Registrant/Tech Address: Hauptstraße 1, Hof 2, Berlin, 10115, DE",
        "Registrant/Tech X-shoe-size: 42",
        "Registrant/Tech Last Changed: 2024-01-02T03:04:05Z",
        "Name Server: A.IANA-SERVERS.NET 199.43.135.53 2001:500:8f::53",
        "Name Server: B.IANA-SERVERS.NET",
        "DNSSEC: signedDelegation",
        "DS Data: 370 13 2 BE74359954660069D5C63D200C39F5603827D7DD02B56F120EE9F3A86764247C",
        "Remark: Redacted",
        "  Some contact data was redacted.",
        "Notice: Terms of Use",
        "  Service subject to Terms of Use.",
        "  Second line.",
        "  Link: https://www.example/terms (text/html)",
        "Link: https://rdap.example/domain/XN--BCHER-KVA.EXAMPLE (self, application/rdap+json)",
        "Link: https://rdap.registrar.example/domain/XN--BCHER-KVA.EXAMPLE (related, application/rdap+json)",
        // members the record does not name, as the server sent them
        "entities[1].lang: de",
        "port43: whois.registry.example",
        "rdapConformance: rdap_level_0, icann_rdap_technical_implementation_guide_0",
        "x_custom.colour: blue",
        "x_custom.sizes[0]: 1",
        "x_custom.sizes[1]: 2",
        "x_custom.sizes[2].deep: null",
    };
    const QStringList &Lines = Text.Lines();
    // Lines are compared before the counts, because QCOMPARE leaves the function on failure: the
    // first differing line is then reported instead of two bare sizes. qMin keeps the index inside
    // both lists.
    for (int I = 0; I < qMin(Lines.size(), Expected.size()); ++I)
        QCOMPARE(Lines[I], Expected[I]);
    // Catches missing or surplus lines at the end, which the loop above cannot reach.
    QCOMPARE(Lines.size(), Expected.size());
}

void TestRdapText::addressRecords_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("lines");

    // Start and end address are merged into one range line. The unnamed cidr0_cidrs member lists
    // length before v4prefix although the reply has them the other way round, because QJsonObject
    // keeps its keys sorted.
    QTest::newRow("IP network")
        << QByteArray(R"({"objectClassName":"ip network","handle":"NET-192-0-2-0-1","startAddress":"192.0.2.0",)"
                      R"("endAddress":"192.0.2.255","ipVersion":"v4","name":"TEST-NET-1","type":"ASSIGNMENT",)"
                      R"("country":"US","parentHandle":"NET-192-0-0-0-0","cidr0_cidrs":[{"v4prefix":"192.0.2.0","length":24}]})")
        << QStringList{"Network: 192.0.2.0 - 192.0.2.255", "Name: TEST-NET-1", "IP Version: v4", "Type: ASSIGNMENT",
                       "Country: US", "Parent Handle: NET-192-0-0-0-0", "Handle: NET-192-0-2-0-1",
                       "cidr0_cidrs[0].length: 24", "cidr0_cidrs[0].v4prefix: 192.0.2.0"};
    // Start and end are both 64496, so a single number is expected and not a range.
    QTest::newRow("AS number")
        << QByteArray(R"({"objectClassName":"autnum","handle":"AS64496","startAutnum":64496,"endAutnum":64496,"name":"EXAMPLE-AS"})")
        << QStringList{"AS Number: 64496", "Name: EXAMPLE-AS", "Handle: AS64496"};
    QTest::newRow("error answer")
        << QByteArray(R"({"errorCode":404,"title":"Not Found","description":["No such domain."]})")
        << QStringList{"Error: 404", "Title: Not Found", "Description: No such domain."};
}

void TestRdapText::addressRecords()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, lines);
    QCOMPARE(TRdapText(json).Lines(), lines);
}

void TestRdapText::anyInput_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("lines");

    // A reply that fails to parse, or is not an object, still yields exactly one line, with the
    // reason put in place of %1.
    const QString Unreadable = QStringLiteral("The RDAP reply could not be read: %1.");
    QTest::newRow("empty") << QByteArray() << false
                           << QStringList{Unreadable.arg("invalid JSON at byte 0 (illegal value)")};
    QTest::newRow("top level array") << QByteArray("[1,2]") << false
                                     << QStringList{Unreadable.arg("the JSON is not an object")};
    // Byte 13 counts from zero: the text before the value takes bytes 0 to 11, the letter a is
    // byte 12 and \xff is byte 13.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"ldhName\":\"a\xff\xfe\"}") << false
                                   << QStringList{Unreadable.arg("invalid JSON at byte 13 (invalid UTF8 string)")};
    QTest::newRow("nesting past the parser's limit")
        << QByteArray(100000, '[') << false
        << QStringList{Unreadable.arg("invalid JSON at byte 1025 (too deeply nested document)")};
    // A member of an unexpected type is not dropped but falls through to the path listing. Of the
    // three events only the last has a usable action, and its missing date becomes "(no date)".
    // Leftovers from inside partly read arrays come before the untouched top-level members.
    QTest::newRow("wrong types are listed as sent")
        << QByteArray(R"({"ldhName":5,"status":"active","events":[7,{"eventAction":1},{"eventAction":"expiration"}],"entities":"x",)"
                      R"("nameservers":[null],"links":[{"href":{"a":true}}],"secureDNS":[]})")
        << true
        << QStringList{"Expiration: (no date)", "events[0]: 7", "events[1].eventAction: 1", "nameservers[0]: null", "links[0].href.a: true",
                       "entities: x", "ldhName: 5", "secureDNS: []", "status: active"};
    // One bad vCard property must not cost the others: the email is still read, while the two
    // entries before it are listed by index.
    QTest::newRow("malformed vCard")
        << QByteArray(R"({"entities":[{"roles":["registrant"],"vcardArray":["vcard",[["fn"],42,["email",{},"text",["a@b.example"]]]]},)"
                      R"({"roles":[{"x":1}],"vcardArray":{"fn":"y"}},[3]]})")
        << true
        << QStringList{"Registrant Email: a@b.example", "entities[0].vcardArray[1][0]: fn", "entities[0].vcardArray[1][1]: 42",
                       "entities[1].roles[0].x: 1", "entities[1].vcardArray.fn: y", "entities[2]: 3"};
    // In a value a line break turns into a space, and \r\n into just one. The raw string literals
    // hand \n to the JSON parser as an escape, so the break exists only after decoding.
    QTest::newRow("line breaks stay inside their field")
        << QByteArray(R"({"ldhName":"A.EXAMPLE\nRegistrar: forged","handle":"h\r\nStatus: ok"})") << true
        << QStringList{"Domain Name: A.EXAMPLE Registrar: forged", "Handle: h Status: ok"};
    // A name or a label with a line break in it is still one line's key.
    QTest::newRow("line break in a member name")
        << QByteArray(R"({"note\nRegistrant Name: EVIL":"v"})") << true
        << QStringList{u"note\u240ARegistrant Name: EVIL: v"_qs};
    // In names, unlike in values, each control character stays visible as its own symbol, so \r\n
    // gives two, U+240D and U+240A.
    QTest::newRow("line break in a name inside an event")
        << QByteArray(R"({"events":[{"eventAction":"registration","eventDate":"d","note\r\nRegistrant Name: EVIL":"v"}]})") << true
        << QStringList{"Registration: d", u"events[0].note\u240D\u240ARegistrant Name: EVIL: v"_qs};
    QTest::newRow("line break in a name inside an entity")
        << QByteArray(R"({"entities":[{"roles":["tech"],"handle":"h","x\nRegistrant Name: EVIL":"v"}]})") << true
        << QStringList{"Tech Handle: h", u"entities[0].x\u240ARegistrant Name: EVIL: v"_qs};
    // The action becomes the line's label, so it follows the rule for names, with its first letter
    // raised to upper case.
    QTest::newRow("line break in an event's action")
        << QByteArray(R"({"events":[{"eventAction":"last\nRegistrant Name","eventDate":"EVIL"}]})") << true
        << QStringList{u"Last\u240ARegistrant Name: EVIL"_qs};
    QTest::newRow("line break in a role")
        << QByteArray(R"({"entities":[{"roles":["tech\fRegistrant"],"handle":"h"}]})") << true
        << QStringList{u"Tech\u240CRegistrant Handle: h"_qs};
    // VT has a control picture, U+240B. NEL and the two Unicode separators are written as code
    // points in angle brackets instead.
    QTest::newRow("NEL, VT and separators in names")
        << QByteArray(R"({"a\u0085b":1,"c\u000bd":2,"e\u2028f\u2029":3})") << true
        << QStringList{u"a<U+0085>b: 1"_qs, u"c\u240Bd: 2"_qs, u"e<U+2028>f<U+2029>: 3"_qs};
}

void TestRdapText::anyInput()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    QFETCH(QStringList, lines);
    const TRdapText Text(json);
    QCOMPARE(Text.IsValid(), valid);
    QCOMPARE(Text.Lines(), lines);
}

// Deep nesting within the parser's limit and arrays of a million members:
// bounded depth, bounded line count, and the rest counted.
void TestRdapText::hugeInputIsBounded()
{
    // The object and 1,000 arrays make 1,001 levels, which the parser accepts, as it gives up only
    // at the 1,025th. The depth limit met here is therefore the renderer's own.
    const QByteArray Deep = "{\"x\":" + QByteArray(1000, '[') + QByteArray(1000, ']') + "}";
    const TRdapText DeepText(Deep);
    QVERIFY(DeepText.IsValid());
    QCOMPARE(DeepText.Lines().size(), 1);
    QVERIFY(DeepText.Lines()[0].endsWith(QLatin1String(": (nested too deep to show)")));
    QVERIFY(DeepText.Lines()[0].startsWith(QLatin1String("x[0][0]")));

    // A million plain numbers belong on one line, so this exercises the cut within a line and not
    // the line count.
    QByteArray Numbers = "{\"n\":[0";
    for (int I = 1; I < 1000000; ++I)
        Numbers += ",1";
    Numbers += "]}";
    const TRdapText NumberText(Numbers);
    QCOMPARE(NumberText.Lines().size(), 1);
    QVERIFY(NumberText.Lines()[0].startsWith(QLatin1String("n: 0, 1, 1")));
    // The uncut line has 3 characters for "n: ", 1 for the leading 0 and 3 for each of the 999,999
    // further ", 1", which is 3,000,001. The marker counts what lies beyond MaxLineLength.
    QVERIFY(NumberText.Lines()[0].endsWith(QStringLiteral("\u2026 (%1 more characters)").arg(3 + 1 + 999999 * 3 - TRdapText::MaxLineLength)));

    // Each empty object takes a line of its own, so here the number of lines is what gets limited.
    QByteArray Objects = "{\"o\":[{}";
    for (int I = 1; I < 200000; ++I)
        Objects += ",{}";
    Objects += "]}";
    const TRdapText ObjectText(Objects);
    QCOMPARE(ObjectText.Lines().size(), TRdapText::MaxLines + 1);
    QCOMPARE(ObjectText.Lines()[0], QStringLiteral("o[0]: {}"));
    // The closing count is one line on top of the MaxLines shown, hence the + 1 above.
    QCOMPARE(ObjectText.Lines().last(), QStringLiteral("(%1 more lines not shown)").arg(200000 - TRdapText::MaxLines));
}

// Answers of at most a few hundred kilobytes built to render to far more:
// each line, the number of lines and the whole text stay bounded.
void TestRdapText::everyAnswerRendersToBoundedText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("linesDropped");

    // The long name is repeated in the path of each item: about 80 KB of JSON would render to
    // 2,000 times 65,536, or some 131 million characters, if labels were not cut.
    const QByteArray LongName(64 * 1024, 'n');
    QByteArray Repeated = "{\"" + LongName + "\":[{\"a\":1}";
    for (int I = 1; I < 2000; ++I)
        Repeated += ",{\"a\":1}";
    QTest::newRow("2,000 items under a 64 Ki-character member name") << Repeated + "]}" << true;

    QByteArray Entities = "{\"entities\":[";
    // Same effect through a role, which prefixes each line of its entity: 3,000 status lines of
    // 262,144 characters would come to about 786 million.
    const QByteArray LongRole(256 * 1024, 'r');
    Entities += "{\"roles\":[\"" + LongRole + "\"],\"handle\":\"h\",\"status\":[";
    for (int I = 0; I < 3000; ++I)
        Entities += I ? ",\"s\"" : "\"s\"";
    QTest::newRow("a 256 Ki-character role on 3,000 lines") << Entities + "]}]}" << true;

    // Short lines from a named field, so the line limit has to hold there as well as for the
    // leftover members.
    QByteArray Status = "{\"status\":[\"a\"";
    for (int I = 1; I < TRdapText::MaxLines + 5000; ++I)
        Status += ",\"a\"";
    QTest::newRow("more named lines than shown") << Status + "]}" << true;

    QByteArray Long = "{\"remarks\":[";
    // Ten characters below the line limit leaves room for the two-space indent of a description,
    // so the lines stay whole and the limit on the total text has to act.
    const QByteArray Text(TRdapText::MaxLineLength - 10, 't');
    for (int I = 0; I < 2000; ++I)
        Long += (I ? ",{\"description\":[\"" : "{\"description\":[\"") + Text + "\"]}";
    QTest::newRow("more text than shown, in long lines") << Long + "]}" << true;
}

void TestRdapText::everyAnswerRendersToBoundedText()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, linesDropped);
    const TRdapText Text(json);
    QVERIFY(Text.IsValid());
    qsizetype Length = 0;
    for (const QString &Line : Text.Lines()) {
        // The 40 extra characters make room for the cut marker, which is 20 characters plus the
        // digits of its count.
        QVERIFY2(Line.size() <= TRdapText::MaxLineLength + 40, qPrintable(QString::number(Line.size())));
        Length += Line.size();
    }
    QVERIFY(Text.Lines().size() <= TRdapText::MaxLines + 1);
    // The total may pass MaxLength by at most one full line with its marker. Only the characters
    // of the lines are summed, without separators.
    QVERIFY2(Length <= TRdapText::MaxLength + TRdapText::MaxLineLength + 40, qPrintable(QString::number(Length)));
    QCOMPARE(Text.Lines().last().endsWith(QLatin1String(" more lines not shown)")), linesDropped);
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestRdapText)
#include "tst_rdaptext.moc"
