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

// The default exception handler: shows the exception's message in an error box,
// after which the program goes on.
void HandleException(const std::exception &e);
void HandleUnknownException();
