// RDAP: rendering a 64 KiB answer to memo text; one loopback HTTPS request
// through the client (redirect checks, cap, Stop, rendering) against a plain
// QNetworkAccessManager GET of the same URL, in turns; and the time
// from Stop to the end of a request that waits on a silent server.

#include "query/RdapClient.h"
#include "query/RdapText.h"
#include "platform/cancel.h"
#include "tests/rdapserver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

// The test record with its entities, name servers and notices repeated until
// the answer is 64 KiB.
QByteArray Answer64KiB()
{
    QJsonObject Record = QJsonDocument::fromJson(TRdapServer::TestFile(QStringLiteral("domain.json"))).object();
    const QJsonArray Entities = Record.value(QLatin1String("entities")).toArray();
    const QJsonArray Servers = Record.value(QLatin1String("nameservers")).toArray();
    const QJsonArray Notices = Record.value(QLatin1String("notices")).toArray();
    QJsonArray MoreEntities = Entities, MoreServers = Servers, MoreNotices = Notices;
    QByteArray Json;
    while ((Json = QJsonDocument(Record).toJson()).size() < 64 * 1024) {
        for (const QJsonValue &V : Entities) MoreEntities.append(V);
        for (const QJsonValue &V : Servers) MoreServers.append(V);
        for (const QJsonValue &V : Notices) MoreNotices.append(V);
        Record.insert(QLatin1String("entities"), MoreEntities);
        Record.insert(QLatin1String("nameservers"), MoreServers);
        Record.insert(QLatin1String("notices"), MoreNotices);
    }
    return Json;
}

void BM_RenderRdap64KiB(benchmark::State &State)
{
    const QByteArray Json = Answer64KiB();
    for (auto _ : State) {
        const QString Memo = TRdapText(Json).Lines().join(QLatin1Char('\n'));
        benchmark::DoNotOptimize(Memo.constData());
    }
    State.SetBytesProcessed(State.iterations() * Json.size());
}

TRdapServer &Server()
{
    static TRdapServer S;
    static const bool Routed = [] {
        S.Route(QStringLiteral("/domain/example.com"), TRdapRoute::Json(TRdapServer::TestFile(QStringLiteral("domain.json"))));
        S.Route(QStringLiteral("/domain/silent.com"), TRdapRoute::Silence());
        return true;
    }();
    (void)Routed;
    return S;
}

QByteArray PlainGet(QNetworkAccessManager &Manager, const QNetworkRequest &Request)
{
    std::unique_ptr<QNetworkReply> Reply(Manager.get(Request));
    QEventLoop Loop;
    QObject::connect(Reply.get(), &QNetworkReply::finished, &Loop, &QEventLoop::quit);
    if (!Reply->isFinished())
        Loop.exec();
    return Reply->error() == QNetworkReply::NoError ? Reply->readAll() : QByteArray();
}

// The client and a plain GET take turns on the same URL, so that both see the
// same load on a shared machine; the counters give each one's mean time and
// their ratio.
void BM_RdapFetchVsPlainGet(benchmark::State &State)
{
    const QUrl Url = Server().Url(QStringLiteral("/domain/example.com"));
    TRdapClient Client;
    Client.SetExtraCaCertificates(TRdapServer::TestCa());
    TCancelToken Stop;
    QNetworkAccessManager Manager;
    QNetworkRequest Request(Url);
    QSslConfiguration Tls = QSslConfiguration::defaultConfiguration();
    Tls.addCaCertificates(QSslCertificate::fromData(TRdapServer::TestCa()));
    Request.setSslConfiguration(Tls);
    TClock::duration Ours{}, Plain{};
    for (auto _ : State) {
        auto Start = TClock::now();
        const TWhoIsHop Hop = Client.Fetch(Url, Stop, TClock::now() + std::chrono::seconds(10));
        Ours += TClock::now() - Start;
        Start = TClock::now();
        const QByteArray Body = PlainGet(Manager, Request);
        Plain += TClock::now() - Start;
        if (Hop.End != TWhoIsHop::heDone || Body.isEmpty())
            State.SkipWithError("a request failed");
        benchmark::DoNotOptimize(Hop.Reply.constData());
    }
    const double N = double(State.iterations());
    State.counters["rdap_us"] = std::chrono::duration<double, std::micro>(Ours).count() / N;
    State.counters["plain_us"] = std::chrono::duration<double, std::micro>(Plain).count() / N;
    State.counters["ratio"] = Plain.count() > 0 ? double(Ours.count()) / double(Plain.count()) : 0;
}

// From Cancel() on this thread to the worker's return from Fetch.
void BM_RdapStopLatency(benchmark::State &State)
{
    const QUrl Url = Server().Url(QStringLiteral("/domain/silent.com"));
    for (auto _ : State) {
        TCancelToken Stop;
        std::mutex Mutex;
        std::condition_variable Changed;
        bool Done = false;
        const int Asked = Server().Requests().size();
        std::thread Worker([&] {
            TRdapClient Client;
            Client.SetExtraCaCertificates(TRdapServer::TestCa());
            Client.Fetch(Url, Stop, TClock::now() + std::chrono::seconds(10));
            std::lock_guard<std::mutex> Lock(Mutex);
            Done = true;
            Changed.notify_one();
        });
        while (Server().Requests().size() == Asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto Start = TClock::now();
        Stop.Cancel();
        {
            std::unique_lock<std::mutex> Lock(Mutex);
            Changed.wait(Lock, [&] { return Done; });
        }
        State.SetIterationTime(std::chrono::duration<double>(TClock::now() - Start).count());
        Worker.join();
    }
}

BENCHMARK(BM_RenderRdap64KiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RdapFetchVsPlainGet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RdapStopLatency)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
