// Renders the main window offscreen and writes it to a PNG, for the README and
// for looking at the window while working on it.
//   QT_QPA_PLATFORM=offscreen quillon-screenshot out.png [page [host text]]
// Fails (exit 1) when the window could not be rendered: an empty image, or one
// of a single colour, is no screenshot.
#include "app/Main.h"
#include "app/Startup.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QStackedWidget>
#include <QTextStream>

namespace {

bool looksRendered(const QImage &image)
{
    if (image.isNull())
        return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 16; y += 3)
        for (int x = 0; x < image.width() && colours.size() < 16; x += 3)
            colours.insert(image.pixel(x, y));
    return colours.size() >= 16;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: quillon-screenshot OUT.png [PAGE [TEXT]]\n"
                               "  TEXT goes into the host edit on the WhoIs page, into \"by Code:\" elsewhere\n";
        return 2;
    }
    PrepareApplication();
    TfrmMain form;
    form.show();
    if (argc > 2) {
        form.pcMode->setCurrentIndex(QString::fromLocal8Bit(argv[2]).toInt());
        form.pcModeChange(form.pcMode);
    }
    if (argc > 3) {
        QLineEdit *edit = form.pcMode->currentWidget() == form.tsWhoIs ? form.edHost : form.edCode;
        edit->setText(QString::fromLocal8Bit(argv[3]));
    }
    QApplication::processEvents();
    const QImage image = form.grab().toImage();
    if (!looksRendered(image)) {
        QTextStream(stderr) << "quillon-screenshot: the window did not render\n";
        return 1;
    }
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
