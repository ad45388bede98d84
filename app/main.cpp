#include "app/Main.h"

#include "platform/fonts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Quillon"));
    RegisterFontSubstitutes();
    TfrmMain frmMain;
    frmMain.show();
    return application.exec();
}
