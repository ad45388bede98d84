#include "app/Startup.h"

#include "components/OutLookAccessible.h"
#include "platform/fonts.h"
#include "platform/messageboxwindow.h"

#include <QApplication>
#include <QThreadPool>

#include <malloc.h>

// One allocation arena for every thread. A thread that allocates would
// otherwise get an arena of its own, with pages of its own; the font set-up
// thread's arena alone would hold about 100 KiB at start. None of the
// program's threads (that one, the display's event reader, the query worker)
// allocates much, and at most one of them is busy beside the window.
void PrepareProcess()
{
    mallopt(M_ARENA_MAX, 1);
}

void PrepareApplication()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Quillon"));
    RegisterFontSubstitutes();
    InstallOutLookAccessible();
    InstallWindowMessageBox();
    QApplication::setFont(FormFont());
    // The raster engine hands fills of more than some hundred lines, such as
    // a scroll bar's gradient, out to the global pool in parts, and would start
    // a thread for each part, with its stack and heap, for the first paint.
    // One thread does them as fast for a window of this size; the program's
    // own workers are threads of their own.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

QFont FormFont(bool bold)
{
    return StoredFont(QStringLiteral("MS Sans Serif"), -11, bold);
}
