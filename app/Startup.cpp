#include "app/Startup.h"

#include "components/OutLookAccessible.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QThreadPool>

void PrepareApplication()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Quillon"));
    RegisterFontSubstitutes();
    InstallOutLookAccessible();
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
