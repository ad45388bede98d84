#include "outlookfixture.h"
#include "qtbenchmarkmain.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace outlookfixture;

namespace {

struct TMainBar {
    std::unique_ptr<TImageList> images = MainImages();
    TPXOutlookbar bar;
    TMainBar()
    {
        SetUpMainBar(bar, images.get());
        bar.show();
        QCoreApplication::processEvents();
        bar.repaint();
    }
};

// One full paint of the main window's bar: buffer, frames, headers, icons, copy.
void BM_FullPaint(benchmark::State &state)
{
    TMainBar main;
    const int before = main.bar.PaintCount();
    for (auto _ : state)
        main.bar.repaint();
    state.counters["paints"] = benchmark::Counter(main.bar.PaintCount() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullPaint);

// The same with the second button open, its fifteen icons and the down arrow.
void BM_FullPaintCountries(benchmark::State &state)
{
    TMainBar main;
    main.bar.SetSelectedButton(1);
    main.bar.repaint();
    for (auto _ : state)
        main.bar.repaint();
}
BENCHMARK(BM_FullPaintCountries);

// Mouse moves inside one caption: the hit does not change, so nothing is painted.
void BM_MoveThatChangesNothing(benchmark::State &state)
{
    TMainBar main;
    const QPoint p = Centre(main.bar.Buttons(0)->Items(1)->TextRect());
    MoveMouse(&main.bar, p);
    const int before = main.bar.PaintCount();
    int dx = 0;
    for (auto _ : state) {
        MoveMouse(&main.bar, p + QPoint(dx, 0));
        dx = 1 - dx;
    }
    const int painted = main.bar.PaintCount() - before;
    state.counters["paints"] = painted;
    if (painted != 0)
        state.SkipWithError("a move that changes nothing painted the bar");
}
BENCHMARK(BM_MoveThatChangesNothing);

// The main bar's stored form written: every published property, then "List".
void BM_WriteStoredForm(benchmark::State &state)
{
    TMainBar main;
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteComponent(main.bar));
}
BENCHMARK(BM_WriteStoredForm);

// The same stored form read into a new bar: scanning, properties, buttons and icons.
void BM_ReadStoredForm(benchmark::State &state)
{
    TMainBar main;
    const QString text = WriteComponent(main.bar);
    for (auto _ : state) {
        TPXOutlookbar bar;
        ReadComponent(text, bar);
        benchmark::DoNotOptimize(bar.ButtonCount());
    }
}
BENCHMARK(BM_ReadStoredForm);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
