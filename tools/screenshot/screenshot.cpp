// Renders the main window offscreen and writes it to a PNG, for the README and
// for looking at the window while working on it.
//   QT_QPA_PLATFORM=offscreen quillon-screenshot out.png [page [host text]]
#include "app/Main.h"
#include "app/Startup.h"

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: quillon-screenshot OUT.png [PAGE]\n";
        return 2;
    }
    PrepareApplication();
    TfrmMain form;
    form.show();
    if (argc > 2) {
        form.pcMode->setCurrentIndex(QString::fromLocal8Bit(argv[2]).toInt());
        form.pcModeChange(form.pcMode);
    }
    if (argc > 3)
        form.edHost->setText(QString::fromLocal8Bit(argv[3]));
    QApplication::processEvents();
    return form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
