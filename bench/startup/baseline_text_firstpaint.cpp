// A second yardstick: a one-window Qt program that shows one line of text, so
// that the figures can tell the cost every text-drawing Qt program pays
// (loading the desktop's font configuration) from the program's own.
#include "firstpaint.h"

#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Quillon"));
    window.resize(549, 339);
    QuitAfterFirstPaint quit(&window);
    window.show();
    return application.exec();
}
