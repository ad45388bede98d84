#pragma once

// The main function of a benchmark of widgets: a headless application set up
// as the program sets itself up, then every benchmark of the executable.
#include "app/Startup.h"

#include <QApplication>

#include <benchmark/benchmark.h>

inline int RunBenchmarksInApplication(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    PrepareApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
