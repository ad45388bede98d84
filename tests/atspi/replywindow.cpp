// A window with nothing but a text view showing the file it is given, for
// a screen reader's client to read through the accessibility bus.
#include "platform/textview.h"

#include <QApplication>
#include <QFile>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    TTextView view;
    view.setWindowTitle(QStringLiteral("Reply window"));
    view.setAccessibleName(QStringLiteral("WHOIS reply"));
    view.SetText(QString::fromUtf8(file.readAll()));
    view.resize(500, 300);
    view.show();
    return app.exec();
}
