/*
 * Checks how TQueryText sorts typed text into names, top-level labels, addresses, AS numbers and
 * texts that are no query. Parse returns an object whose kind, name, ASCII form and top-level key
 * are compared row by row; a refused text carries a sentence for the user instead. Key, tested
 * last, brings a label or host name into the form used for comparisons. The tests share no state
 * and need no network, so they can run in any order.
 */
#include "components/QueryText.h"

#include <QtTest>

class tst_querytext : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void refusal_data();
    void refusal();
    void key_data();
    void key();
};

// Lets the enum be the type of a data table column, which addColumn and QFETCH handle as a
// QVariant.
Q_DECLARE_METATYPE(TQueryText::TKind)

void tst_querytext::parse_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<TQueryText::TKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ace");
    QTest::addColumn<QString>("tld");

    // Text of blanks only is a kind of its own and no refusal, so its message stays empty.
    QTest::newRow("empty") << "  " << TQueryText::qkEmpty << "" << "" << "";
    // Name and Ace keep the letters as typed, while Tld is lowered because it serves as a lookup
    // key.
    QTest::newRow("name, case kept") << "Example.COM" << TQueryText::qkName << "Example.COM" << "Example.COM" << "com";
    QTest::newRow("blanks around") << "  example.org \t" << TQueryText::qkName << "example.org" << "example.org"
                                   << "org";
    QTest::newRow("root dot") << "example.de." << TQueryText::qkName << "example.de" << "example.de" << "de";
    // Only one dot is taken off, so "example.de." remains and its empty last label gives an empty
    // Tld.
    QTest::newRow("one root dot only") << "example.de.." << TQueryText::qkName << "example.de." << "example.de."
                                       << "";
    QTest::newRow("IDN") << QString::fromUtf8("b\u00fccher.de") << TQueryText::qkName << QString::fromUtf8("b\u00fccher.de")
                         << "xn--bcher-kva.de" << "de";
    // A single label counts as top-level, and its Tld is the ASCII form, not the Cyrillic text.
    QTest::newRow("IDN top-level") << QString::fromUtf8("\u0440\u0444") << TQueryText::qkTopLevel
                                   << QString::fromUtf8("\u0440\u0444") << "xn--p1ai" << "xn--p1ai";
    QTest::newRow("bare label") << "DE" << TQueryText::qkTopLevel << "DE" << "DE" << "de";
    QTest::newRow("bare label with root dot") << "de." << TQueryText::qkTopLevel << "de" << "de" << "de";
    QTest::newRow("American Samoa is no AS number") << "as" << TQueryText::qkTopLevel << "as" << "as" << "as";
    QTest::newRow("IPv4") << "192.0.2.1" << TQueryText::qkIPv4 << "192.0.2.1" << "192.0.2.1" << "";
    // The slash belongs to the block here and does not make the text a web address, unlike the
    // slash in example.com/about among the refusals.
    QTest::newRow("IPv4 block") << "192.0.2.0/24" << TQueryText::qkIPv4 << "192.0.2.0/24" << "192.0.2.0/24" << "";
    QTest::newRow("IPv6") << "2001:db8::1" << TQueryText::qkIPv6 << "2001:db8::1" << "2001:db8::1" << "";
    QTest::newRow("AS number") << "AS64496" << TQueryText::qkAsNumber << "AS64496" << "AS64496" << "";
    QTest::newRow("AS number, lower case") << "as64496" << TQueryText::qkAsNumber << "as64496" << "as64496" << "";
    // Without the letters AS in front, digits are read as a label and not as an AS number.
    QTest::newRow("digits alone are a label") << "64496" << TQueryText::qkTopLevel << "64496" << "64496" << "64496";
}

void tst_querytext::parse()
{
    QFETCH(QString, typed);
    QFETCH(TQueryText::TKind, kind);
    QFETCH(QString, name);
    QFETCH(QString, ace);
    QFETCH(QString, tld);
    const TQueryText query = TQueryText::Parse(typed);
    QCOMPARE(query.Kind(), kind);
    QCOMPARE(query.Name(), name);
    QCOMPARE(query.Ace(), ace);
    QCOMPARE(query.Tld(), tld);
    QCOMPARE(query.Refusal(), QString());
}

void tst_querytext::refusal_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("web address") << "http://example.com"
                                 << "http://example.com is a web address; ask about example.com";
    // The advice keeps the host as it stands, www included, and leaves out scheme, path and
    // question part.
    QTest::newRow("web address with a path") << "https://www.example.org/page?x=1"
                                             << "https://www.example.org/page?x=1 is a web address; ask about www.example.org";
    QTest::newRow("name with a path") << "example.com/about" << "example.com/about is a web address; ask about example.com";
    QTest::newRow("e-mail address") << "hostmaster@example.net"
                                    << "hostmaster@example.net is an e-mail address; ask about example.net";
    // No single name can be picked out of two words, so the advice is general and the typed text
    // is quoted.
    QTest::newRow("blanks inside") << "example com"
                                   << QString::fromUtf8("\u201cexample com\u201d has blanks inside; ask about one name, "
                                                        "address or AS number.");
    // This message does not repeat the text, since the line break would break up the message
    // itself.
    QTest::newRow("line break") << "example.org\nexample.xyz"
                                << "The text holds a line break or another control character; ask about one name, "
                                   "address or AS number, on one line.";
    // U+2028 separates lines without being a control code, and U+0085 in the next row lies above
    // the ASCII control codes; a check for \n and \r alone would miss both.
    QTest::newRow("line separator") << QString::fromUtf8("example.org\u2028x")
                                    << "The text holds a line break or another control character; ask about one name, "
                                       "address or AS number, on one line.";
    QTest::newRow("C1 control") << QString::fromUtf8("example\u0085.org")
                                << "The text holds a line break or another control character; ask about one name, "
                                   "address or AS number, on one line.";
}

void tst_querytext::refusal()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    const TQueryText query = TQueryText::Parse(typed);
    QCOMPARE(query.Kind(), TQueryText::qkNotAQuery);
    QVERIFY(!query.IsQuery());
    QCOMPARE(query.Refusal(), refusal);
    // Whatever is sent of such a text is one line.
    QVERIFY(!query.Ace().contains(u'\n') && !query.Ace().contains(u'\r'));
}

void tst_querytext::key_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << "com" << "com";
    // Outer blanks go as well as the dots on both ends: " .COM. " becomes "com".
    QTest::newRow("case, dots, blanks") << " .COM. " << "com";
    QTest::newRow("IDN") << QString::fromUtf8("\u043c\u043e\u0441\u043a\u0432\u0430") << "xn--80adxhks";
    QTest::newRow("host name") << "Whois.RIPE.net." << "whois.ripe.net";
}

void tst_querytext::key()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(TQueryText::Key(text), key);
}

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(tst_querytext)
#include "tst_querytext.moc"
