// The line of today: a selection change on the domain list and on a
// subdivision list (selection to line), the first reading of iso-codes that
// the first line pays, and the first show of the page of top-level domains.
// They read the installed iso-codes.
#include "app/Main.h"
#include "app/TldPage.h"
#include "app/TodayLine.h"
#include "data/isocodes.h"
#include "data/today.h"
#include "benchform.h"
#include "qtbenchmarkmain.h"

#include <QApplication>
#include <QStackedWidget>

#include <benchmark/benchmark.h>

namespace {

// Two rows in turn, so that every iteration changes the selection.
void selectAlternately(benchmark::State &state, TListBox *list, int a, int b)
{
    bool flip = false;
    for (auto _ : state) {
        list->SetItemIndex(flip ? a : b);
        flip = !flip;
    }
}

void BM_DomainLineOnSelectionChange(benchmark::State &state)
{
    TListBox *list = BenchForm().lbDomain;
    list->SetItemIndex(0);
    // A renamed country and a removed code.
    selectAlternately(state, list, int(list->Items().indexOf(QStringLiteral("132MK   Macedonia"))),
                      int(list->Items().indexOf(QStringLiteral("198YU   Yugoslavia"))));
}
BENCHMARK(BM_DomainLineOnSelectionChange)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SubdivisionLineOnSelectionChange(benchmark::State &state)
{
    // England: the longest list of ISO subdivisions to match a name against.
    TListBox *list = BenchForm().lbEngland();
    list->SetItemIndex(0);
    selectAlternately(state, list, int(list->Items().indexOf(QStringLiteral("        Kent"))),
                      int(list->Items().indexOf(QStringLiteral("        Wiltshire"))));
}
BENCHMARK(BM_SubdivisionLineOnSelectionChange)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// What the first line after start-up pays once: reading iso-codes' countries
// and withdrawn codes, and, for a subdivision line, the subdivisions.
void BM_FirstReadOfIsoCodes(benchmark::State &state)
{
    const bool subdivisions = state.range(0) != 0;
    for (auto _ : state) {
        TIsoCodes::SetShareRoot(TIsoCodes::ShareRoot());
        benchmark::DoNotOptimize(subdivisions ? Today::SubdivisionLine(12, u"        Picardie")
                                              : Today::DomainLine(u"132MK   Macedonia"));
    }
}
BENCHMARK(BM_FirstReadOfIsoCodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A fresh page each time, shown and painted for the first time.
void BM_TldPageFirstShow(benchmark::State &state)
{
    Today::DomainLine(u"132MK   Macedonia"); // iso-codes read already, as after any line
    QWidget host;
    host.resize(446, 300);
    host.show();
    for (auto _ : state) {
        TTldPage page(&host);
        page.resize(host.size());
        page.show();
        page.List();
        QImage image(page.size(), QImage::Format_RGB32);
        page.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_TldPageFirstShow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
