#pragma once

// The small tree of iso-codes files the tests read instead of the installed
// package (tests/isocodes, copied into the build with its translations made
// by msgfmt), in English or in another language.
#include "data/isocodes.h"

#include <QByteArray>
#include <QFile>

#include <clocale>
#include <libintl.h>

inline QString todayFixture()
{
    return QStringLiteral(QUILLON_ISOCODES_FIXTURE);
}

inline bool haveGermanFixture()
{
    return QFile::exists(todayFixture() + QStringLiteral("/locale/de/LC_MESSAGES/iso_3166-1.mo"));
}

// Reads the fixture anew with gettext following `language` ("" for none).
inline void useTodayFixture(const QByteArray &language = QByteArray())
{
    // gettext ignores LANGUAGE in the C locale, but not in C.UTF-8.
    std::setlocale(LC_ALL, "C.UTF-8");
    if (language.isEmpty())
        qunsetenv("LANGUAGE");
    else
        qputenv("LANGUAGE", language);
    // gettext keeps what it found for the locale, whatever the language:
    // naming the domain again tells it to look anew.
    textdomain(textdomain(nullptr));
    TIsoCodes::SetShareRoot(todayFixture());
}
