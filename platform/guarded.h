#pragma once

#include "platform/messagebox.h"

#include <exception>
#include <utility>

// Runs a handler behind the default exception handler, so that no exception
// ever unwinds through the event loop. Every slot, event and callback that
// reaches the form's or a component's handlers goes through here.
template <typename F>
void Guarded(F &&handler) noexcept
{
    try {
        std::forward<F>(handler)();
    } catch (const std::exception &e) {
        HandleException(e);
    } catch (...) {
        HandleUnknownException();
    }
}
