/*
 * Reads a date by trying three readers in turn: year first, day or month first in figures, then
 * the month as a word. The first valid date wins, and a reader returns an invalid QDate both for a
 * form it does not know and for an impossible day, so the next one still gets its try. The trimmed
 * text is kept whatever happens, and both output methods fall back to it when there is no date.
 * Relative stands apart and works on two plain dates.
 */
#include "query/WhoIsDates.h"

#include <QLocale>
#include <QRegularExpression>

#include <utility>

namespace {

// Month names in the languages of the registries that write them out. Each
// reads in full or by a prefix of three letters or more, as long as the
// prefix belongs to one month only ("jui" could be juin or juillet).
const char *const MonthNames[12] = {
    "january januar jänner janvier enero janeiro gennaio januari",
    "february februar février fevrier febrero fevereiro febbraio februari",
    "march märz maerz mars marzo março marco maart",
    "april avril abril aprile",
    "may mai mayo maio maggio mei",
    "june juni juin junio junho giugno",
    "july juli juillet julio julho luglio",
    "august août aout agosto augustus",
    "september septembre septiembre setiembre setembro settembre",
    "october oktober octobre octubre outubro ottobre",
    "november novembre noviembre novembro",
    "december dezember décembre decembre diciembre dezembro dicembre",
};

// Returns 1 to 12, or 0 when the word names no month or could name two. A full name wins at once,
// while a prefix has to be checked against every month first.
int MonthOf(QString Word)
{
    Word = Word.toLower();
    if (Word.endsWith(u'.'))
        Word.chop(1);
    // The length is taken after the full stop is gone, so "ju." counts as two letters and is
    // turned down.
    if (Word.size() < 3)
        return 0;
    int found = 0;
    for (int month = 1; month <= 12; ++month) {
        const QStringList names = QString::fromUtf8(MonthNames[month - 1]).split(u' ');
        for (const QString &name : names) {
            if (name == Word)
                return month;
            // Several names of one month may share the prefix, as "dec" does, so only a hit in a
            // second month makes it ambiguous: "jui" sets 6 through "juin", then meets "juillet"
            // and gives 0.
            if (name.startsWith(Word) && found != month) {
                if (found != 0)
                    return 0;
                found = month;
            }
        }
    }
    return found;
}

bool IsWeekday(const QString &Word)
{
    static const QStringList days{QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"),
                                  QStringLiteral("thu"), QStringLiteral("fri"), QStringLiteral("sat"),
                                  QStringLiteral("sun")};
    // Only the first three letters are compared, so "Mon" and "Monday" both pass, and so does any
    // longer word that begins like a weekday.
    return Word.size() >= 3 && days.contains(Word.left(3).toLower());
}

QDate Made(int Year, int Month, int Day)
{
    return QDate::isValid(Year, Month, Day) ? QDate(Year, Month, Day) : QDate();
}

// Forms that start with the year, with its parts in a fixed order.
QDate YearFirst(const QString &Text)
{
    // What follows the day must be the end, a "T" or a space, so a longer run of digits is not cut
    // down to a date.
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d\d)-(\d\d)(?:$|[T ]))"));
    static const QRegularExpression separated(
        QStringLiteral(R"(^(\d{4})\s*[./]\s*(\d{1,2})\s*[./]\s*(\d{1,2})\.?(?:$|[T \(]))"));
    static const QRegularExpression packed(QStringLiteral(R"(^(\d{4})(\d\d)(\d\d)(?:$|[ T#]))"));
    static const QRegularExpression kanji(QStringLiteral(u"^(\\d{4})\u5E74(\\d{1,2})\u6708(\\d{1,2})\u65E5"));
    for (const QRegularExpression *form : {&iso, &separated, &packed, &kanji}) {
        const QRegularExpressionMatch m = form->match(Text);
        // The first form that matches decides, even when its numbers make no real date.
        if (m.hasMatch())
            return Made(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    return QDate();
}

// "31.01.2001" is always day first; "31/01/2001" only where the day cannot
// be the month.
QDate DayFirst(const QString &Text)
{
    static const QRegularExpression dotted(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})(?:$|[ T]))"));
    static const QRegularExpression slashed(QStringLiteral(R"(^(\d{1,2})[/-](\d{1,2})[/-](\d{4})(?:$|[ T]))"));
    QRegularExpressionMatch m = dotted.match(Text);
    if (m.hasMatch())
        return Made(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    m = slashed.match(Text);
    if (!m.hasMatch())
        return QDate();
    const int first = m.captured(1).toInt();
    const int second = m.captured(2).toInt();
    // "31/01/2001" has 31 first, so it is 31 January; "01/31/2001" has 31 second and gives the
    // same day. "05/06/2001" passes neither test and stays without a date.
    if (first > 12 && second <= 12)
        return Made(m.captured(3).toInt(), second, first);
    if (second > 12 && first <= 12)
        return Made(m.captured(3).toInt(), first, second);
    return QDate();
}

// Forms with the month as a word: "05-Dec-2020", "5 December 2020",
// "Dec 5, 2020", "Mon Jan 31 2001", "Wed Jan 31 12:00:00 UTC 2001".
QDate MonthByName(const QString &Text)
{
    static const QRegularExpression words(QStringLiteral(R"([\s,\-]+)"));
    // Hyphens split like spaces and commas, so "05-Dec-2020" and "5 December 2020" both become
    // day, month, year.
    QStringList parts = Text.split(words, Qt::SkipEmptyParts);
    if (!parts.isEmpty() && IsWeekday(parts.first()) && MonthOf(parts.first()) == 0)
        parts.removeFirst();
    if (parts.size() < 3)
        return QDate();
    static const QRegularExpression day(QStringLiteral(R"(^\d{1,2}\.?$)"));
    static const QRegularExpression year(QStringLiteral(R"(^\d{4}$)"));
    if (day.match(parts[0]).hasMatch() && MonthOf(parts[1]) && year.match(parts[2]).hasMatch())
        return Made(parts[2].toInt(), MonthOf(parts[1]), parts[0].remove(u'.').toInt());
    // In "Wed Jan 31 12:00:00 UTC 2001" the weekday is already gone, which leaves the year at
    // index 4, the last one the loop looks at.
    if (MonthOf(parts[0]) && day.match(parts[1]).hasMatch()) {
        // The year is the first four-digit word after the day (a time and a
        // zone may come between).
        for (int i = 2; i < parts.size() && i < 5; ++i)
            if (year.match(parts[i]).hasMatch())
                return Made(parts[i].toInt(), MonthOf(parts[0]), parts[1].remove(u'.').toInt());
    }
    return QDate();
}

} // namespace

TWhoIsDate TWhoIsDate::Parse(const QString &Text)
{
    TWhoIsDate date;
    date.Text = Text.trimmed();
    if (date.Text.isEmpty() || !date.Text.at(0).isLetterOrNumber())
        return date;
    date.Date = YearFirst(date.Text);
    if (!date.Date.isValid())
        date.Date = DayFirst(date.Text);
    if (!date.Date.isValid())
        date.Date = MonthByName(date.Text);
    return date;
}

QString TWhoIsDate::LocalText(const QLocale &Locale) const
{
    if (!IsValid())
        return Text;
    // The long format without its weekday: "14 September 2028".
    QString format = Locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral(R"(d{4}[,.]?\s*)"));
    // "dddd, d MMMM yyyy" becomes "d MMMM yyyy".
    format.remove(weekday);
    return Locale.toString(Date, format.trimmed());
}

QString TWhoIsDate::IsoText() const
{
    if (!IsValid())
        return Text;
    // "2001-01-31T12:00:00Z" matches and is returned whole. With a space instead of the "T" it
    // does not match, and only the date part is written.
    static const QRegularExpression iso(QStringLiteral(R"(^\d{4}-\d\d-\d\d(T[0-9:.]+(Z|[+-]\d\d(:?\d\d)?)?)?$)"));
    if (iso.match(Text).hasMatch())
        return Text;
    return Date.toString(Qt::ISODate);
}

namespace WhoIsDates {

namespace {

QString Count(int N, const char *One, const char *Many)
{
    return QStringLiteral("%1 %2").arg(N).arg(QLatin1String(N == 1 ? One : Many));
}

// The whole years, months and days from Earlier to Later.
void Span(QDate Earlier, const QDate &Later, int &Years, int &Months, int &Days)
{
    // Counts calendar months without regard to the day, so it can be one too high. Earlier must
    // not lie after Later.
    Months = (Later.year() - Earlier.year()) * 12 + Later.month() - Earlier.month();
    // From 31 January to 1 March 2001 the count is 2, but 31 March is past the end, so it drops to
    // 1. addMonths then stops at 28 February, which leaves 1 day.
    if (Earlier.addMonths(Months) > Later)
        --Months;
    // Needs the total number of months, so it comes before the years are split off.
    Days = int(Earlier.addMonths(Months).daysTo(Later));
    Years = Months / 12;
    Months %= 12;
}

} // namespace

QString Relative(const QDate &Date, const QDate &Today)
{
    if (!Date.isValid() || !Today.isValid())
        return QString();
    if (Date == Today)
        return QStringLiteral("today");
    const bool future = Date > Today;
    int years = 0, months = 0, days = 0;
    // Span wants the earlier date first, so the two swap places for a date in the future.
    Span(future ? Today : Date, future ? Date : Today, years, months, days);
    QString span;
    // Days appear only when there is no whole month: 1 year and 20 days reads "1 year".
    if (years > 0)
        span = Count(years, "year", "years") + (months > 0 ? u' ' + Count(months, "month", "months") : QString());
    else if (months > 0)
        span = Count(months, "month", "months");
    else
        span = Count(days, "day", "days");
    return future ? QStringLiteral("in ") + span : span + QStringLiteral(" ago");
}

} // namespace WhoIsDates
