// The program's own start-up (as app/main.cpp does it, without the option
// parsing), ending at the first paint of its window.
#include "app/Main.h"
#include "firstpaint.h"
#include "app/Startup.h"
#include "platform/fonts.h"

int main(int argc, char *argv[])
{
    PrepareProcess();
    TFontConfigPreload fonts;
    QApplication application(argc, argv);
    fonts.Wait();
    PrepareApplication();
    TfrmMain frmMain;
    QuitAfterFirstPaint quit(&frmMain);
    frmMain.show();
    return application.exec();
}
