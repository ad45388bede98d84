// A name lookup that never ends, on either path (port 43 and RDAP): Stop ends
// the query at once, the worker thread goes, and the program still exits
// with the lookups hanging. This program's own exit is part of the test:
// the lookups are never released while everything holds, so anything that
// waited for them at exit would run into the test's time limit.
#include "components/PXWhoIs.h"
#include "components/QueryText.h"
#include "query/RdapClient.h"
#include "query/WhoIsQuery.h"
#include "platform/cancel.h"
#include "platform/resolver.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <netdb.h>

namespace {

// Never destroyed: the lookups still wait on them while the program ends.
std::mutex &Mutex = *new std::mutex;
std::condition_variable &Released = *new std::condition_variable;
bool Release = false;
std::atomic<int> Entered{0};

// A DNS server that never answers.
int NeverAnswers(const char *, const char *, const addrinfo *, addrinfo **)
{
    ++Entered;
    std::unique_lock<std::mutex> lock(Mutex);
    Released.wait(lock, [] { return Release; });
    return EAI_AGAIN;
}

TWhoIsJob RdapJob()
{
    return [](const TQueryText &, TCancelToken &Stop, std::chrono::steady_clock::time_point Deadline,
              const TWhoIsAsking &, const TWhoIsHopDone &) {
        TRdapClient Client;
        return QList<TWhoIsHop>{Client.Fetch(QUrl(QStringLiteral("https://rdap.hang.example/domain/example.example")),
                                             Stop, Deadline)};
    };
}

TWhoIsJob WhoisJob()
{
    TPXWhoIs Settings;
    Settings.SetHost(QStringLiteral("whois.hang.example"));
    Settings.SetPort(43);
    Settings.SetTimeout(0);
    return OneExchangeJob(Settings);
}

} // namespace

class tst_lookuphang : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TResolver::SetLookupFunction(&NeverAnswers); }
    void stopEndsAHangingLookup_data();
    void stopEndsAHangingLookup();
};

// Only a failed check lets the lookups go, before the query is destroyed,
// so that a worker stuck in one cannot hang the rest of the run.
struct TReleaseOnFailure
{
    ~TReleaseOnFailure()
    {
        if (!QTest::currentTestFailed())
            return;
        const std::lock_guard<std::mutex> lock(Mutex);
        Release = true;
        Released.notify_all();
    }
};

void tst_lookuphang::stopEndsAHangingLookup_data()
{
    QTest::addColumn<bool>("rdap");
    QTest::newRow("port 43") << false;
    QTest::newRow("RDAP") << true;
}

void tst_lookuphang::stopEndsAHangingLookup()
{
    QFETCH(bool, rdap);
    const int before = Entered;
    auto query = std::make_unique<TWhoIsQuery>();
    const TReleaseOnFailure release;
    QSignalSpy finished(query.get(), &TWhoIsQuery::Finished);
    query->Start(rdap ? RdapJob() : WhoisJob(), TQueryText::Parse(QStringLiteral("example.example")), 0);
    QTRY_COMPARE(Entered.load(), before + 1);
    query->Stop();
    QVERIFY(finished.wait(5000));
    const auto hops = finished.first().first().value<QList<TWhoIsHop>>();
    QCOMPARE(hops.size(), 1);
    QCOMPARE(hops[0].End, TWhoIsHop::heStopped);
    QVERIFY(!query->Running());
    query.reset();
}

QTEST_GUILESS_MAIN(tst_lookuphang)
#include "tst_lookuphang.moc"
