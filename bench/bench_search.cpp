// One keystroke of each search on the domain list (text change to selection),
// and painting the visible rows of the domain page.
#include "app/Main.h"
#include "benchform.h"
#include "qtbenchmarkmain.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

void typeAlternately(benchmark::State &state, QLineEdit *edit, const QString &a, const QString &b)
{
    bool flip = false;
    for (auto _ : state) {
        edit->setText(flip ? a : b);
        flip = !flip;
    }
}

void BM_CodeSearchKeystroke(benchmark::State &state)
{
    // "ZW" is the last row, so each change scans the whole list.
    typeAlternately(state, BenchForm().edCode, QStringLiteral("ZW"), QStringLiteral("ZA"));
}
BENCHMARK(BM_CodeSearchKeystroke)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_NameSearchKeystroke(benchmark::State &state)
{
    typeAlternately(state, BenchForm().edName, QStringLiteral("ZIMBABWE"), QStringLiteral("ZAMBIA"));
}
BENCHMARK(BM_NameSearchKeystroke)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PaintVisibleDomainRows(benchmark::State &state)
{
    QWidget *viewport = BenchForm().lbDomain->viewport();
    QImage image(viewport->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        viewport->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PaintVisibleDomainRows)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
