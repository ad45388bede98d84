// The yardstick: a one-window Qt program of the same size, ending at the first
// paint of its window.
#include "firstpaint.h"

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(549, 339);
    QuitAfterFirstPaint quit(&window);
    window.show();
    return application.exec();
}
