// A click on a bar icon until the new page has been painted: the click, the
// page switch, and the paint of everything it made dirty.
#include "app/Main.h"
#include "components/OutLook.h"
#include "qtbenchmarkmain.h"
#include "testsupport.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTest>

#include <benchmark/benchmark.h>

using testsupport::Centre;

namespace {

void BM_IconClickToPaintedPage(benchmark::State &state)
{
    TfrmMain form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        state.SkipWithError("the window was not exposed");
    TPXOutlookbar *bar = form.PXOutlookbar;
    const QPoint domains = Centre(bar->Buttons(0)->Items(0)->ImageRect());
    const QPoint whoIs = Centre(bar->Buttons(0)->Items(1)->ImageRect());
    bool flip = false;
    for (auto _ : state) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, flip ? domains : whoIs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QApplication::processEvents();
        flip = !flip;
    }
    if (form.pcMode->currentIndex() > 1)
        state.SkipWithError("the clicks did not switch between the first two pages");
}
BENCHMARK(BM_IconClickToPaintedPage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
