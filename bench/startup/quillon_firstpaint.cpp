// The program's own start-up, ending at the first paint of its window.
#include "app/Main.h"
#include "firstpaint.h"
#include "platform/fonts.h"

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    RegisterFontSubstitutes();
    TfrmMain frmMain;
    QuitAfterFirstPaint quit(&frmMain);
    frmMain.show();
    return application.exec();
}
