#pragma once

// The probe each timed program carries: once `window` has painted for the
// first time and the rest of that paint (its children, the flush) has run,
// it prints the monotonic clock in nanoseconds and the peak resident memory
// in KiB, and ends the process at once, so that no tear-down is counted.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

class QuitAfterFirstPaint : public QObject
{
public:
    explicit QuitAfterFirstPaint(QWidget *window) { window->installEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !FReported) {
            FReported = true;
            QTimer::singleShot(0, qApp, &report);
        }
        return false;
    }

private:
    static void report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("%lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, peakRssKiB());
        std::fflush(stdout);
        _exit(0);
    }

    static long peakRssKiB()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        return -1;
    }

    bool FReported = false;
};
