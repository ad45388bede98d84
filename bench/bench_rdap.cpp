// RDAP: rendering a 64 KiB answer to memo text; one loopback HTTPS request
// through the client (redirect checks, cap, Stop, rendering) against a plain
// QNetworkAccessManager GET of the same URL in the same run; and the time
// from Stop to the end of a request that waits on a silent server.

#include "app/RdapClient.h"
#include "app/RdapText.h"
#include "platform/cancel.h"
#include "ratioreporter.h"
#include "tests/rdapserver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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

void BM_RdapClientFetch(benchmark::State &State)
{
    TRdapClient Client;
    Client.SetExtraCaCertificates(TRdapServer::TestCa());
    TCancelToken Stop;
    const QUrl Url = Server().Url(QStringLiteral("/domain/example.com"));
    for (auto _ : State) {
        const TWhoIsHop Hop = Client.Fetch(Url, Stop, TClock::now() + std::chrono::seconds(10));
        if (Hop.End != TWhoIsHop::heDone)
            State.SkipWithError(qPrintable(Hop.Error));
        benchmark::DoNotOptimize(Hop.Reply.constData());
    }
}

void BM_PlainQnamGet(benchmark::State &State)
{
    QNetworkAccessManager Manager;
    QNetworkRequest Request(Server().Url(QStringLiteral("/domain/example.com")));
    QSslConfiguration Tls = QSslConfiguration::defaultConfiguration();
    Tls.addCaCertificates(TRdapServer::TestCa());
    Request.setSslConfiguration(Tls);
    for (auto _ : State) {
        std::unique_ptr<QNetworkReply> Reply(Manager.get(Request));
        QEventLoop Loop;
        QObject::connect(Reply.get(), &QNetworkReply::finished, &Loop, &QEventLoop::quit);
        Loop.exec();
        const QByteArray Body = Reply->readAll();
        if (Reply->error() != QNetworkReply::NoError || Body.isEmpty())
            State.SkipWithError(qPrintable(Reply->errorString()));
        benchmark::DoNotOptimize(Body.constData());
    }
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
BENCHMARK(BM_RdapClientFetch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainQnamGet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RdapStopLatency)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TPairRatioReporter Reporter({TPairRatioReporter::TPair("BM_RdapClientFetch", "BM_PlainQnamGet")});
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    Reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
