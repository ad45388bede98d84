#pragma once

#include <QString>
#include <QStringView>

struct TTldRecord;

// What a row of the program's lists is today, in one line: the line of today
// under each list. The sources are the root-zone snapshot, iso-codes (read the
// first time a line needs it) and the table of data/todaytable.cpp.
namespace Today {

// The line of a domain-list row: its code, " — ", and what the code is now.
QString DomainLine(QStringView row);

// The line of a row of subdivision list `list`: the row's name, " — ", and
// what it is now.
QString SubdivisionLine(int list, QStringView row);

// What the line says when a search finds no row: what the typed code or name
// is today. AskCode is the TLD that Enter then asks WHOIS about, or empty.
struct TMiss
{
    QString Text;
    QString AskCode;
};
TMiss DomainMiss(bool byCode, QStringView typed);
TMiss SubdivisionMiss(int list, bool byCode, QStringView typed);

// The country or territory a country-code TLD stands for, in the user's
// language where iso-codes has it; empty for other TLDs.
QString TldCountry(const TTldRecord &record);
// The ISO 3166-1 code of that country, or empty.
QString TldCountryCode(const TTldRecord &record);

// Where the lines' facts come from, for the line's tooltip.
QString Sources();

} // namespace Today
