#pragma once

// The main window the benchmarks of its pages drive: made and shown once, on
// first use, inside the benchmarks' application.
#include "app/Main.h"

#include <QApplication>

inline TfrmMain &BenchForm()
{
    static TfrmMain *instance = [] {
        auto *f = new TfrmMain;
        f->show();
        QApplication::processEvents();
        return f;
    }();
    return *instance;
}
