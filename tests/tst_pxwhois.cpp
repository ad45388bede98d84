/*
 * Checks how TPXWhoIs picks a whois server for a domain, what bytes it then sends, and when it
 * keeps the host it has. Most cases are rows of a data table: the _data slot fills them and the
 * slot of the same name runs once per row on a fresh component. The choice of server needs no
 * network; the two tests that call Execute talk to a TLoopbackServer on this machine, so their
 * server lists must point to localhost and the port must be set before Execute.
 */
#include "components/PXWhoIs.h"
#include "loopbackserver.h"
#include "testsupport.h"

#include <QtTest>

#include <QMap>
#include <QSet>

using testsupport::ExceptionMessage;

namespace {

// The using-declaration makes GetRequest callable from a test, so that requestBytes can compare
// the bytes built with the bytes the server received.
class TOpenWhoIs : public TPXWhoIs
{
public:
    using TPXWhoIs::GetRequest;
};

// The host expected both from the "*" line of the built-in table and where a list offers no usable
// default. It is spelled out here instead of read from FallbackHost, so a change of that constant
// shows up as failing rows.
const QString Star = QStringLiteral("whois.iana.org");

// Without an equals sign indexOf gives -1, and both left(-1) here and mid(0) in HostOf return the
// whole line. builtInTable therefore counts the signs before it relies on either half.
QString KeyOf(const QString &line)
{
    return line.left(line.indexOf(QLatin1Char('=')));
}

QString HostOf(const QString &line)
{
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

} // namespace

class tst_pxwhois : public QObject
{
    Q_OBJECT

private slots:
    void constructionDefaults();
    void builtInTable();
    void setDomainChoosesServer_data();
    void setDomainChoosesServer();
    void sameDomainAgainChoosesNothing();
    void serverListIsCopied();
    void requestBytes_data();
    void requestBytes();
    void newServerRefusedWhileConnected();
};

void tst_pxwhois::constructionDefaults()
{
    QObject owner;
    // The parent deletes it when owner leaves the scope, also when a failing QCOMPARE returns
    // early, so there is no delete here.
    auto *whois = new TPXWhoIs(&owner);
    QCOMPARE(whois->parent(), &owner);
    QCOMPARE(whois->Port(), 43);
    QCOMPARE(whois->AutoSelectServer(), true);
    QCOMPARE(whois->Domain(), QString());
    QCOMPARE(whois->Host(), QString());
    QCOMPARE(whois->Address(), QString());
    QCOMPARE(whois->ClientType(), ctBlocking);
    QCOMPARE(whois->KeepConnection(), false);
    QCOMPARE(whois->ServerList(), TPXWhoIs::BuiltInServerList());
}

// The order of the keys, the default line first, and which keys share servers.
void tst_pxwhois::builtInTable()
{
    const QStringList lines = TPXWhoIs::BuiltInServerList();
    const QStringList keys{"*",  "ac", "am", "as", "at", "au", "be", "br", "ca", "cc", "ch", "ck", "cl", "cn",
                           "cr", "cz", "de", "dk", "ec", "ee", "es", "fi", "fr", "gb", "gb.com", "gb.net",
                           "gs", "hk", "hm", "in", "is", "it", "jp", "kg", "kr", "kz", "li", "lk", "lu", "mm",
                           "ms", "mx", "nl", "no", "nu", "nz", "pe", "pl", "pt", "ru", "sc", "se", "sg", "sh",
                           "sk", "st", "tc", "tf", "th", "tj", "to", "tr", "tw", "uk", "uk.com", "uk.net",
                           "us", "vg", "za",
                           // the two-label keys' operator's other names, after the stored lines
                           "br.com", "cn.com", "de.com", "eu.com", "gr.com", "hu.com", "jpn.com", "no.com",
                           "qc.com", "ru.com", "sa.com", "se.com", "se.net", "us.com", "uy.com", "za.com"};
    QStringList actualKeys;
    // Keys are appended in table order, so each group can be compared as a list with the expected
    // groups below.
    QMap<QString, QStringList> keysOfHost;
    for (const QString &line : lines) {
        QVERIFY2(line.count(QLatin1Char('=')) == 1, qPrintable(line));
        QVERIFY2(!HostOf(line).isEmpty() && !IsIPAddress(HostOf(line)), qPrintable(line));
        actualKeys << KeyOf(line);
        keysOfHost[HostOf(line)] << KeyOf(line);
    }
    QCOMPARE(actualKeys, keys);
    QCOMPARE(HostOf(lines.first()), TPXWhoIs::FallbackHost);

    // These six keys name one host. The only other permitted group is that of all keys with a dot;
    // two further keys with the same host fail the test, which catches a line copied without
    // changing its host.
    const QStringList shared{"*", "gs", "ms", "tc", "tf", "vg"};
    QStringList twoLabel;
    for (const QString &key : keys)
        if (key.contains(u'.'))
            twoLabel << key;
    for (auto it = keysOfHost.cbegin(); it != keysOfHost.cend(); ++it) {
        const QStringList &group = it.value();
        if (group.size() > 1)
            QVERIFY2(group == shared || group == twoLabel, qPrintable(group.join(',')));
    }
    // The 69 stored lines hold six keys on one host (five fewer hosts) and four two-label keys on
    // another (three fewer), which leaves 61. The 16 names added after them use the two-label host
    // and bring no new one.
    QCOMPARE(keysOfHost.size(), 69 - 5 - 3);
    QCOMPARE(TPXWhoIs::ServerIn(lines, QStringLiteral("to")), QStringLiteral("whois.tonic.to"));
}

void tst_pxwhois::setDomainChoosesServer_data()
{
    QTest::addColumn<QStringList>("serverList"); // empty: the built-in table
    QTest::addColumn<bool>("autoSelect");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("address");

    // An empty list tells the test to leave the component's own table in place, so a row cannot
    // use this column to try out an empty table.
    const QStringList builtIn;
    QTest::newRow("key in lower case") << builtIn << true << "example.de" << "whois.denic.de" << "";
    QTest::newRow("key in upper case") << builtIn << true << "EXAMPLE.DE" << "whois.denic.de" << "";
    QTest::newRow("key in mixed case") << builtIn << true << "Example.Nl" << "whois.domain-registry.nl" << "";
    QTest::newRow("several labels") << builtIn << true << "a.b.co.uk" << "whois.nic.uk" << "";
    QTest::newRow("no dot, a key") << builtIn << true << "jp" << "whois.jprs.jp" << "";
    QTest::newRow("no dot, no key") << builtIn << true << "localhost" << Star << "";
    QTest::newRow("trailing dot ignored") << builtIn << true << "example.de." << "whois.denic.de" << "";
    // One dot is dropped and "example.de." remains. Its last label is empty, matches no key, and
    // the default line decides.
    QTest::newRow("only one trailing dot ignored") << builtIn << true << "example.de.." << Star << "";
    QTest::newRow("only a dot") << builtIn << true << "." << Star << "";
    QTest::newRow("generic domain") << builtIn << true << "example.org" << Star << "";
    QTest::newRow("country outside the table") << builtIn << true << "example.xx" << Star << "";
    QTest::newRow("two-label key uk.com")
        << builtIn << true << "shop.uk.com" << "whois.centralnic.com" << "";
    QTest::newRow("two-label key gb.net, any case")
        << builtIn << true << "shop.GB.Net" << "whois.centralnic.com" << "";
    // The key names the server for names under it; uk.com itself is a .com name.
    QTest::newRow("two-label key itself") << builtIn << true << "uk.com" << "whois.iana.org" << "";
    QTest::newRow("bare label that is a key") << builtIn << true << "de" << "whois.denic.de" << "";
    QTest::newRow("under the operator's other names") << builtIn << true << "example.us.com" << "whois.centralnic.com" << "";
    QTest::newRow("below a two-label name: its last label")
        << builtIn << true << "example.co.uk" << "whois.nic.uk" << "";
    // The text ends in the characters of uk.com, but its last two labels are auk.com. A plain
    // comparison of endings would wrongly give the two-label server.
    QTest::newRow("a key only as a whole label")
        << builtIn << true << "shop.auk.com" << Star << "";
    QTest::newRow("longest key wins, listed last")
        << QStringList{"com=short.example", "uk.com=long.example"} << true << "a.uk.com" << "long.example" << "";
    // Together with the row before, this shows that the length of the key decides and not its
    // place in the list.
    QTest::newRow("longest key wins, listed first")
        << QStringList{"uk.com=long.example", "com=short.example"} << true << "a.uk.com" << "long.example" << "";
    QTest::newRow("shorter key where the longer does not end in whole labels")
        << QStringList{"uk.com=long.example", "com=short.example"} << true << "a.xuk.com" << "short.example"
        << "";
    QTest::newRow("shared server") << builtIn << true << "example.vg" << "whois.iana.org" << "";
    // The suffix is " de" with its blank, which differs from the key "de"; nothing is trimmed
    // inside the name before the lookup.
    QTest::newRow("blanks kept in the suffix") << builtIn << true << "example. de" << Star << "";
    QTest::newRow("non-ascii label") << builtIn << true << QString::fromUtf8("b\u00fccher.de") << "whois.denic.de"
                                     << "";
    QTest::newRow("non-ascii suffix, no key")
        << builtIn << true << QString::fromUtf8("\u4f8b\u3048.\u30c6\u30b9\u30c8") << Star << "";
    QTest::newRow("non-ascii suffix chosen by its ascii form")
        << QStringList{"xn--zckzah=test.example", "*=star.example"} << true
        << QString::fromUtf8("\u4f8b\u3048.\u30c6\u30b9\u30c8") << "test.example" << "";
    // Keys are compared without regard to case, so both lines match a.de with the same length, and
    // then the earlier line wins.
    QTest::newRow("first match wins") << QStringList{"DE=first.example", "de=second.example"} << true << "a.de"
                                      << "first.example" << "";
    QTest::newRow("line without equals never matches")
        << QStringList{"de", "de=after.example"} << true << "a.de" << "after.example" << "";
    QTest::newRow("host after first equals") << QStringList{"de=a=b"} << true << "a.de" << "a=b" << "";
    // After the dot is dropped the last label is "a". If the dot were kept, the empty text behind
    // it would match the empty key and give empty.example.
    QTest::newRow("empty key not used for trailing dot")
        << QStringList{"=empty.example", "*=star.example"} << true << "a." << "star.example" << "";
    QTest::newRow("empty table host replaced by default")
        << QStringList{"de=", "*=star.example"} << true << "a.de" << "star.example" << "";
    // The longest key settles which line counts before its host is looked at. A numeric host then
    // sends the choice to the "*" line, not back to the shorter key com.
    QTest::newRow("numeric longest key replaced by default, not by a shorter key")
        << QStringList{"uk.com=10.1.2.3", "com=short.example", "*=star.example"} << true << "a.uk.com"
        << "star.example" << "";
    QTest::newRow("numeric table host replaced by default")
        << QStringList{"de=10.1.2.3", "*=star.example"} << true << "a.de" << "star.example" << "";
    // Both the matching line and the "*" line hold numeric addresses, so neither is used and the
    // fixed fallback host remains.
    QTest::newRow("numeric default replaced by fallback")
        << QStringList{"de=10.1.2.3", "*=10.9.9.9"} << true << "a.de" << Star << "";
    QTest::newRow("table without default") << QStringList{"de=denic.example"} << true << "a.org" << Star << "";
    QTest::newRow("table without default, key found")
        << QStringList{"de=denic.example"} << true << "a.de" << "denic.example" << "";
    QTest::newRow("auto select off keeps host") << builtIn << false << "example.de" << "manual.example" << "";
}

// Runs one row: list, manual host and switch are set first, because SetDomain is the call that
// chooses the server from them.
void tst_pxwhois::setDomainChoosesServer()
{
    QFETCH(QStringList, serverList);
    QFETCH(bool, autoSelect);
    QFETCH(QString, domain);
    QFETCH(QString, host);
    QFETCH(QString, address);

    TPXWhoIs whois;
    if (!serverList.isEmpty())
        whois.SetServerList(serverList);
    // Gives the host a known value beforehand. Rows with automatic choice must replace it, and the
    // row without must still find it.
    whois.SetHost(QStringLiteral("manual.example"));
    whois.SetAutoSelectServer(autoSelect);

    whois.SetDomain(domain);
    QCOMPARE(whois.Domain(), domain);
    QCOMPARE(whois.Host(), host);
    QCOMPARE(whois.Address(), address);
}

void tst_pxwhois::sameDomainAgainChoosesNothing()
{
    TPXWhoIs whois;
    whois.SetDomain(QStringLiteral("example.de"));
    QCOMPARE(whois.Host(), QStringLiteral("whois.denic.de"));

    // Host and list are both changed, so a second choice would show as other.example. Setting the
    // identical domain text leaves the manual host alone.
    whois.SetHost(QStringLiteral("manual.example"));
    whois.SetServerList({QStringLiteral("de=other.example")});
    whois.SetDomain(QStringLiteral("example.de"));
    QCOMPARE(whois.Host(), QStringLiteral("manual.example"));

    // Letter case counts when comparing with the current text.
    whois.SetDomain(QStringLiteral("example.DE"));
    // "example.DE" differs from the stored text, so a server is chosen again, now from the new
    // list, whose key de matches in either case.
    QCOMPARE(whois.Host(), QStringLiteral("other.example"));

    // An empty text is stored and chooses nothing.
    whois.SetHost(QStringLiteral("192.0.2.1"));
    whois.SetDomain(QString());
    QCOMPARE(whois.Domain(), QString());
    // A numeric text given to SetHost ends up in Address and leaves Host empty. Both must look the
    // same after the empty domain; a choice of server would have filled Host.
    QCOMPARE(whois.Host(), QString());
    QCOMPARE(whois.Address(), QStringLiteral("192.0.2.1"));
}

void tst_pxwhois::serverListIsCopied()
{
    TPXWhoIs whois;
    // Remembers where the component's list lives. SetServerList must copy the lines into that same
    // object, so a reference obtained earlier stays valid and shows the new lines.
    const QStringList *owned = &whois.ServerList();
    QStringList other{QStringLiteral("de=a.example")};
    whois.SetServerList(other);
    // Changes the caller's list after handing it over; neither the new first line nor the added
    // default may reach the component.
    other[0] = QStringLiteral("de=b.example");
    other << QStringLiteral("*=c.example");

    QCOMPARE(&whois.ServerList(), owned);
    QCOMPARE(whois.ServerList(), QStringList{"de=a.example"});
    whois.SetDomain(QStringLiteral("x.de"));
    QCOMPARE(whois.Host(), QStringLiteral("a.example"));
}

// What GetRequest builds is what the server receives, byte for byte.
void tst_pxwhois::requestBytes_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QByteArray>("request");

    QTest::newRow("as typed, case kept") << "Example.COM" << QByteArray("Example.COM\r\n");
    QTest::newRow("blanks inside kept, around dropped") << "  exa mple.com " << QByteArray("exa mple.com\r\n");
    QTest::newRow("one trailing dot dropped") << "example.com." << QByteArray("example.com\r\n");
    QTest::newRow("only one trailing dot dropped") << "example.com.." << QByteArray("example.com.\r\n");
    // The conversion to the ASCII form also lowers the letter B, whereas a name that is ASCII
    // already keeps its case, as in the first row.
    QTest::newRow("non-ascii label in ascii form")
        << QString::fromUtf8("B\u00fccher.example") << QByteArray("xn--bcher-kva.example\r\n");
    QTest::newRow("non-ascii suffix in ascii form")
        << QString::fromUtf8("\u4f8b\u3048.\u30c6\u30b9\u30c8") << QByteArray("xn--r8jz45g.xn--zckzah\r\n");
    QTest::newRow("no ascii form: utf-8")
        << QString::fromUtf8("b\u00fc cher.example") << QByteArray("b\xc3\xbc cher.example\r\n");
}

// Compares the expected bytes twice, with what GetRequest builds and with what the loopback server
// read, so anything added or lost while sending would show.
void tst_pxwhois::requestBytes()
{
    QFETCH(QString, domain);
    QFETCH(QByteArray, request);

    TLoopbackServer server(ReplyScript("Domain Name: EXAMPLE\r\n\r\n"));
    TOpenWhoIs whois;
    // The default line alone sends every row's domain to this machine, whatever its suffix.
    whois.SetServerList({QStringLiteral("*=localhost")});
    whois.SetPort(server.Port());
    whois.SetTimeout(2000);
    whois.SetDomain(domain);
    QCOMPARE(whois.Host(), QStringLiteral("localhost"));
    QCOMPARE(whois.GetRequest(), request);

    QCOMPARE(whois.Execute(), QByteArray("Domain Name: EXAMPLE\r\n\r\n"));
    QCOMPARE(server.Received(0), request);
}

// With the connection kept open a domain under another server cannot be
// asked: the socket refuses the new host, and the domain is stored anyway.
void tst_pxwhois::newServerRefusedWhileConnected()
{
    // The half-close ends the reply, so Execute can return "ok", while the silence afterwards
    // keeps the server's side open. Without it the connection would be gone before the later
    // SetDomain calls.
    TLoopbackServer server({TServerStep::Read(), TServerStep::Write("ok"), TServerStep::HalfClose(),
                            TServerStep::Silence()});
    TPXWhoIs whois;
    whois.SetServerList({QStringLiteral("com=localhost"), QStringLiteral("de=LOCALHOST")});
    whois.SetPort(server.Port());
    whois.SetKeepConnection(true);
    whois.SetDomain(QStringLiteral("example.com"));
    QCOMPARE(whois.Execute(), QByteArray("ok"));
    QVERIFY(whois.Connected());

    whois.SetDomain(QStringLiteral("example.de")); // the same host in other letters
    // The chosen host differs from the current one only in letter case, so it counts as no change:
    // nothing is refused and the earlier spelling stays.
    QCOMPARE(whois.Host(), QStringLiteral("localhost"));

    // The list has neither a key org nor a "*" line, so the choice falls to the fallback host.
    // That is a real change of host, which the open connection forbids.
    QCOMPARE(ExceptionMessage([&] { whois.SetDomain(QStringLiteral("example.org")); }),
             QStringLiteral("Can't change value while socket is active"));
    QCOMPARE(whois.Domain(), QStringLiteral("example.org"));
    QCOMPARE(whois.Host(), QStringLiteral("localhost"));
}

QTEST_MAIN(tst_pxwhois)
#include "tst_pxwhois.moc"
