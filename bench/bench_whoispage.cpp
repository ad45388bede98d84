// The WhoIs page from the reply to the painted memo, for replies of 1 KiB to
// 4 MiB (median of repetitions), and from Stop to the finished query. Each
// run also reports the process's peak RSS so far (runs go from small to big).
#include "app/Main.h"
#include "app/WhoIsPage.h"
#include "components/PXWhoIs.h"
#include "query/WhoIsChain.h"
#include "platform/textview.h"
#include "qtbenchmarkmain.h"
#include "tests/loopbackserver.h"
#include "tests/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>

namespace {

double PeakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

std::unique_ptr<TfrmMain> WhoIsPage(benchmark::State &state)
{
    auto form = std::make_unique<TfrmMain>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        state.SkipWithError("the window was not exposed");
    form->pcMode->setCurrentIndex(1);
    form->pcModeChange(form->pcMode);
    QApplication::processEvents();
    return form;
}

// The worker has the last byte: the page gets the hop, renders it into the
// memo, and the memo paints.
void BM_ReplyToPaintedMemo(benchmark::State &state)
{
    const auto form = WhoIsPage(state);
    TWhoIsHop hop;
    hop.Server = QStringLiteral("whois.example");
    hop.Reply = testsupport::NumberedLines(int(state.range(0)), "Registrant Street ",
                                           ": 12345 Some long road name, Apt 7\r\n");
    for (auto _ : state) {
        form->WhoIsQueryFinished({hop});
        form->memoWhoIs()->viewport()->repaint();
        state.PauseTiming();
        form->memoWhoIs()->Clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_ReplyToPaintedMemo)
    ->Arg(1 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

// A query of a silent server, stopped: from the click on Stop until the page
// has the query's end.
void BM_StopToFinished(benchmark::State &state)
{
    const auto form = WhoIsPage(state);
    TLoopbackServer server({TServerStep::Read(), TServerStep::Silence()});
    form->PXWhoIs->SetAutoSelectServer(false);
    form->PXWhoIs->SetAddress(server.AddressText());
    form->PXWhoIs->SetPort(server.Port());
    form->edHost->setText(QStringLiteral("example.org"));
    for (auto _ : state) {
        state.PauseTiming();
        const int connection = server.Connections();
        form->btnWhoIsClick(form->btnWhoIs);
        if (!server.WaitForReceived(connection, 13))
            state.SkipWithError("the query did not reach the server");
        state.ResumeTiming();
        form->btnWhoIsClick(form->btnWhoIs);
        while (form->WhoIsQuery()->Running())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_StopToFinished)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

// A query whose first server answers while the second stays silent: from
// the moment the first server hands over its last byte until the memo holding
// that reply has painted, while the query goes on. The goal is 5 ms.
void BM_FirstHopOnScreen(benchmark::State &state)
{
    using TClock = std::chrono::steady_clock;
    const auto form = WhoIsPage(state);
    std::atomic<TClock::rep> lastByte{0};
    const QByteArray reply = "refer:        one.example\n\n" + testsupport::NumberedLines(4 << 10, "remarks: ", "\n");
    // The time is taken as the server starts sending, which counts the
    // sending too.
    TLoopbackServer iana({TServerStep::Read(), TServerStep::Answer([&](const QByteArray &) {
                              lastByte = TClock::now().time_since_epoch().count();
                              return reply;
                          }),
                          TServerStep::Finish()});
    TLoopbackServer silent({TServerStep::Read(), TServerStep::Silence()});
    TWhoIsChain chain;
    chain.SetAddressMap({{QStringLiteral("whois.iana.org"), {iana.AddressText(), iana.Port()}},
                         {QStringLiteral("one.example"), {silent.AddressText(), silent.Port()}}});
    chain.SetRdapFallback(false);
    form->WhoIsPage->WhoIsJob = chain.Job();
    form->edHost->setText(QStringLiteral("example.invalid"));
    TTextView *memo = form->memoWhoIs();
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TWhoIsChain::ForgetTldServers();
        form->btnWhoIsClick(form->btnWhoIs);
        while (memo->LineCount() == 0)
            QApplication::processEvents();
        memo->viewport()->repaint();
        const TClock::time_point painted = TClock::now();
        const double ms =
            std::chrono::duration<double, std::milli>(painted - TClock::time_point(TClock::duration(lastByte.load())))
                .count();
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1e3);
        form->btnWhoIsClick(form->btnWhoIs); // stops the silent hop
        while (form->WhoIsQuery()->Running())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        memo->Clear();
        lastByte = 0;
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_FirstHopOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
