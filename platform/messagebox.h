#pragma once

#include <QString>

#include <exception>
#include <functional>

// The plain message box: the application's title as caption, the text, one OK
// button, modal. Tests replace the box by a handler that records the call.
enum class TMessageKind { Plain, Error };

using TMessageBoxHandler = std::function<void(TMessageKind kind, const QString &caption, const QString &text)>;

void ShowMessageBox(const QString &text, TMessageKind kind = TMessageKind::Plain);
void SetMessageBoxHandler(TMessageBoxHandler handler);

// How a box reaches the screen: the window sets it (InstallWindowMessageBox);
// a program without one writes the text to standard error.
struct TMessageBoxDisplay
{
    QString (*Caption)();
    void (*Show)(TMessageKind kind, const QString &caption, const QString &text);
};
void SetMessageBoxDisplay(const TMessageBoxDisplay &display);

// The default exception handler: shows the exception's message in an error box,
// after which the program goes on.
void HandleException(const std::exception &e);
void HandleUnknownException();
