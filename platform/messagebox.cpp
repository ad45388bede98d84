/*
 * Routes a message to one of two sinks: the handler, when one is set, otherwise the display, which
 * starts out as standard error. Both exception handlers end in ShowMessageBox, so they follow the
 * same choice.
 */
#include "platform/messagebox.h"

#include "platform/exceptions.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QString ProgramName()
{
    return QCoreApplication::applicationName();
}

void ToStandardError(TMessageKind, const QString &caption, const QString &text)
{
    QTextStream(stderr) << caption << ": " << text << '\n';
}

TMessageBoxDisplay &messageBoxDisplay()
{
    static TMessageBoxDisplay display{ProgramName, ToStandardError};
    return display;
}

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

void SetMessageBoxDisplay(const TMessageBoxDisplay &display)
{
    messageBoxDisplay() = display;
}

void ShowMessageBox(const QString &text, TMessageKind kind)
{
    const QString caption = messageBoxDisplay().Caption();
    // An empty handler counts as none, so setting one brings the display back.
    if (messageBoxHandler())
        messageBoxHandler()(kind, caption, text);
    else
        messageBoxDisplay().Show(kind, caption, text);
}

void HandleException(const std::exception &e)
{
    // The program's own exceptions hand over their QString; their what() is UTF-8, which
    // fromLocal8Bit could misread under another locale.
    if (auto *ours = dynamic_cast<const Exception *>(&e))
        ShowMessageBox(ours->Message(), TMessageKind::Error);
    else
        ShowMessageBox(QString::fromLocal8Bit(e.what()), TMessageKind::Error);
}

void HandleUnknownException()
{
    ShowMessageBox(QStringLiteral("Unknown error"), TMessageKind::Error);
}
