// The WHOIS hop chain against scripted loopback servers: every host name the
// chain asks is sent to a loopback server the test starts.
#include "query/WhoIsChain.h"
#include "components/PXWhoIs.h"
#include "loopbackserver.h"
#include "whoisworld.h"
#include "platform/cancel.h"
#include "rdapserver.h"
#include "query/RdapBootstrap.h"
#include "query/WhoIsReply.h"

#include <QtTest>

#include <map>
#include <memory>
#include <thread>

namespace {

using TClock = TWhoIsChain::TClock;

const TClock::time_point NoDeadline = TClock::time_point::max();

// A plain rendering of the hops, each under a header naming its server and a
// failure under a line of its own; enough to check what the memo is given.
QByteArray Rendered(const QList<TWhoIsHop> &hops)
{
    QByteArray text;
    for (const TWhoIsHop &hop : hops) {
        text += "[" + hop.Server.toUtf8() + "]\n" + hop.Reply;
        if (hop.End == TWhoIsHop::heFailed)
            text += hop.Server.toUtf8() + " failed: " + hop.Error.toUtf8() + "\n";
    }
    return text;
}

} // namespace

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
    void deadlineEndsTheExchangeItself();
    void workingPort43ReplyIsNotFollowedByRdap();
    void referralsOnlyToPublicServers_data();
    void referralsOnlyToPublicServers();
    void refusedIanaReferralIsNotRemembered();
    void textWithALineBreakAsksNoServer();

private:
    TWhoIsChain chainFor(const TServers &servers, int timeout = 5000) const;
};

void tst_whoischain::init()
{
    TWhoIsChain::ForgetTldServers();
}

TWhoIsChain tst_whoischain::chainFor(const TServers &servers, int timeout) const
{
    TWhoIsChain chain;
    chain.SetTimeout(timeout);
    chain.SetAddressMap(servers.Map());
    // Port 43 alone: the RDAP fallback has tests of its own, against a
    // loopback RDAP server.
    chain.SetRdapFallback(false);
    return chain;
}

void tst_whoischain::chooseAndFollow_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("firstServer"); // the page's server line
    QTest::addColumn<QStringList>("hops");
    QTest::addColumn<QByteArray>("request"); // what every server receives

    const QString thenNamed = QStringLiteral("whois.iana.org, then the server it names");
    // Where IANA's bootstrap knows an RDAP service, the line says it is the fallback.
    const QString thenRdap = QStringLiteral(", then RDAP if port 43 fails");
    QTest::newRow("bare TLD in the table") << "de" << "whois.iana.org" << QStringList{"whois.iana.org"}
                                           << QByteArray("de\r\n");
    QTest::newRow("bare generic TLD, upper case") << "ORG" << "whois.iana.org" << QStringList{"whois.iana.org"}
                                                  << QByteArray("ORG\r\n");
    QTest::newRow("bare IDN TLD") << QString::fromUtf8("рф") << "whois.iana.org"
                                  << QStringList{"whois.iana.org"} << QByteArray("xn--p1ai\r\n");
    QTest::newRow("table key") << "example.de" << "whois.denic.de" << QStringList{"whois.denic.de"}
                               << QByteArray("example.de\r\n");
    QTest::newRow("two-label key") << "example.uk.com" << "whois.centralnic.com" + thenRdap
                                   << QStringList{"whois.centralnic.com"} << QByteArray("example.uk.com\r\n");
    QTest::newRow("trailing dot") << "example.de." << "whois.denic.de" << QStringList{"whois.denic.de"}
                                  << QByteArray("example.de\r\n");
    QTest::newRow("generic TLD, registrar line is a URL")
        << "example.org" << thenNamed + thenRdap << QStringList{"whois.iana.org", "whois.pir.org"}
        << QByteArray("example.org\r\n");
    QTest::newRow("country TLD outside the table")
        << "example.io" << thenNamed << QStringList{"whois.iana.org", "whois.nic.io"} << QByteArray("example.io\r\n");
    QTest::newRow("IDN TLD") << QString::fromUtf8("пример.рф") << thenNamed
                             << QStringList{"whois.iana.org", "whois.tcinet.ru"}
                             << QByteArray("xn--e1afmkfd.xn--p1ai\r\n");
    QTest::newRow("IPv4 address") << "192.0.2.1" << thenNamed + thenRdap
                                  << QStringList{"whois.iana.org", "whois.arin.net", "whois.ripe.net"}
                                  << QByteArray("192.0.2.1\r\n");
    QTest::newRow("IPv6 address, referral with a port")
        << "2001:db8::1" << thenNamed + thenRdap << QStringList{"whois.iana.org", "whois.arin.net", "whois.apnic.net:4343"}
        << QByteArray("2001:db8::1\r\n");
    QTest::newRow("AS number, rwhois referral not followed")
        << "AS64496" << thenNamed + thenRdap << QStringList{"whois.iana.org", "whois.arin.net"} << QByteArray("AS64496\r\n");
    QTest::newRow(".com with a registrar line")
        << "example.com" << thenNamed + thenRdap
        << QStringList{"whois.iana.org", "whois.verisign-grs.com", "whois.registrar.example"}
        << QByteArray("example.com\r\n");
    QTest::newRow("registrar line back to a host already asked")
        << "back.com" << thenNamed + thenRdap << QStringList{"whois.iana.org", "whois.verisign-grs.com"}
        << QByteArray("back.com\r\n");
}

void tst_whoischain::chooseAndFollow()
{
    QFETCH(QString, query);
    QFETCH(QString, firstServer);
    QFETCH(QStringList, hops);
    QFETCH(QByteArray, request);

    QCOMPARE(TWhoIsChain::FirstServerText(query, TPXWhoIs::BuiltInServerList()), firstServer);

    TServers servers;
    AddTheInternet(servers);
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    QStringList announced;
    const QList<TWhoIsHop> result = chain.Run(query, stop, NoDeadline, [&](const QString &protocol, const QString &server) {
        QCOMPARE(protocol, QStringLiteral("WHOIS"));
        announced << server;
    });

    QCOMPARE(ServersOf(result), hops);
    QCOMPARE(announced, hops);
    for (const TWhoIsHop &hop : result) {
        QCOMPARE(hop.End, TWhoIsHop::heDone);
        QVERIFY(!hop.Reply.isEmpty());
        const QString host = hop.Server.section(u':', 0, 0);
        QCOMPARE(servers[host].Connections(), 1);
        QCOMPARE(servers[host].Received(0), request);
    }
}

void tst_whoischain::threeHopQueryKeepsEveryReplyUnderItsHeader()
{
    TServers servers;
    AddTheInternet(servers);
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("example.com"), stop, NoDeadline);

    QCOMPARE(Rendered(hops),
             "[whois.iana.org]\n" + IanaAnswer("example.com\r\n")
                 + "[whois.verisign-grs.com]\n" + VerisignAnswer("example.com\r\n")
                 + "[whois.registrar.example]\n"
                   "Domain Name: example.com\r\nRegistrar WHOIS Server: whois.registrar.example\r\n"
                   "Registrant Organization: Example Inc.\r\n");
}

void tst_whoischain::failingSecondHop_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("reason");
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
        servers.Refuse("whois.verisign-grs.com");
    else
        servers.Add("whois.verisign-grs.com", {TServerStep::Read(), TServerStep::Silence()});
    TWhoIsChain chain = chainFor(servers, 300);
    TCancelToken stop;
    const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("example.com"), stop, NoDeadline);

    QCOMPARE(ServersOf(hops), (QStringList{"whois.iana.org", "whois.verisign-grs.com"}));
    QCOMPARE(hops[0].End, TWhoIsHop::heDone);
    QCOMPARE(hops[1].End, TWhoIsHop::heFailed);
    QVERIFY2(hops[1].Error.contains(reason), qPrintable(hops[1].Error));
    QVERIFY(hops[1].Reply.isEmpty());
    QVERIFY(Rendered(hops).startsWith("[whois.iana.org]\n" + IanaAnswer("example.com\r\n")
                                      + "[whois.verisign-grs.com]\nwhois.verisign-grs.com failed: "));
}

void tst_whoischain::rememberedTldServerSavesTheIanaHop()
{
    TServers servers;
    AddTheInternet(servers);
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    const QStringList builtIn = TPXWhoIs::BuiltInServerList();

    QCOMPARE(ServersOf(chain.Run(QStringLiteral("example.org"), stop, NoDeadline)),
             (QStringList{"whois.iana.org", "whois.pir.org"}));
    QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("other.ORG."), builtIn),
             QStringLiteral("whois.pir.org, then RDAP if port 43 fails"));
    QCOMPARE(ServersOf(chain.Run(QStringLiteral("other.ORG."), stop, NoDeadline)),
             QStringList{"whois.pir.org"});
    QCOMPARE(servers["whois.iana.org"].Connections(), 1);
    QCOMPARE(servers["whois.pir.org"].Received(1), QByteArray("other.ORG\r\n"));

    // The top-level domain itself is still a question for IANA; what it
    // names is remembered from there too.
    QCOMPARE(ServersOf(chain.Run(QStringLiteral("de"), stop, NoDeadline)), QStringList{"whois.iana.org"});
    QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("org"), builtIn), QStringLiteral("whois.iana.org"));
    // Other domains keep their IANA hop.
    QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("example.io"), builtIn),
             QStringLiteral("whois.iana.org, then the server it names"));
}

// Each server names the next one: the fifth is never asked.
void tst_whoischain::atMostFourServers()
{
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
    QCOMPARE(hops.last().End, TWhoIsHop::heDone);
    QCOMPARE(servers["four.example"].Connections(), 0);
}

void tst_whoischain::stopAndDeadlineEndTheChainBetweenHops()
{
    TServers servers;
    AddTheInternet(servers);
    TWhoIsChain chain = chainFor(servers);

    {
        TCancelToken stop;
        const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("example.com"), stop, NoDeadline,
                                                [&](const QString &, const QString &server) {
                                                    if (server != QLatin1String("whois.iana.org"))
                                                        stop.Cancel();
                                                });
        QCOMPARE(ServersOf(hops), (QStringList{"whois.iana.org", "whois.verisign-grs.com"}));
        QCOMPARE(hops[0].End, TWhoIsHop::heDone);
        QCOMPARE(hops[1].End, TWhoIsHop::heStopped);
        QCOMPARE(servers["whois.verisign-grs.com"].Connections(), 0);
    }
    {
        TCancelToken stop;
        const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("example.net"), stop, TClock::now());
        QCOMPARE(hops.size(), 1);
        QCOMPARE(hops[0].Server, QStringLiteral("whois.iana.org"));
        QCOMPARE(hops[0].End, TWhoIsHop::heDeadline);
        QCOMPARE(servers["whois.iana.org"].Connections(), 1); // only the first query's
    }
}

// A silent server ends the hop when the query's time is up, not after the
// longer per-wait limit.
void tst_whoischain::deadlineBoundsAHop()
{
    TServers servers;
    servers.Add("whois.denic.de", {TServerStep::Read(), TServerStep::Silence()});
    TWhoIsChain chain = chainFor(servers, 60000);
    TCancelToken stop;
    const QList<TWhoIsHop> hops =
        chain.Run(QStringLiteral("example.de"), stop, TClock::now() + std::chrono::milliseconds(300));
    QCOMPARE(hops.size(), 1);
    QCOMPARE(hops[0].End, TWhoIsHop::heDeadline);
}

void tst_whoischain::usesTheConfiguredComponentsSettings()
{
    TServers servers;
    AddTheInternet(servers);
    TPXWhoIs configured;
    configured.SetServerList({QStringLiteral("org=whois.pir.org"), QStringLiteral("*=whois.iana.org")});
    configured.SetTimeout(1234);
    TWhoIsChain chain;
    chain.CopySettings(configured);
    chain.SetAddressMap(servers.Map());
    TCancelToken stop;
    QCOMPARE(ServersOf(chain.Run(QStringLiteral("example.org"), stop, NoDeadline)), QStringList{"whois.pir.org"});
    QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("example.org"), configured.ServerList()),
             QStringLiteral("whois.pir.org, then RDAP if port 43 fails"));
}

// The page runs its chain on a worker while the GUI thread reads the
// remembered servers for its server line.
void tst_whoischain::chainsRunOnWorkerThreadsSideBySide()
{
    TServers servers;
    AddTheInternet(servers);
    const auto run = [&](const QString &query, QList<TWhoIsHop> &hops, std::thread::id &askedFrom) {
        TWhoIsChain chain = chainFor(servers);
        TCancelToken stop;
        hops = chain.Run(query, stop, TClock::now() + std::chrono::seconds(20),
                         [&](const QString &, const QString &) { askedFrom = std::this_thread::get_id(); });
    };
    QList<TWhoIsHop> org, com;
    std::thread::id orgThread, comThread;
    std::thread first(run, QStringLiteral("example.org"), std::ref(org), std::ref(orgThread));
    std::thread second(run, QStringLiteral("example.com"), std::ref(com), std::ref(comThread));
    for (int i = 0; i < 100; ++i)
        TWhoIsChain::FirstServerText(QStringLiteral("example.org"), TPXWhoIs::BuiltInServerList());
    first.join();
    second.join();

    QCOMPARE(ServersOf(org), (QStringList{"whois.iana.org", "whois.pir.org"}));
    QCOMPARE(ServersOf(com), (QStringList{"whois.iana.org", "whois.verisign-grs.com", "whois.registrar.example"}));
    QVERIFY(orgThread != std::this_thread::get_id() && comThread != std::this_thread::get_id());
    QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("example.com"), TPXWhoIs::BuiltInServerList()),
             QStringLiteral("whois.verisign-grs.com, then RDAP if port 43 fails"));
}

void tst_whoischain::rdapWherePort43Fails_data()
{
    QTest::addColumn<bool>("registryRefuses");  // else IANA names no port-43 server
    QTest::addColumn<int>("rdapStatus");
    QTest::addColumn<QStringList>("hops");       // protocol and end of each hop
    QTest::addColumn<QStringList>("memoHas");    // lines the memo must show

    QTest::newRow("port 43 refused, then RDAP answers")
        << true << 200 << QStringList{"WHOIS done", "WHOIS failed", "RDAP done", "RDAP done"}
        << QStringList{"[WHOIS whois.nic.test]", "Domain Name: XN--BCHER-KVA.EXAMPLE"};
    QTest::newRow("IANA names no port-43 server, so RDAP is asked")
        << false << 200 << QStringList{"WHOIS done", "RDAP done", "RDAP done"}
        << QStringList{"[WHOIS whois.iana.org]", "Domain Name: XN--BCHER-KVA.EXAMPLE"};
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
    rdap.Route(QStringLiteral("/dns.json"),
               TRdapRoute::Json(R"({"version":"1.0","services":[[["test"],[")" + rdap.Base().toLatin1() + R"("]]]})"));
    const QString path = QStringLiteral("/domain/example.test");
    const QString registrarPath = QStringLiteral("/registrar/domain/XN--BCHER-KVA.EXAMPLE");
    if (rdapStatus == 200) {
        QByteArray registry = TRdapServer::TestFile(QStringLiteral("domain.json"));
        registry.replace("https://rdap.registrar.example/", rdap.Url(QStringLiteral("/registrar/")).toString().toLatin1());
        rdap.Route(path, TRdapRoute::Json(registry));
        rdap.Route(registrarPath, TRdapRoute::Json(R"({"objectClassName":"domain","ldhName":"XN--BCHER-KVA.EXAMPLE"})"));
    } else
        rdap.Route(path, TRdapRoute::Error(rdapStatus));
    TRdapBootstrap::SetLiveUrl(rdap.Url(QStringLiteral("/dns.json")));
    TRdapBootstrap::ForgetLive();

    TServers servers;
    servers.Add("whois.iana.org", registryRefuses ? QByteArray("domain:       TEST\n\nwhois:        whois.nic.test\n")
                                                  : QByteArray("domain:       TEST\n\nremarks:      RDAP only\n"));
    servers.Refuse("whois.nic.test");
    TWhoIsChain chain = chainFor(servers);
    chain.SetRdapFallback(true);
    chain.SetRdapTestAccess(TRdapServer::TestCa(), false);
    TCancelToken stop;
    QStringList asked;
    const QList<TWhoIsHop> result = chain.Run(QStringLiteral("example.test"), stop, TClock::now() + std::chrono::seconds(20),
                                              [&](const QString &protocol, const QString &) { asked << protocol; });

    static const char *const ends[] = {"done", "failed", "stopped", "deadline", "cut", "refused"};
    QStringList shape;
    for (const TWhoIsHop &hop : result)
        shape << hop.Protocol + u' ' + QLatin1String(ends[hop.End]);
    QCOMPARE(shape, hops);
    QCOMPARE(asked.last(), QStringLiteral("RDAP"));
    const TWhoIsHop &last = result.last();
    QCOMPARE(last.Server, rdap.Url(rdapStatus == 200 ? registrarPath : path).toString());
    QVERIFY(rdap.Requests().contains(QStringLiteral("GET ") + path));
    const QStringList memo = WhoIsReply::MemoText(result).split(u'\n');
    QVERIFY(memo.contains(QStringLiteral("[RDAP ") + last.Server + u']'));
    for (const QString &line : memoHas)
        QVERIFY2(memo.contains(line), qPrintable(memo.join(u'\n')));
    if (rdapStatus == 404)
        QVERIFY2(last.Error.contains(QStringLiteral("no record for example.test")), qPrintable(last.Error));
    TRdapBootstrap::ForgetLive();
}

// The deadline ends the exchange then and there: with a silent server and a
// minute's time-out, the query is over long before the time-out could end it.
void tst_whoischain::deadlineEndsTheExchangeItself()
{
    TServers servers;
    servers.Add("whois.denic.de", {TServerStep::Read(), TServerStep::Silence()});
    TWhoIsChain chain = chainFor(servers, 60000);
    TWhoIsQuery query;
    QSignalSpy finished(&query, &TWhoIsQuery::Finished);
    query.Start(chain.Job(), TQueryText::Parse(QStringLiteral("example.de")), 300);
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
    QTest::newRow("internal name on another port")
        << QByteArray("ReferralServer: whois://redis.internal.test:6379") << "redis.internal.test:6379"
        << "it names port 6379, not 43";
    QTest::newRow("registrar server as an address")
        << QByteArray("Registrar WHOIS Server: 127.0.0.7") << "127.0.0.7" << "it names an address, not a host name";
    QTest::newRow("name of 263 characters")
        << "Registrar WHOIS Server: " + QByteArray(63, 'a') + '.' + QByteArray(63, 'b') + '.' + QByteArray(63, 'c') + '.'
               + QByteArray(63, 'd') + ".example"
        << QString(63, u'a') + u'.' + QString(63, u'b') + u'.' + QString(63, u'c') + u'.' + QString(63, u'd') + ".example"
        << "the host name is longer than 253 characters";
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

    TLoopbackServer trap({TServerStep::Read(), TServerStep::Write("+OK\r\n")});
    const QByteArray trapPort = QByteArray::number(trap.Port());
    refused.replace(QLatin1String("TRAP"), QString::fromLatin1(trapPort));
    TServers servers;
    servers.Add("whois.iana.org", "refer: whois.nic.example\n");
    servers.Add("whois.nic.example", "Domain Name: example.example\n" + referral.replace("TRAP", trapPort) + "\n");
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("example.example"), stop, NoDeadline);

    QCOMPARE(ServersOf(hops), (QStringList{"whois.iana.org", "whois.nic.example", refused}));
    QCOMPARE(hops[1].End, TWhoIsHop::heDone);
    QCOMPARE(hops[2].End, TWhoIsHop::heRefused);
    QCOMPARE(hops[2].Error, reason);
    QCOMPARE(trap.Connections(), 0);
    QVERIFY(WhoIsReply::MemoText(hops).endsWith(QStringLiteral("[referral to %1 not followed: %2]").arg(refused, reason)));
}

// What IANA names is remembered only when it may be asked.
void tst_whoischain::refusedIanaReferralIsNotRemembered()
{
    TServers servers;
    servers.Add("whois.iana.org", "domain: EXAMPLE\nrefer: 127.0.0.1\n");
    TWhoIsChain chain = chainFor(servers);
    TCancelToken stop;
    const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("a.example"), stop, NoDeadline);
    QCOMPARE(ServersOf(hops), (QStringList{"whois.iana.org", "127.0.0.1"}));
    QCOMPARE(hops.last().End, TWhoIsHop::heRefused);
    QCOMPARE(TWhoIsChain::FirstServerText(QStringLiteral("b.example"), TPXWhoIs::BuiltInServerList()),
             QStringLiteral("whois.iana.org, then the server it names"));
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
    for (const QString &text : {QStringLiteral("example.org\r\nexample.xyz"), QStringLiteral("example.org\nexample.de"),
                                QStringLiteral("example.org\u2028example.io")})
        QVERIFY(chain.Run(text, stop, NoDeadline).isEmpty());
    QCOMPARE(servers["whois.iana.org"].Connections(), 0);
    QVERIFY(TWhoIsChain::FirstServerText(QStringLiteral("example.xyz"), TPXWhoIs::BuiltInServerList())
                .startsWith(QStringLiteral("whois.iana.org, then the server it names")));
}

QTEST_GUILESS_MAIN(tst_whoischain)
#include "tst_whoischain.moc"
