#pragma once

#include <QFont>

// What the program sets up on the process before anything else, before any
// thread is started: the memory allocator's settings.
void PrepareProcess();

// What the program sets up on the application before it creates its window:
// the desktop entry it belongs to, the font substitutes, and the form's font
// as every control's default.
void PrepareApplication();

// The form's font, which every control has unless it sets its own.
QFont FormFont(bool bold = false);
