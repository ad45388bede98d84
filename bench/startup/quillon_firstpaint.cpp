// The program's own start-up, ending at the first paint of its window.
#include "app/Main.h"
#include "firstpaint.h"
#include "app/Startup.h"

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    PrepareApplication();
    TfrmMain frmMain;
    QuitAfterFirstPaint quit(&frmMain);
    frmMain.show();
    return application.exec();
}
