#include "app/Main.h"

#include "platform/fonts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    RegisterFontSubstitutes();
    TfrmMain frmMain;
    frmMain.show();
    return application.exec();
}
