#pragma once

#include <QDate>
#include <QString>

// The dates WHOIS and RDAP replies write, read without guessing: ISO 8601
// with or without a time and zone, "2001/01/31", "2001.01.31", "31.01.2001",
// "05-Dec-2020", "Mon Jan 31 2001", "2001. 01. 31.", "20010131", "2001年01月31日",
// month names in English and in the registries' own languages. A text whose
// day, month and year cannot all be told for certain (a day and a month that
// could be either, "before Aug-1996") keeps no date; it is shown as written.
struct TWhoIsDate
{
    QString Text; // as the reply wrote it, trimmed
    QDate Date;   // invalid when the text could not be read for certain

    bool IsValid() const { return Date.isValid(); }

    static TWhoIsDate Parse(const QString &Text);

    // "14 September 2028" in the locale's long format, without the weekday;
    // the text as written when there is no date.
    QString LocalText(const QLocale &Locale) const;
    // The date as ISO 8601 (the reply's own text when that already is one, so
    // a time and zone it gave stay); the text as written when there is no date.
    QString IsoText() const;
};

namespace WhoIsDates {

// "in 1 year 9 months", "12 days ago", "today": Date against Today, in the
// largest two units that are not zero.
QString Relative(const QDate &Date, const QDate &Today);

} // namespace WhoIsDates
