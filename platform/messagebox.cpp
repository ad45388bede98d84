#include "platform/messagebox.h"

#include "platform/exceptions.h"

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

} // namespace

static TMessageBoxHandler &messageBoxHandler()
{
    static TMessageBoxHandler handler;
    return handler;
}

void SetMessageBoxHandler(TMessageBoxHandler handler)
{
    messageBoxHandler() = std::move(handler);
}

void ShowMessageBox(const QString &text, TMessageKind kind)
{
    const QString caption = QGuiApplication::applicationDisplayName();
    if (messageBoxHandler()) {
        messageBoxHandler()(kind, caption, text);
        return;
    }
    TCentredMessageBox box(kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void HandleException(const std::exception &e)
{
    if (auto *ours = dynamic_cast<const Exception *>(&e))
        ShowMessageBox(ours->Message(), TMessageKind::Error);
    else
        ShowMessageBox(QString::fromLocal8Bit(e.what()), TMessageKind::Error);
}

void HandleUnknownException()
{
    ShowMessageBox(QStringLiteral("Unknown error"), TMessageKind::Error);
}
