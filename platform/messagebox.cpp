#include "platform/messagebox.h"

#include "platform/exceptions.h"

#include <QApplication>
#include <QMessageBox>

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
    QMessageBox box(kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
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
