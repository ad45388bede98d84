// The WHOIS hop chain against scripted loopback servers: every host name the
// chain asks is sent to a loopback server the test starts.
#include "query/WhoIsChain.h"
#include "components/PXWhoIs.h"
#include "loopbackserver.h"
#include "whoisworld.h"
#include "platform/cancel.h"
#include "platform/resolver.h"
#include "rdapserver.h"
#include "testsupport.h"
#include "query/RdapBootstrap.h"
#include "query/WhoIsReply.h"

#include <QtTest>

#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <netdb.h>

namespace {

using TClock = TWhoIsChain::TClock;

// The largest time point there is, so comparing it with the current time never finds it passed. A
// run given it is ended by its servers, the per-wait time-out or the stop token. Don't add a
// duration to it: the clock's count would overflow.
const TClock::time_point NoDeadline = TClock::time_point::max();

// A plain rendering of the hops, each under a header naming its server and a
// failure under a line of its own; enough to check what the memo is given.
QByteArray Rendered(const QList<TWhoIsHop> &hops)
{
    // Replies go in byte for byte, so a reply must end in a newline of its own for the next header
    // to start a line. A failed hop without a reply gives "[one.example]" and, right below it,
    // "one.example failed: " with the error.
    QByteArray text;
    for (const TWhoIsHop &hop : hops) {
        text += "[" + hop.Server.toUtf8() + "]\n" + hop.Reply;
        // Only a failure gets a line. A hop that was stopped, cut, refused or overtaken by the
        // deadline shows its header and whatever reply it has.
        if (hop.End == TWhoIsHop::heFailed)
            text += hop.Server.toUtf8() + " failed: " + hop.Error.toUtf8() + "\n";
    }
    return text;
}

} // namespace

// Each test sets up loopback servers, points a chain at them, runs one or more queries and checks
// the hops that come back. The chains are local to a test, but three things are shared by the
// whole process: the remembered TLD servers, the live RDAP bootstrap and the resolver's lookup
// function. init() clears the first; a test that changes one of the others puts it back itself.
class tst_whoischain : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void chooseAndFollow_data();
    void chooseAndFollow();
    void threeHopQueryKeepsEveryReplyUnderItsHeader();
    void failingSecondHop_data();
    void failingSecondHop();
    void rememberedTldServerSavesTheIanaHop();
    void atMostFourServers();
    void stopAndDeadlineEndTheChainBetweenHops();
    void deadlineBoundsAHop();
    void usesTheConfiguredComponentsSettings();
    void chainsRunOnWorkerThreadsSideBySide();
    void rdapWherePort43Fails_data();
    void rdapWherePort43Fails();
    void deadBuiltInServerAsksIanaLive_data();
    void deadBuiltInServerAsksIanaLive();
    void ianaKnowsNoSuchTld();
    void rdapHopWithoutServiceNamesWhatItLookedFor();
    void rdapReplyCap_data();
    void rdapReplyCap();
    void replyReadInTheServersCharacterSet();
    void deadlineEndsTheExchangeItself();
    void workingPort43ReplyIsNotFollowedByRdap();
    void referralsOnlyToPublicServers_data();
    void referralsOnlyToPublicServers();
    void refusedIanaReferralIsNotRemembered();
    void referralAskedWhereChecked_data();
    void referralAskedWhereChecked();
    void textWithALineBreakAsksNoServer();

private:
    // The time-out is in milliseconds and holds for each wait on a server, not for the whole
    // chain. Tests with a silent server pass a shorter one, or a far longer one where the deadline
    // has to win.
    TWhoIsChain chainFor(const TServers &servers, int timeout = 5000) const;
};

// Qt Test calls this before each test function and before each data row. What a chain remembers
// outlives the chain object, so without this one row's lookup of .deep would save the next row its
// IANA hop and change the hops it expects.
void tst_whoischain::init()
{
    TWhoIsChain::ForgetTldServers();
}

TWhoIsChain tst_whoischain::chainFor(const TServers &servers, int timeout) const
{
    TWhoIsChain chain;
    chain.SetTimeout(timeout);
    // Host names are led to the loopback servers here; the chain itself goes on working with the
    // real names, which is why the tests can compare hops by name.
    chain.SetAddressMap(servers.Map());
    // Port 43 alone: the RDAP fallback has tests of its own, against a
    // loopback RDAP server.
    chain.SetRdapFallback(false);
    return chain;
}

void tst_whoischain::chooseAndFollow_data()
{
    // A row gives one entry in "requests" for each entry in "hops", in the same order: the test
    // walks both with one index.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("firstServer"); // the page's server line
    QTest::addColumn<QStringList>("hops");
    QTest::addColumn<QByteArrayList>("requests"); // what each hop's server receives

    // The server line for a query whose registry is not known beforehand: IANA has to be asked
    // first, so the second server can't be named yet.
    const QString thenNamed = QStringLiteral("whois.iana.org, then the server it names");
    // Every name and address falls back to RDAP where port 43 fails.
    const QString thenRdap = QStringLiteral(", then RDAP if port 43 fails");
    // A bare top-level domain is a question for IANA even where the table has a server for names
    // under it. Its server line has no RDAP part.
    QTest::newRow("bare TLD in the table") << "de" << "whois.iana.org" << QStringList{"whois.iana.org"}
                                           << QByteArrayList{"de\r\n"};
    QTest::newRow("bare generic TLD, upper case") << "ORG" << "whois.iana.org" << QStringList{"whois.iana.org"}
                                                  << QByteArrayList{"ORG\r\n"};
    // Names go out in their ASCII form, so the two Cyrillic letters reach the server as xn--p1ai.
    QTest::newRow("bare IDN TLD") << QString::fromUtf8("рф") << "whois.iana.org"
                                  << QStringList{"whois.iana.org"} << QByteArrayList{"xn--p1ai\r\n"};
    QTest::newRow("table key, DENIC's request") << "example.de" << "whois.denic.de" + thenRdap
                                                << QStringList{"whois.denic.de"}
                                                << QByteArrayList{"-T dn,ace example.de\r\n"};
    // The longest matching key wins: example.uk.com ends in both uk.com and com, and is asked at
    // the server of uk.com.
    QTest::newRow("two-label key") << "example.uk.com" << "whois.centralnic.com" + thenRdap
                                   << QStringList{"whois.centralnic.com"} << QByteArrayList{"example.uk.com\r\n"};
    // A key covers the names under it, not the name itself. So uk.com is looked up as a name in
    // .com, with that registry's "domain " prefix, and the registrar it names is asked next with
    // the bare name.
    QTest::newRow("a two-label key's own name is a .com name")
        << "uk.com" << "whois.verisign-grs.com" + thenRdap
        << QStringList{"whois.verisign-grs.com", "whois.registrar.example"}
        << QByteArrayList{"domain uk.com\r\n", "uk.com\r\n"};
    QTest::newRow("under another second-level name of the operator")
        << "example.us.com" << "whois.centralnic.com" + thenRdap << QStringList{"whois.centralnic.com"}
        << QByteArrayList{"example.us.com\r\n"};
    // The final dot of a fully qualified name is dropped before the request is built; the server
    // receives the same bytes as for example.de.
    QTest::newRow("trailing dot") << "example.de." << "whois.denic.de" + thenRdap << QStringList{"whois.denic.de"}
                                  << QByteArrayList{"-T dn,ace example.de\r\n"};
    QTest::newRow("JPRS asked for English") << "example.jp" << "whois.jprs.jp" + thenRdap
                                            << QStringList{"whois.jprs.jp"} << QByteArrayList{"example.jp/e\r\n"};
    QTest::newRow("Punktum asked for UTF-8") << "example.dk" << "whois.punktum.dk" + thenRdap
                                             << QStringList{"whois.punktum.dk"}
                                             << QByteArrayList{"--charset=utf-8 example.dk\r\n"};
    QTest::newRow(".to") << "example.to" << "whois.tonic.to" + thenRdap << QStringList{"whois.tonic.to"}
                         << QByteArrayList{"example.to\r\n"};
    // A registrar line holding a URL gives no host to ask on port 43, so the chain ends after one
    // hop, and ends as done.
    QTest::newRow("generic TLD from the built-in records, registrar line is a URL")
        << "example.org" << "whois.publicinterestregistry.org" + thenRdap
        << QStringList{"whois.publicinterestregistry.org"} << QByteArrayList{"example.org\r\n"};
    QTest::newRow("country TLD outside the table") << "example.io" << "whois.nic.io" + thenRdap
                                                   << QStringList{"whois.nic.io"} << QByteArrayList{"example.io\r\n"};
    QTest::newRow("IDN TLD") << QString::fromUtf8("пример.рф") << "whois.tcinet.ru" + thenRdap
                             << QStringList{"whois.tcinet.ru"} << QByteArrayList{"xn--e1afmkfd.xn--p1ai\r\n"};
    // IANA's reply names one.example for .deep. Both servers get the plain name, as neither has a
    // request form of its own.
    QTest::newRow("TLD outside the built-in records") << "example.deep" << thenNamed + thenRdap
                                                      << QStringList{"whois.iana.org", "one.example"}
                                                      << QByteArrayList{"example.deep\r\n", "example.deep\r\n"};
    // Addresses start at IANA, which leads to ARIN. ARIN gets its own form, the address behind "n
    // + ", while the server it refers to gets the address alone again.
    QTest::newRow("IPv4 address") << "192.0.2.1" << thenNamed + thenRdap
                                  << QStringList{"whois.iana.org", "whois.arin.net", "whois.ripe.net"}
                                  << QByteArrayList{"192.0.2.1\r\n", "n + 192.0.2.1\r\n", "192.0.2.1\r\n"};
    // The port of a referral stays part of the hop's server name, here ":4343", in the result as
    // well as in the callbacks.
    QTest::newRow("IPv6 address, referral with a port")
        << "2001:db8::1" << thenNamed + thenRdap << QStringList{"whois.iana.org", "whois.arin.net", "whois.apnic.net:4343"}
        << QByteArrayList{"2001:db8::1\r\n", "n + 2001:db8::1\r\n", "2001:db8::1\r\n"};
    // For ARIN the "AS" is taken off and "a " put in front: AS64496 becomes "a 64496". The rwhois
    // referral in its answer is another protocol, so there is no third hop.
    QTest::newRow("AS number, rwhois referral not followed")
        << "AS64496" << thenNamed + thenRdap << QStringList{"whois.iana.org", "whois.arin.net"}
        << QByteArrayList{"AS64496\r\n", "a 64496\r\n"};
    QTest::newRow(".com with a registrar line")
        << "example.com" << "whois.verisign-grs.com" + thenRdap
        << QStringList{"whois.verisign-grs.com", "whois.registrar.example"}
        << QByteArrayList{"domain example.com\r\n", "example.com\r\n"};
    // A server is asked once in a chain. A registrar line naming the registry that has just
    // answered ends the chain, which would otherwise go round in a circle.
    QTest::newRow("registrar line back to a host already asked")
        << "back.com" << "whois.verisign-grs.com" + thenRdap << QStringList{"whois.verisign-grs.com"}
        << QByteArrayList{"domain back.com\r\n"};
}

void tst_whoischain::chooseAndFollow()
{
    QFETCH(QString, query);
    QFETCH(QString, firstServer);
    QFETCH(QStringList, hops);
    QFETCH(QByteArrayList, requests);

    // This has to come before the run. Running the .deep row makes the chain remember one.example,
    // and the line would then name that server in place of IANA.
    QCOMPARE(TWhoIsChain::FirstServerText(query, TPXWhoIs::BuiltInServerList()), firstServer);

    TServers servers;
    AddTheInternet(servers);
    // Reached by the .deep row alone, through IANA's answer for that domain.
    servers.Add("one.example", "Domain Name: example.deep\n");
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    QStringList announced;
    QStringList reported;
    // The first callback comes when a hop is about to start, before any connection; the second
    // brings the finished hop.
    const QList<TWhoIsHop> result = chain.Run(
        query, stop, NoDeadline,
        [&](const QString &protocol, const QString &server) {
            // A mismatch here leaves only the lambda: the test is marked as failed, but the chain
            // runs on.
            QCOMPARE(protocol, QStringLiteral("WHOIS"));
            announced << server;
        },
        [&](const TWhoIsHop &hop) { reported << hop.Server; });

    // The result, the announcements and the reports must agree in content and order, since a page
    // showing progress relies on the callbacks and the memo on the result.
    QCOMPARE(ServersOf(result), hops);
    QCOMPARE(announced, hops);
    QCOMPARE(reported, hops);
    for (qsizetype i = 0; i < result.size(); ++i) {
        const TWhoIsHop &hop = result.at(i);
        QCOMPARE(hop.End, TWhoIsHop::heDone);
        QVERIFY(!hop.Reply.isEmpty());
        // The servers are kept by host name alone, so a port is cut off first:
        // "whois.apnic.net:4343" is looked up as "whois.apnic.net".
        const QString host = hop.Server.section(u':', 0, 0);
        // One connection for each hop: nothing is asked twice, neither by a retry nor by a
        // referral leading back.
        QCOMPARE(servers[host].Connections(), 1);
        QCOMPARE(servers[host].Received(0), requests.at(i));
        // The header shows the request where it is not what was typed.
        const QByteArray sent = requests.at(i).chopped(2);
        // Without its CR LF the request is compared with the parsed name. "-T dn,ace example.de"
        // differs from example.de and is kept in the hop; for example.deep both are equal and
        // Request stays empty.
        QCOMPARE(hop.Request, sent == TQueryText::Parse(query).Name().toUtf8() ? QString() : QString::fromUtf8(sent));
    }
}

void tst_whoischain::threeHopQueryKeepsEveryReplyUnderItsHeader()
{
    TServers servers;
    AddTheInternet(servers);
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("192.0.2.1"), stop, NoDeadline);

    // The expected text is built by calling the answering functions with the very requests the
    // servers receive. A changed request form therefore shows up here as well, not only a lost or
    // misplaced reply.
    QCOMPARE(Rendered(hops),
             "[whois.iana.org]\n" + IanaAnswer("192.0.2.1\r\n") + "[whois.arin.net]\n"
                 + ArinAnswer("n + 192.0.2.1\r\n") + "[whois.ripe.net]\ninetnum:        192.0.2.0 - 192.0.2.255\n");
}

void tst_whoischain::failingSecondHop_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("reason");
    // Refused means that the connection itself fails at once. Silent means that the server takes
    // the connection and the request and then sends nothing, so that only the time-out ends the
    // hop.
    QTest::newRow("refused") << true << "Connection refused";
    QTest::newRow("silent") << false << "no reply within 300 ms";
}

void tst_whoischain::failingSecondHop()
{
    QFETCH(bool, refused);
    QFETCH(QString, reason);

    TServers servers;
    servers.Add("whois.iana.org", Answering(IanaAnswer));
    if (refused)
        servers.Refuse("one.example");
    else
        servers.Add("one.example", {TServerStep::Read(), TServerStep::Silence()});
    // The 300 ms must match the figure in the "silent" row's reason. As the run has no deadline,
    // the silence counts as a failure of the server (heFailed) and not as heDeadline.
    TWhoIsChain chain = chainFor(servers, 300);
    TCancelToken stop;
    const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("example.deep"), stop, NoDeadline);

    // The failed server keeps its place in the list, and the IANA reply before it is not lost.
    QCOMPARE(ServersOf(hops), (QStringList{"whois.iana.org", "one.example"}));
    QCOMPARE(hops[0].End, TWhoIsHop::heDone);
    QCOMPARE(hops[1].End, TWhoIsHop::heFailed);
    QVERIFY2(hops[1].Error.contains(reason), qPrintable(hops[1].Error));
    QVERIFY(hops[1].Reply.isEmpty());
    // Only the beginning is compared, because the error text after "failed: " differs from row to
    // row.
    QVERIFY(Rendered(hops).startsWith("[whois.iana.org]\n" + IanaAnswer("example.deep\r\n")
                                      + "[one.example]\none.example failed: "));
}

void tst_whoischain::rememberedTldServerSavesTheIanaHop()
{
    TServers servers;
    AddTheInternet(servers);
    servers.Add("one.example", "Domain Name: example.deep\n");
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    const QStringList builtIn = TPXWhoIs::BuiltInServerList();

    // .deep is not among the built-in records, so IANA is asked the first time.
    QCOMPARE(ServersOf(chain.Run(QStringLiteral("example.deep"), stop, NoDeadline)),
             (QStringList{"whois.iana.org", "one.example"}));
    // The remembered server is found for any name under the domain, whatever its case and with or
    // without a final dot. The line is worked out without asking a server.
    QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("other.DEEP."), builtIn),
             QStringLiteral("one.example, then RDAP if port 43 fails"));
    QCOMPARE(ServersOf(chain.Run(QStringLiteral("other.DEEP."), stop, NoDeadline)),
             QStringList{"one.example"});
    // Still one connection after two queries: the second went straight to one.example.
    QCOMPARE(servers["whois.iana.org"].Connections(), 1);
    // Index 1 is the second request this server received. The final dot is gone, but the capitals
    // are sent as they were typed.
    QCOMPARE(servers["one.example"].Received(1), QByteArray("other.DEEP\r\n"));

    // The top-level domain itself is still a question for IANA; what it
    // names is remembered from there too.
    QCOMPARE(ServersOf(chain.Run(QStringLiteral("de"), stop, NoDeadline)), QStringList{"whois.iana.org"});
    // Although one.example is remembered for names under .deep, a query for the domain itself
    // still begins at IANA.
    QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("deep"), builtIn), QStringLiteral("whois.iana.org"));
    // Other domains outside the built-in records keep their IANA hop.
    QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("example.nosuchtld"), builtIn),
             QStringLiteral("whois.iana.org, then the server it names, then RDAP if port 43 fails"));
}

// Each server names the next one: the fifth is never asked.
void tst_whoischain::atMostFourServers()
{
    // IANA counts as the first server, so one, two and three.example fill the limit of four. The
    // referral in the reply of three.example is what must be left alone.
    TServers servers;
    servers.Add("whois.iana.org", Answering(IanaAnswer));
    servers.Add("one.example", "Registrar WHOIS Server: two.example\n");
    servers.Add("two.example", "Registrar WHOIS Server: three.example\n");
    servers.Add("three.example", "Registrar WHOIS Server: four.example\n");
    servers.Add("four.example", "Registrar WHOIS Server: five.example\n");
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("example.deep"), stop, NoDeadline);

    QCOMPARE(ServersOf(hops), (QStringList{"whois.iana.org", "one.example", "two.example", "three.example"}));
    // Reaching the limit is no failure: the last hop ends as done, with its whole reply.
    QCOMPARE(hops.last().End, TWhoIsHop::heDone);
    QCOMPARE(servers["four.example"].Connections(), 0);
}

void tst_whoischain::stopAndDeadlineEndTheChainBetweenHops()
{
    TServers servers;
    AddTheInternet(servers);
    // One chain serves both runs below. Each run has a token of its own, since the first one ends
    // up cancelled.
    TWhoIsChain chain = chainFor(servers);

    {
        TCancelToken stop;
        const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("192.0.2.1"), stop, NoDeadline,
                                                [&](const QString &, const QString &server) {
                                                    // Cancelling from the announcement hits the moment
                                                    // between naming the second server and connecting to
                                                    // it. IANA's hop is over by then and stays complete.
                                                    if (server != QLatin1String("whois.iana.org"))
                                                        stop.Cancel();
                                                });
        // The announced server is still listed, marked as stopped, although it saw no connection.
        QCOMPARE(ServersOf(hops), (QStringList{"whois.iana.org", "whois.arin.net"}));
        QCOMPARE(hops[0].End, TWhoIsHop::heDone);
        QCOMPARE(hops[1].End, TWhoIsHop::heStopped);
        QCOMPARE(servers["whois.arin.net"].Connections(), 0);
    }
    {
        TCancelToken stop;
        // A deadline of "now" has passed by the time the chain looks at it. The result is not
        // empty, though: it holds the first server with heDeadline, so the reader sees where the
        // query ended.
        const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("example.net"), stop, TClock::now());
        QCOMPARE(hops.size(), 1);
        QCOMPARE(hops[0].Server, QStringLiteral("whois.verisign-grs.com"));
        QCOMPARE(hops[0].End, TWhoIsHop::heDeadline);
        QCOMPARE(servers["whois.verisign-grs.com"].Connections(), 0);
    }
}

// A silent server ends the hop when the query's time is up, not after the
// longer per-wait limit.
void tst_whoischain::deadlineBoundsAHop()
{
    TServers servers;
    servers.Add("whois.denic.de", {TServerStep::Read(), TServerStep::Silence()});
    // With a time-out 200 times as long as the deadline, an end after 300 ms can only come from
    // the deadline.
    TWhoIsChain chain = chainFor(servers, 60000);
    TCancelToken stop;
    const QList<TWhoIsHop> hops =
        chain.Run(QStringLiteral("example.de"), stop, TClock::now() + std::chrono::milliseconds(300));
    QCOMPARE(hops.size(), 1);
    // The same silence gives heFailed where the time-out ends it; here the query's own limit did,
    // and the hop must say so.
    QCOMPARE(hops[0].End, TWhoIsHop::heDeadline);
}

void tst_whoischain::usesTheConfiguredComponentsSettings()
{
    TServers servers;
    AddTheInternet(servers);
    servers.Add("whois.pir.org", "Domain Name: example.org\r\n");
    TPXWhoIs configured;
    // Entries read "key=server", and "*" stands for what no other key covers. The server for org
    // differs from the built-in one on purpose, so a chain that ignored the settings would ask
    // another host.
    configured.SetServerList({QStringLiteral("org=whois.pir.org"), QStringLiteral("*=whois.iana.org")});
    configured.SetTimeout(1234);
    // Built by hand and not with chainFor(), so that the settings come from the component. The
    // RDAP fallback stays as the chain has it by default; it plays no part, because port 43
    // answers.
    TWhoIsChain chain;
    chain.CopySettings(configured);
    // Set after the settings are copied, so that nothing in the copy can displace the map to the
    // loopback servers.
    chain.SetAddressMap(servers.Map());
    TCancelToken stop;
    QCOMPARE(ServersOf(chain.Run(QStringLiteral("example.org"), stop, NoDeadline)), QStringList{"whois.pir.org"});
    // FirstServerText() works from the list it is handed, so the page's line follows the
    // configured servers and not the built-in ones.
    QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("example.org"), configured.ServerList()),
             QStringLiteral("whois.pir.org, then RDAP if port 43 fails"));
}

// The page runs its chain on a worker while the GUI thread reads the
// remembered servers for its server line.
void tst_whoischain::chainsRunOnWorkerThreadsSideBySide()
{
    TServers servers;
    AddTheInternet(servers);
    servers.Add("one.example", "Domain Name: example.deep\n");
    // Each thread makes its own chain and token. What they share is the loopback servers and the
    // chains' common memory of TLD servers, which is what this test puts under load.
    const auto run = [&](const QString &query, QList<TWhoIsHop> &hops, std::thread::id &askedFrom) {
        TWhoIsChain chain = chainFor(servers);
        TCancelToken stop;
        // The 20 s deadline makes sure the thread ends, so that the join below can't wait for
        // good. The callback notes its thread to show that it runs on the worker, where it must
        // not touch widgets.
        hops = chain.Run(query, stop, TClock::now() + std::chrono::seconds(20),
                         [&](const QString &, const QString &) { askedFrom = std::this_thread::get_id(); });
    };
    QList<TWhoIsHop> org, com;
    std::thread::id orgThread, comThread;
    // .deep goes through IANA, whose answer the chain remembers meanwhile.
    std::thread first(run, QStringLiteral("example.deep"), std::ref(org), std::ref(orgThread));
    // std::thread copies its arguments, hence std::ref for the results. The variables behind them
    // have to outlive the joins.
    std::thread second(run, QStringLiteral("example.com"), std::ref(com), std::ref(comThread));
    // These reads run while the first chain may be storing what IANA named. The text isn't
    // compared, as it depends on which comes first.
    for (int i = 0; i < 100; ++i)
        TWhoIsChain::FirstServerText(QStringLiteral("example.deep"), TPXWhoIs::BuiltInServerList());
    // The results may be read only after both joins; before that the workers are still writing
    // them.
    first.join();
    second.join();

    QCOMPARE(ServersOf(org), (QStringList{"whois.iana.org", "one.example"}));
    QCOMPARE(ServersOf(com), (QStringList{"whois.verisign-grs.com", "whois.registrar.example"}));
    QVERIFY(orgThread != std::this_thread::get_id() && comThread != std::this_thread::get_id());
    // A registrar named by a registry belongs to one name and is not remembered for the domain:
    // the next .com name starts at the registry again.
    QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("example.com"), TPXWhoIs::BuiltInServerList()),
             QStringLiteral("whois.verisign-grs.com, then RDAP if port 43 fails"));
}

void tst_whoischain::rdapWherePort43Fails_data()
{
    QTest::addColumn<bool>("registryRefuses");  // else IANA names no port-43 server
    QTest::addColumn<int>("rdapStatus");
    QTest::addColumn<QStringList>("hops");       // protocol and end of each hop
    QTest::addColumn<QStringList>("memoHas");    // lines the memo must show

    // Four hops: IANA names a registry server, that server refuses, the registry's RDAP service
    // answers, and the link in its answer leads to the registrar's record.
    QTest::newRow("port 43 refused, then RDAP answers")
        << true << 200 << QStringList{"WHOIS done", "WHOIS failed", "RDAP done", "RDAP done"}
        << QStringList{"[WHOIS whois.nic.test]", "Domain Name: XN--BCHER-KVA.EXAMPLE"};
    // Without a port-43 server to try there is no failed hop; RDAP follows IANA's reply directly.
    QTest::newRow("IANA names no port-43 server, so RDAP is asked")
        << false << 200 << QStringList{"WHOIS done", "RDAP done", "RDAP done"}
        << QStringList{"[WHOIS whois.iana.org]", "Domain Name: XN--BCHER-KVA.EXAMPLE"};
    // With no record at the registry there is no link to a registrar, so RDAP stays at one hop.
    // The memo keeps the port-43 failure too and does not let the later one replace it.
    QTest::newRow("RDAP fails too, both failures named")
        << true << 404 << QStringList{"WHOIS done", "WHOIS failed", "RDAP failed"}
        << QStringList{"[whois.nic.test failed: Socket error: Connection refused (111), on API 'connect']"};
}

// The fallback asks the RDAP service that IANA's bootstrap names for the
// TLD: here a loopback HTTPS server with the test CA, found through a live
// bootstrap file, since the built-in snapshot has no .test. The registry's
// answer links to the registrar's record on the same server.
void tst_whoischain::rdapWherePort43Fails()
{
    QFETCH(bool, registryRefuses);
    QFETCH(int, rdapStatus);
    QFETCH(QStringList, hops);
    QFETCH(QStringList, memoHas);

    TRdapServer rdap;
    // A bootstrap file pairs a list of domains with a list of base URLs. This one sends .test to
    // the loopback server, whose address is known only once it runs, so the text is put together
    // here.
    rdap.Route(QStringLiteral("/dns.json"),
               TRdapRoute::Json(R"({"version":"1.0","services":[[["test"],[")" + rdap.Base().toLatin1() + R"("]]]})"));
    const QString path = QStringLiteral("/domain/example.test");
    const QString registrarPath = QStringLiteral("/registrar/domain/XN--BCHER-KVA.EXAMPLE");
    if (rdapStatus == 200) {
        QByteArray registry = TRdapServer::TestFile(QStringLiteral("domain.json"));
        // The registrar link in the test record is turned to the same loopback server. What
        // follows the replaced prefix stays, and must add up to registrarPath, or the second RDAP
        // hop would find no route.
        registry.replace("https://rdap.registrar.example/", rdap.Url(QStringLiteral("/registrar/")).toString().toLatin1());
        rdap.Route(path, TRdapRoute::Json(registry));
        rdap.Route(registrarPath, TRdapRoute::Json(R"({"objectClassName":"domain","ldhName":"XN--BCHER-KVA.EXAMPLE"})"));
    } else
        rdap.Route(path, TRdapRoute::Error(rdapStatus));
    TRdapBootstrap::SetLiveUrl(rdap.Url(QStringLiteral("/dns.json")));
    // A bootstrap fetched earlier would otherwise still be in use, and it would name the server of
    // an earlier row, which is gone.
    TRdapBootstrap::ForgetLive();

    TServers servers;
    // The "whois:" line is what names the registry's server. The other reply leaves it out, which
    // sends the chain on to RDAP.
    servers.Add("whois.iana.org", registryRefuses ? QByteArray("domain:       TEST\n\nwhois:        whois.nic.test\n")
                                                  : QByteArray("domain:       TEST\n\nremarks:      RDAP only\n"));
    servers.Refuse("whois.nic.test");
    TWhoIsChain chain = chainFor(servers);
    // chainFor() switches the fallback off, so a test about RDAP has to switch it on again.
    chain.SetRdapFallback(true);
    chain.SetRdapTestAccess(TRdapServer::TestCa(), false);
    TCancelToken stop;
    QStringList asked;
    const QList<TWhoIsHop> result = chain.Run(QStringLiteral("example.test"), stop, TClock::now() + std::chrono::seconds(20),
                                              [&](const QString &protocol, const QString &) { asked << protocol; });

    // Indexed by a hop's End value, so the words must stay in the order of that enumeration. A
    // value added there needs its word here, or the lookup below reads past the array.
    static const char *const ends[] = {"done", "failed", "stopped", "deadline", "cut", "refused"};
    QStringList shape;
    for (const TWhoIsHop &hop : result)
        shape << hop.Protocol + u' ' + QLatin1String(ends[hop.End]);
    QCOMPARE(shape, hops);
    // RDAP hops are announced through the same callback as port-43 ones, with their own protocol
    // name.
    QCOMPARE(asked.last(), QStringLiteral("RDAP"));
    const TWhoIsHop &last = result.last();
    // An RDAP hop carries the whole URL it asked as its server, not just a host name: the
    // registrar's record after a success, the registry's after a 404.
    QCOMPARE(last.Server, rdap.Url(rdapStatus == 200 ? registrarPath : path).toString());
    // The registry is asked in both cases; after a success the last hop alone would no longer show
    // it.
    QVERIFY(rdap.Requests().contains(QStringLiteral("GET ") + path));
    const QStringList memo = WhoIsReply::MemoText(result).split(u'\n');
    QVERIFY(memo.contains(QStringLiteral("[RDAP ") + last.Server + u']'));
    // The lines are compared whole: the list's contains() looks for an equal entry, not for a part
    // of one.
    for (const QString &line : memoHas)
        QVERIFY2(memo.contains(line), qPrintable(memo.join(u'\n')));
    if (rdapStatus == 404)
        QVERIFY2(last.Error.contains(QStringLiteral("no record for example.test")), qPrintable(last.Error));
    // The live bootstrap is shared by the process and names a server that ends with this test.
    TRdapBootstrap::ForgetLive();
}

void tst_whoischain::deadBuiltInServerAsksIanaLive_data()
{
    QTest::addColumn<bool>("refused");     // else silent
    // Empty means that IANA's reply has no "refer:" line.
    QTest::addColumn<QByteArray>("refer"); // what IANA names for .io now
    QTest::addColumn<QStringList>("hops");
    QTest::addColumn<QString>("note");     // the line under IANA's reply

    QTest::newRow("refused, IANA names a new server")
        << true << QByteArray("whois.new-registry.io") << QStringList{"whois.nic.io", "whois.iana.org", "whois.new-registry.io"}
        << "[the built-in record of .io was out of date: it names whois.nic.io, which failed; IANA names whois.new-registry.io]";
    QTest::newRow("silent, IANA names a new server")
        << false << QByteArray("whois.new-registry.io") << QStringList{"whois.nic.io", "whois.iana.org", "whois.new-registry.io"}
        << "[the built-in record of .io was out of date: it names whois.nic.io, which failed; IANA names whois.new-registry.io]";
    // With nothing new to ask, the chain ends at IANA, and the note says that it names no port-43
    // server.
    QTest::newRow("refused, IANA names none")
        << true << QByteArray() << QStringList{"whois.nic.io", "whois.iana.org"}
        << "[the built-in record of .io was out of date: it names whois.nic.io, which failed; IANA names no port-43 server]";
    // A server that has just failed is not tried again when IANA names it too. The note then
    // doesn't call the built-in record out of date.
    QTest::newRow("refused, IANA names the same server")
        << true << QByteArray("whois.nic.io") << QStringList{"whois.nic.io", "whois.iana.org"}
        << "[IANA names whois.nic.io for .io too, as the built-in record does: that server failed]";
}

// The built-in copy of IANA's records names whois.nic.io for .io; where that
// server fails, IANA is asked live, and what it names is remembered.
void tst_whoischain::deadBuiltInServerAsksIanaLive()
{
    QFETCH(bool, refused);
    QFETCH(QByteArray, refer);
    QFETCH(QStringList, hops);
    QFETCH(QString, note);

    TServers servers;
    if (refused)
        servers.Refuse("whois.nic.io");
    else
        servers.Add("whois.nic.io", {TServerStep::Read(), TServerStep::Silence()});
    // The domain line is there in both replies, so IANA knows .io in each row; only the referral
    // differs.
    servers.Add("whois.iana.org", refer.isEmpty() ? QByteArray("domain:       IO\n")
                                                  : "refer:        " + refer + "\n\ndomain:       IO\n");
    servers.Add("whois.new-registry.io", "Domain Name: example.io\n");
    // The short time-out is for the silent row, where whois.nic.io has to fail before IANA is
    // asked.
    TWhoIsChain chain = chainFor(servers, 300);
    TCancelToken stop;
    const QList<TWhoIsHop> result = chain.Run(QStringLiteral("example.io"), stop, NoDeadline);

    QCOMPARE(ServersOf(result), hops);
    QCOMPARE(result[0].End, TWhoIsHop::heFailed);
    // The note belongs to IANA's hop, the second one, because only its reply shows whether the
    // built-in record still holds.
    QCOMPARE(result[1].Note, note);
    QVERIFY(WhoIsReply::MemoText(result).split(u'\n').contains(note));
    if (hops.size() == 3) {
        QCOMPARE(result[2].End, TWhoIsHop::heDone);
        // What IANA named live now goes before the built-in record, so the next .io name does not
        // run into the dead server first. This is asked with another name to show that it holds
        // for the domain.
        QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("other.io"), TPXWhoIs::BuiltInServerList()),
                 QStringLiteral("whois.new-registry.io, then RDAP if port 43 fails"));
    }
}

// A name under a TLD that is not in the root zone: IANA's "0 objects" says
// so, and RDAP is not asked (the bootstrap points at a closed port, should
// it be).
void tst_whoischain::ianaKnowsNoSuchTld()
{
    // Nothing should listen on that port, so a fetch made by mistake would fail on this machine
    // and add a hop, which the comparison below would catch.
    TRdapBootstrap::SetLiveUrl(QUrl(QStringLiteral("https://127.0.0.1:1/dns.json")));
    TRdapBootstrap::ForgetLive();
    TServers servers;
    AddTheInternet(servers);
    TWhoIsChain chain = chainFor(servers);
    // The fallback is on, so a missing RDAP hop is the chain's decision and not the setting's.
    chain.SetRdapFallback(true);
    TCancelToken stop;
    const QList<TWhoIsHop> result = chain.Run(QStringLiteral("example.nosuchtld"), stop, NoDeadline);

    QCOMPARE(ServersOf(result), QStringList{"whois.iana.org"});
    QCOMPARE(result[0].End, TWhoIsHop::heDone);
    QCOMPARE(result[0].Note, QStringLiteral("[no such top-level domain: .nosuchtld]"));
    // IANA's statement that the domain does not exist counts as an answer, so the query is not
    // reported as one that brought nothing.
    QVERIFY(!WhoIsReply::NoAnswer(result));
    TRdapBootstrap::ForgetLive();
}

// .ck's table server refuses and no RDAP service is known for .ck: the RDAP
// hop's header and failure line say what was looked for, and the query
// brought no answer.
void tst_whoischain::rdapHopWithoutServiceNamesWhatItLookedFor()
{
    TRdapServer rdap;
    // The bootstrap is valid but lists .test alone, so the search for .ck ends in "no service
    // known" and not in a failed download.
    rdap.Route(QStringLiteral("/dns.json"),
               TRdapRoute::Json(R"({"version":"1.0","services":[[["test"],[")" + rdap.Base().toLatin1() + R"("]]]})"));
    TRdapBootstrap::SetLiveUrl(rdap.Url(QStringLiteral("/dns.json")));
    TRdapBootstrap::ForgetLive();
    TServers servers;
    servers.Refuse("whois.nic.ck");
    TWhoIsChain chain = chainFor(servers);
    chain.SetRdapFallback(true);
    chain.SetRdapTestAccess(TRdapServer::TestCa(), false);
    TCancelToken stop;
    const QList<TWhoIsHop> result = chain.Run(QStringLiteral("example.ck"), stop, TClock::now() + std::chrono::seconds(20));

    // The refusal leads to RDAP at once, with no IANA hop between. That differs from .io, whose
    // server comes from the built-in records and is checked with IANA first.
    QCOMPARE(result.size(), 2);
    const QStringList memo = WhoIsReply::MemoText(result).split(u'\n');
    // With no service there is no URL to put in the header, so it names what was looked for
    // instead.
    QVERIFY2(memo.contains(QStringLiteral("[RDAP service for .ck]")), qPrintable(memo.join(u'\n')));
    QVERIFY2(memo.contains(QStringLiteral("[RDAP: no service known for .ck]")), qPrintable(memo.join(u'\n')));
    QVERIFY(WhoIsReply::NoAnswer(result));
    // The failure text has one line for each failed hop, in the order they were tried.
    const QStringList box = WhoIsReply::FailureText(result).split(u'\n');
    QCOMPARE(box.size(), 2);
    QVERIFY(box[0].startsWith(QStringLiteral("[whois.nic.ck failed: ")));
    QCOMPARE(box[1], QStringLiteral("[RDAP: no service known for .ck]"));
    TRdapBootstrap::ForgetLive();
}

void tst_whoischain::rdapReplyCap_data()
{
    QTest::addColumn<int>("maxReplySize");
    QTest::addColumn<QString>("lastLine"); // empty: the answer is whole
    // 1 << 20 is 1,048,576 bytes, the 1 MiB the line names. Changing one means changing the other.
    QTest::newRow("cut at the cap") << (1 << 20) << "[reply cut at 1 MiB]";
    QTest::newRow("0 sets no limit") << 0 << QString();
}

// The cap on a reply holds for RDAP as for port 43, and its line names the
// size that was kept.
void tst_whoischain::rdapReplyCap()
{
    QFETCH(int, maxReplySize);
    QFETCH(QString, lastLine);

    TRdapServer rdap;
    rdap.Route(QStringLiteral("/dns.json"),
               TRdapRoute::Json(R"({"version":"1.0","services":[[["test"],[")" + rdap.Base().toLatin1() + R"("]]]})"));
    // The filling alone is 3 << 19, or 1,572,864 bytes: one and a half times the cap of the first
    // row, so that row has to cut it, and the other must pass it whole.
    const QByteArray big = R"({"objectClassName":"domain","ldhName":"EXAMPLE.TEST","remarks":[{"description":[")"
        + QByteArray(3 << 19, 'x') + R"("]}]})";
    rdap.Route(QStringLiteral("/domain/example.test"), TRdapRoute::Json(big));
    TRdapBootstrap::SetLiveUrl(rdap.Url(QStringLiteral("/dns.json")));
    TRdapBootstrap::ForgetLive();

    TServers servers;
    servers.Add("whois.iana.org", QByteArray("domain:       TEST\n\nwhois:        whois.nic.test\n"));
    servers.Refuse("whois.nic.test");
    TPXWhoIs configured;
    // The limit is set on the component and reaches the chain through CopySettings(), the way the
    // program's own settings do.
    configured.SetMaxReplySize(maxReplySize);
    TWhoIsChain chain = chainFor(servers);
    chain.CopySettings(configured);
    // The map, the fallback and the test CA are set after the copy, so the copied settings can't
    // undo them.
    chain.SetAddressMap(servers.Map());
    chain.SetRdapFallback(true);
    chain.SetRdapTestAccess(TRdapServer::TestCa(), false);
    TCancelToken stop;
    const QList<TWhoIsHop> result = chain.Run(QStringLiteral("example.test"), stop, TClock::now() + std::chrono::seconds(20));

    const TWhoIsHop &last = result.last();
    QCOMPARE(last.Protocol, QString(TWhoIsHop::Rdap));
    if (lastLine.isEmpty()) {
        QCOMPARE(last.End, TWhoIsHop::heDone);
        // Compared byte for byte: without a limit the JSON is kept exactly as it was sent.
        QCOMPARE(last.Json, big);
    } else {
        // Being cut is an end of its own, not a failure, and the memo says so in its last line.
        QCOMPARE(last.End, TWhoIsHop::heCut);
        QCOMPARE(WhoIsReply::MemoText(result).split(u'\n').last(), lastLine);
    }
    TRdapBootstrap::ForgetLive();
}

// whois.registro.br writes Latin-1 and DENIC is asked in a form of its own:
// the memo shows the letters and the request.
void tst_whoischain::replyReadInTheServersCharacterSet()
{
    TServers servers;
    // \xe3 is "ã" in Latin-1 and no valid UTF-8 when "o" follows. The escape ends there only
    // because "o" is no hex digit; a letter from a to f would be taken into it.
    servers.Add("whois.registro.br", QByteArray("owner:       Empresa S\xe3o Paulo\n"));
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    const QList<TWhoIsHop> result = chain.Run(QStringLiteral("example.com.br"), stop, NoDeadline);

    QCOMPARE(result.size(), 1);
    // The hop carries the character set beside the raw reply, and the memo text is decoded with
    // it.
    QCOMPARE(result[0].Charset, QByteArray("ISO-8859-1"));
    // Two lines exactly: the header shows no request, as the name was sent as typed, and the
    // reply's final newline leaves no empty line behind.
    QCOMPARE(WhoIsReply::MemoText(result).split(u'\n'),
             (QStringList{"[WHOIS whois.registro.br]", QString::fromUtf8("owner:       Empresa São Paulo")}));
}

// The deadline ends the exchange then and there: with a silent server and a
// minute's time-out, the query is over long before the time-out could end it.
void tst_whoischain::deadlineEndsTheExchangeItself()
{
    TServers servers;
    servers.Add("whois.denic.de", {TServerStep::Read(), TServerStep::Silence()});
    TWhoIsChain chain = chainFor(servers, 60000);
    // This goes through the asynchronous query and not through Run(): Start() takes the chain's
    // job and a limit of 300 ms, and the result comes with the Finished signal.
    TWhoIsQuery query;
    // The spy must be in place before Start(), or an early signal could be missed.
    QSignalSpy finished(&query, &TWhoIsQuery::Finished);
    query.Start(chain.Job(), TQueryText::Parse(QStringLiteral("example.de")), 300);
    // wait() runs an event loop for up to 10 s. That is plenty for the 300 ms deadline and well
    // short of the 60 s time-out, so a query that only the time-out could end fails here.
    QVERIFY(finished.wait(10000));
    const auto hops = finished.first().first().value<QList<TWhoIsHop>>();
    QCOMPARE(hops.size(), 1);
    QCOMPARE(hops[0].End, TWhoIsHop::heDeadline);
}

// A port-43 answer that came is the answer: with the fallback on and an RDAP
// service known for the TLD, RDAP is not asked.
void tst_whoischain::workingPort43ReplyIsNotFollowedByRdap()
{
    TRdapServer rdap;
    rdap.Route(QStringLiteral("/dns.json"),
               TRdapRoute::Json(R"({"version":"1.0","services":[[["test"],[")" + rdap.Base().toLatin1() + R"("]]]})"));
    // The service has a record ready for this very name, so its silence below can't come from
    // having nothing to offer.
    rdap.Route(QStringLiteral("/domain/example.test"), TRdapRoute::Json(TRdapServer::TestFile(QStringLiteral("domain.json"))));
    TRdapBootstrap::SetLiveUrl(rdap.Url(QStringLiteral("/dns.json")));
    TRdapBootstrap::ForgetLive();

    TServers servers;
    servers.Add("whois.iana.org", "domain:       TEST\n\nwhois:        whois.nic.test\n");
    servers.Add("whois.nic.test", "Domain Name: example.test\r\n");
    TWhoIsChain chain = chainFor(servers);
    chain.SetRdapFallback(true);
    chain.SetRdapTestAccess(TRdapServer::TestCa(), false);
    TCancelToken stop;
    const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("example.test"), stop, TClock::now() + std::chrono::seconds(20));
    QCOMPARE(ServersOf(hops), (QStringList{"whois.iana.org", "whois.nic.test"}));
    for (const TWhoIsHop &hop : hops) {
        QCOMPARE(hop.Protocol, TWhoIsHop::Whois);
        QCOMPARE(hop.End, TWhoIsHop::heDone);
    }
    // The bootstrap file is on the same server, so an empty list shows that not even that was
    // fetched.
    QVERIFY2(rdap.Requests().isEmpty(), qPrintable(rdap.Requests().join(u'\n')));
    TRdapBootstrap::ForgetLive();
}

// A registry's answer naming a server the query must not go to: the chain
// ends there, shows the referral with the reason, and sends nothing to it.
// "TRAP" stands for the port of a loopback server that must see no
// connection.
void tst_whoischain::referralsOnlyToPublicServers_data()
{
    QTest::addColumn<QByteArray>("referral");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("reason");

    QTest::newRow("address and port in a whois:// URL")
        << QByteArray("ReferralServer: whois://127.0.0.1:TRAP") << "127.0.0.1:TRAP" << "it names an address, not a host name";
    // The port is checked before the name is of interest: the reason speaks of 6379 and not of the
    // internal name.
    QTest::newRow("internal name on another port")
        << QByteArray("ReferralServer: whois://redis.internal.test:6379") << "redis.internal.test:6379"
        << "it names port 6379, not 43";
    QTest::newRow("registrar server as an address")
        << QByteArray("Registrar WHOIS Server: 127.0.0.7") << "127.0.0.7" << "it names an address, not a host name";
    // Four labels of 63 characters with three dots make 255, and ".example" adds 8: 263 in all.
    // Each label is within its own limit, so only the whole length can be the reason.
    QTest::newRow("name of 263 characters")
        << "Registrar WHOIS Server: " + QByteArray(63, 'a') + '.' + QByteArray(63, 'b') + '.' + QByteArray(63, 'c') + '.'
               + QByteArray(63, 'd') + ".example"
        << QString(63, u'a') + u'.' + QString(63, u'b') + u'.' + QString(63, u'c') + u'.' + QString(63, u'd') + ".example"
        << "the host name is longer than 253 characters";
    // One character over the 63 that a label may have, while the whole name stays far below 253.
    QTest::newRow("label of 64 characters")
        << "Registrar WHOIS Server: " + QByteArray(64, 'a') + ".example" << QString(64, u'a') + ".example"
        << "it is not a host name";
    QTest::newRow("label with an outer hyphen")
        << QByteArray("Registrar WHOIS Server: -whois.example") << "-whois.example" << "it is not a host name";
}

void tst_whoischain::referralsOnlyToPublicServers()
{
    QFETCH(QByteArray, referral);
    QFETCH(QString, refused);
    QFETCH(QString, reason);

    // The trap would read a request and answer it, so a chain that did follow the referral would
    // get on and be counted as a connection.
    TLoopbackServer trap({TServerStep::Read(), TServerStep::Write("+OK\r\n")});
    const QByteArray trapPort = QByteArray::number(trap.Port());
    // Both the expected server and the referral itself take the trap's port, which is known only
    // now. Rows without "TRAP" are left as they are.
    refused.replace(QLatin1String("TRAP"), QString::fromLatin1(trapPort));
    TServers servers;
    servers.Add("whois.iana.org", "refer: whois.nic.example\n");
    servers.Add("whois.nic.example", "Domain Name: example.example\n" + referral.replace("TRAP", trapPort) + "\n");
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("example.example"), stop, NoDeadline);

    // The refused server is listed as a hop under the name the registry gave it, port included, so
    // the reader sees where the chain would have gone.
    QCOMPARE(ServersOf(hops), (QStringList{"whois.iana.org", "whois.nic.example", refused}));
    // The registry's own reply is not spoiled by the referral in it: that hop stays done.
    QCOMPARE(hops[1].End, TWhoIsHop::heDone);
    QCOMPARE(hops[2].End, TWhoIsHop::heRefused);
    QCOMPARE(hops[2].Error, reason);
    QCOMPARE(trap.Connections(), 0);
    QVERIFY(WhoIsReply::MemoText(hops).endsWith(QStringLiteral("[referral to %1 not followed: %2]").arg(refused, reason)));
}

namespace {

// A DNS whose answer for one name changes from one lookup to the next: each
// lookup takes the next answer (the last stays), "" failing.
namespace ChangingDns {
constexpr char Name[] = "whois.changing.example";
// Guards Answers and Lookups, which both the test and the lookup function use.
std::mutex Mutex;
QStringList Answers;
int Lookups = 0;

// Has the signature of getaddrinfo(), so that the resolver can call it in its place.
int Lookup(const char *Host, const char *Service, const addrinfo *Hints, addrinfo **Result)
{
    // Other names go to the system as usual and are not counted. qstrcmp() also copes with a null
    // Host, which getaddrinfo() allows.
    if (qstrcmp(Host, Name) != 0)
        return ::getaddrinfo(Host, Service, Hints, Result);
    QString answer;
    {
        const std::lock_guard<std::mutex> lock(Mutex);
        // With two answers the calls take index 0, 1, 1 and so on. With an empty list the index is
        // -1, for which value() gives an empty string, so the lookup fails and doesn't read
        // outside the list.
        answer = Answers.value(std::min<int>(Lookups++, Answers.size() - 1));
    }
    return testsupport::AnswerNumerically(answer, Service, Hints, Result);
}
} // namespace ChangingDns

} // namespace

// A referral's name is looked up once, for the check; a lookup that failed is
// not made again when the server is asked, since its answer would go
// unchecked (here: to loopback).
void tst_whoischain::referralAskedWhereChecked_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("error");
    // The loopback answer would come only from a second lookup. The error text is taken from
    // gai_strerror(), so it matches whatever wording the C library has.
    QTest::newRow("no answer, then loopback")
        << QStringList{"", "127.0.0.1"} << int(TWhoIsHop::heFailed)
        << "the name whois.changing.example could not be resolved: " + QString::fromLocal8Bit(::gai_strerror(EAI_NONAME));
    QTest::newRow("loopback at once") << QStringList{"127.0.0.1"} << int(TWhoIsHop::heRefused)
                                      << "whois.changing.example resolves to 127.0.0.1, which is not a public address";
}

void tst_whoischain::referralAskedWhereChecked()
{
    QFETCH(QStringList, answers);
    QFETCH(int, end);
    QFETCH(QString, error);
    {
        // Each row starts with its own answers and a count of 0; the values are kept in globals
        // and would carry over from the row before.
        const std::lock_guard<std::mutex> lock(ChangingDns::Mutex);
        ChangingDns::Answers = answers;
        ChangingDns::Lookups = 0;
    }
    TServers servers;
    servers.Add("whois.iana.org", "refer: whois.nic.example\n");
    servers.Add("whois.nic.example", "Domain Name: example.example\nRegistrar WHOIS Server: whois.changing.example\n");
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    TResolver::SetLookupFunction(&ChangingDns::Lookup);
    const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("example.example"), stop, NoDeadline);
    // Taken out before the first comparison, because a failed QCOMPARE leaves the function at once
    // and later tests would go on with the changing answers.
    TResolver::SetLookupFunction(nullptr);

    QCOMPARE(ServersOf(hops), (QStringList{"whois.iana.org", "whois.nic.example", "whois.changing.example"}));
    // The data column holds a plain int, hence the casts here and in the rows.
    QCOMPARE(int(hops[2].End), end);
    QCOMPARE(hops[2].Error, error);
    const std::lock_guard<std::mutex> lock(ChangingDns::Mutex);
    // Exactly one in both rows: the check did look the name up, and asking the server did not do
    // so again.
    QCOMPARE(ChangingDns::Lookups, 1);
}

// What IANA names is remembered only when it may be asked.
void tst_whoischain::refusedIanaReferralIsNotRemembered()
{
    TServers servers;
    // The referral is an address, which is refused whoever names it, IANA included.
    servers.Add("whois.iana.org", "domain: EXAMPLE\nrefer: 127.0.0.1\n");
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("a.example"), stop, NoDeadline);
    QCOMPARE(ServersOf(hops), (QStringList{"whois.iana.org", "127.0.0.1"}));
    QCOMPARE(hops.last().End, TWhoIsHop::heRefused);
    // Another name under the same domain still starts at IANA. Had the address been stored, the
    // line would begin with it.
    QVERIFY(TWhoIsChain::FirstServerText(QStringLiteral("b.example"), TPXWhoIs::BuiltInServerList())
                .startsWith(QStringLiteral("whois.iana.org, then the server it names")));
}

// A text holding a line break would be two requests in one: it is no query,
// reaches no server, and leaves nothing remembered for the TLD of its
// second line.
void tst_whoischain::textWithALineBreakAsksNoServer()
{
    TServers servers;
    AddTheInternet(servers);
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    // Taken before the runs as the measure for the last check, so the test needs no fixed idea of
    // which server .xyz has.
    const QString before = TWhoIsChain::FirstServerText(QStringLiteral("example.xyz"), TPXWhoIs::BuiltInServerList());
    for (const QString &text : {QStringLiteral("example.org\r\nexample.xyz"), QStringLiteral("example.org\nexample.de"),
                                QStringLiteral("example.org\u2028example.io")})
        QVERIFY(chain.Run(text, stop, NoDeadline).isEmpty());
    QCOMPARE(servers["whois.iana.org"].Connections(), 0);
    QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("example.xyz"), TPXWhoIs::BuiltInServerList()), before);
}

// Runs without a GUI, so no display is needed, but with a core application, whose event loop the
// signal spy's wait() relies on.
QTEST_GUILESS_MAIN(tst_whoischain)
#include "tst_whoischain.moc"
