// The terminal mode: the WhoIs page's query against the loopback WHOIS world,
// its output as text and as JSON, and its exit statuses.
#include "query/Terminal.h"
#include "query/WhoIsChain.h"
#include "platform/cancel.h"
#include "whoisworld.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QtTest>

#include <thread>

namespace {

struct TRun
{
    // Stays -1 until RunTerminalQuery returns its exit status.
    int Status = -1;
    QString Out;
    QString Err;
};

// Runs one query as the command line would and returns the status with both output streams as
// strings. The chain is built anew on each call, so settings never carry over from one run to the
// next; a null stop means the run can't be interrupted.
TRun Run(const TServers &servers, const QString &query, bool json, TCancelToken *stop = nullptr)
{
    TWhoIsChain chain;
    chain.SetPort(43);
    chain.SetTimeout(5000);
    // The map leads the chain's server names to the scripted servers, so the names asked below can
    // be the real ones.
    chain.SetAddressMap(servers.Map());
    // With the RDAP fallback off, the outcome rests on the WHOIS exchange alone.
    chain.SetRdapFallback(false);
    TRun run;
    QTextStream out(&run.Out);
    QTextStream err(&run.Err);
    TCancelToken own;
    run.Status = Terminal::RunTerminalQuery(query, json, chain, 20000, out, err, stop ? *stop : own);
    // The streams buffer what they write into run's strings. Flushing here puts the text in place
    // before run is returned, rather than leaving it to the streams' destructors.
    out.flush();
    err.flush();
    return run;
}

} // namespace

class tst_terminal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. The remembered TLD servers
    // are static, shared by all chains, so without this one row could start from what an earlier
    // row learned.
    void init() { TWhoIsChain::ForgetTldServers(); }
    void summaryThenHops();
    void json();
    void exitStatuses_data();
    void exitStatuses();
    void stopEndsAtOnce();
};

void tst_terminal::summaryThenHops()
{
    TServers servers;
    AddTheInternet(servers);
    const TRun run = Run(servers, "example.com", false);
    QCOMPARE(run.Status, Terminal::Answered);
    QVERIFY(run.Err.isEmpty());
    const QStringList lines = run.Out.split(u'\n');
    QCOMPARE(lines.first(), "Domain: example.com, registered");
    QVERIFY(lines.contains("Name servers: ns1.example.net"));
    QVERIFY(lines.contains("Registrant: Example Inc."));
    // Every hop follows under its header, in the order asked.
    const qsizetype registry = run.Out.indexOf("\n[WHOIS whois.verisign-grs.com");
    // indexOf gives -1 for a missing header, and the two comparisons below catch that as well: a
    // missing registry fails the first, a missing registrar fails the second.
    const qsizetype registrar = run.Out.indexOf("\n[WHOIS whois.registrar.example");
    QVERIFY(registry > run.Out.indexOf("Name servers:"));
    QVERIFY(registry < registrar);
    QVERIFY(run.Out.contains("Registrant Organization: Example Inc."));
}

void tst_terminal::json()
{
    TServers servers;
    AddTheInternet(servers);
    // The trailing dot is deliberate: the query must come back in the JSON as example.com, without
    // it.
    const TRun run = Run(servers, "example.com.", true);
    QCOMPARE(run.Status, Terminal::Answered);
    QVERIFY(run.Out.endsWith(u'\n'));
    QCOMPARE(run.Out.count(u'\n'), 1); // one object on one line
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(run.Out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o.value("query").toString(), "example.com");
    QCOMPARE(o.value("kind").toString(), "domain");
    QCOMPARE(o.value("found").toBool(), true);
    QCOMPARE(o.value("name_servers").toArray(), QJsonArray{"ns1.example.net"});
    QCOMPARE(o.value("registrant_organization").toString(), "Example Inc.");
    QCOMPARE(o.value("servers").toArray(),
             (QJsonArray{"whois.verisign-grs.com", "whois.registrar.example"}));
    // The key itself must be absent; contains would still be true for a key holding null.
    QVERIFY(!o.contains("expires"));

    // The same servers answer an address query. Its range and CIDR must describe one block: a /24
    // leaves 8 bits, so 256 addresses, from .0 to .255.
    const TRun address = Run(servers, "192.0.2.1", true);
    const QJsonObject a = QJsonDocument::fromJson(address.Out.toUtf8()).object();
    QCOMPARE(a.value("kind").toString(), "address");
    QCOMPARE(a.value("range").toString(), "192.0.2.0 - 192.0.2.255");
    QCOMPARE(a.value("cidr").toString(), "192.0.2.0/24");
    QCOMPARE(a.value("registry").toString(), "RIPE NCC");
}

// Each row gives the reply of whois.denic.de, or has it refuse the connection, and the exit status
// expected. An err of "" demands an empty error stream; otherwise err is the start of the message.
void tst_terminal::exitStatuses_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("denic");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    QTest::newRow("answer") << "example.de" << QByteArray("Domain: example.de\nStatus: connect\n") << false
                            << Terminal::Answered << "";
    QTest::newRow("no such domain") << "nosuchdomain-4711.de" << QByteArray("Domain: nosuchdomain-4711.de\nStatus: free\n")
                                    << false << Terminal::NoSuchObject << "";
    // A reply does arrive here, but its text is a refusal, so the status must be Failed and not
    // NoSuchObject.
    QTest::newRow("rate limit") << "example.de" << QByteArray("55000000002 Connection refused; access control limit reached\n")
                                << false << Terminal::Failed << "quillon: the server refused: rate limit\n";
    // Only the prefix is given, as the wording of a connection error isn't fixed by this test.
    QTest::newRow("refused") << "example.de" << QByteArray() << true << Terminal::Failed << "quillon: ";
    QTest::newRow("not a query") << "exa mple.de" << QByteArray() << false << Terminal::Failed << "quillon: ";
}

void tst_terminal::exitStatuses()
{
    QFETCH(QString, query);
    QFETCH(QByteArray, denic);
    QFETCH(bool, refuse);
    QFETCH(int, status);
    QFETCH(QString, err);
    TServers servers;
    servers.Add("whois.iana.org", Answering(IanaAnswer));
    if (refuse)
        servers.Refuse("whois.denic.de");
    else
        servers.Add("whois.denic.de", denic);
    const TRun run = Run(servers, query, false);
    QCOMPARE(run.Status, status);
    if (err.isEmpty())
        QVERIFY2(run.Err.isEmpty(), qPrintable(run.Err));
    else
        QVERIFY2(run.Err.startsWith(err) && run.Err.size() > 10, qPrintable(run.Err));
}

// A stop (Ctrl+C) while a server holds the connection ends the query at once.
void tst_terminal::stopEndsAtOnce()
{
    TServers servers;
    servers.Add("whois.iana.org", Answering(IanaAnswer));
    // This server reads the query and then says nothing, which keeps the client waiting until the
    // stop comes.
    servers.Add("whois.denic.de", TServerScript{TServerStep::Read(), TServerStep::Silence()});
    TCancelToken stop;
    // The second thread cancels only after the server has received something, so the stop falls in
    // the middle of the exchange and not before the connection. It holds servers and stop by
    // reference, so both must outlive it.
    std::thread interrupt([&servers, &stop] {
        servers["whois.denic.de"].WaitForReceived(0, 1, 10000);
        stop.Cancel();
    });
    const auto started = std::chrono::steady_clock::now();
    const TRun run = Run(servers, "example.de", false, &stop);
    // The join comes before any check: a failing QCOMPARE returns from the function, and
    // destroying a thread that is still joinable terminates the program.
    interrupt.join();
    QCOMPARE(run.Status, Terminal::Interrupted);
    // A stopped query prints nothing to the output stream, not even a partial answer.
    QVERIFY(run.Out.isEmpty());
    QCOMPARE(run.Err, "quillon: query stopped\n");
    // Well before the server's five-second time limit.
    QVERIFY(std::chrono::steady_clock::now() - started < std::chrono::seconds(4));
}

// The guiless main creates a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(tst_terminal)
#include "tst_terminal.moc"
