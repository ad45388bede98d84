#pragma once

#include <QFont>
#include <QString>

#include <thread>

// Fonts as a form stores them: a family and a height, where a negative height
// is the character height in pixels. The stored families are mapped once, at
// start-up, to families that a Linux desktop has.
void RegisterFontSubstitutes();

QFont StoredFont(const QString &family, int height, bool bold = false);

// Loads the desktop's font configuration, the longest single step in the
// start of any program that draws text, on a thread of its own, so that it
// runs while the application connects to the display. Create it before the
// application, and call Wait() before the first font is asked for; Qt then
// finds the configuration loaded. Had Qt asked first, each thread would load
// a configuration of its own and one would be dropped: slower, still right.
class TFontConfigPreload
{
public:
    TFontConfigPreload();
    ~TFontConfigPreload() { Wait(); }
    TFontConfigPreload(const TFontConfigPreload &) = delete;
    TFontConfigPreload &operator=(const TFontConfigPreload &) = delete;

    void Wait();

private:
    std::thread FThread;
};
