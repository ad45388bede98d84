#include "app/Startup.h"

#include "components/OutLookAccessible.h"
#include "platform/fonts.h"

#include <QApplication>

void PrepareApplication()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Quillon"));
    RegisterFontSubstitutes();
    InstallOutLookAccessible();
    QApplication::setFont(FormFont());
}

QFont FormFont(bool bold)
{
    return StoredFont(QStringLiteral("MS Sans Serif"), -11, bold);
}
