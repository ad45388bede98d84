#include "platform/messageboxwindow.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

// The box is centred on the screen once it has its final size. QDialog places
// a box over its parent before the box has sized itself to its text, which
// left its centre off the screen's.
class TCentredMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        QScreen *shown = parentWidget() ? parentWidget()->screen() : screen();
        if (!shown)
            return;
        QRect frame = frameGeometry();
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
};

void ShowOnScreen(TMessageKind kind, const QString &caption, const QString &text)
{
    TCentredMessageBox box(kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                           caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace

void InstallWindowMessageBox()
{
    SetMessageBoxDisplay({&QGuiApplication::applicationDisplayName, ShowOnScreen});
}
