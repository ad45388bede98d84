#include "app/Main.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    PrepareApplication();
    TfrmMain frmMain;
    frmMain.show();
    return application.exec();
}
