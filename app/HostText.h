#pragma once

#include <QString>

// What the host edit keeps of a text put into it: one line. A paste of
// several lines keeps the first that is not blank, and no control character
// stays, so that what the edit holds can never become two requests.
class THostText
{
public:
    // Text itself when it is one line without controls; otherwise its first
    // non-blank line, controls dropped, trimmed.
    static QString OneLine(const QString &Text);
};
