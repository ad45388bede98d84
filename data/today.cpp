/*
 * Composes the one-line texts that say what a stored row, or a code or name the user typed, stands
 * for today. DomainLine and SubdivisionLine take a row; DomainMiss and SubdivisionMiss take typed
 * text and return a TMiss, whose second member is filled only when the root zone has the code. For
 * a row the tables of notes are asked first, then the root-zone snapshot or iso-codes; countryName
 * and codeAndName supply the names. Without iso-codes, country names fall back on Qt's, and a
 * subdivision that no note settles is answered with a line saying that today's names are not
 * available.
 */
#include "data/today.h"

#include "data/foldedtext.h"
#include "data/isocodes.h"
#include "data/lookuprow.h"
#include "data/subdivisions.h"
#include "data/tldsnapshot.h"
#include "data/todaytable.h"

#include <QLocale>
#include <QStringList>
#include <QUrl>

namespace Today {

namespace {

const QString Dash = QStringLiteral(" \u2014 ");

QString latin1(const char *text)
{
    return QString::fromLatin1(text);
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// A country's name now: iso-codes' in the user's language, the table's for the
// codes ISO only reserves, or, without iso-codes, Qt's English name.
QString countryName(QStringView alpha2)
{
    if (const TIsoEntry *country = TIsoCodes::Instance().Country(alpha2))
        return country->Shown;
    if (const TCodeNote *note = FindCodeNote(alpha2); note && *note->Name)
        return utf8(note->Name);
    // With iso-codes present, a code it lacks is no country now, so Qt's list must not name it.
    // The size test matters because codeToTerritory() also takes three-letter codes.
    if (TIsoCodes::Instance().Available() || alpha2.size() != 2)
        return QString();
    const QLocale::Territory territory = QLocale::codeToTerritory(alpha2);
    return territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToString(territory);
}

// "RS Serbia": a code and its name now, a 3166-2 code when it has a dash.
QString codeAndName(const QString &code)
{
    QString name;
    if (code.contains(QLatin1Char('-'))) {
        if (const TIsoEntry *subdivision = TIsoCodes::Instance().Subdivision(code))
            name = subdivision->Shown;
    } else {
        name = countryName(code);
    }
    // A bare code tells the caller that no name was found; nameAndCode() and subdivisionNoteLine()
    // rely on this.
    return name.isEmpty() ? code : code + QLatin1Char(' ') + name;
}

QString codeList(const char *codes)
{
    QStringList named;
    for (const QString &code : latin1(codes).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        named.append(codeAndName(code));
    return named.join(QLatin1String(", "));
}

// "Name (CODE)", or the code alone when iso-codes does not name it.
QString nameAndCode(const QString &code)
{
    const QString named = codeAndName(code);
    if (named == code)
        return code;
    // The name starts after the code and one blank: "FR-HDF Hauts-de-France" is cut at 7 and gives
    // "Hauts-de-France (FR-HDF)".
    return named.mid(code.size() + 1) + QStringLiteral(" (") + code + QLatin1Char(')');
}

QString yearOf(const QString &date)
{
    return date.left(4);
}

// "country-code TLD (WHOIS whois.denic.de, no RDAP)"
QString tldPart(const TTldRecord &record)
{
    const QString whois = *record.Whois ? QStringLiteral("WHOIS ") + latin1(record.Whois)
                                        : QStringLiteral("no WHOIS server");
    // An empty field means no server. The RDAP field is a URL, of which only the host is shown.
    const QString rdap = *record.Rdap ? QStringLiteral("RDAP ") + QUrl(latin1(record.Rdap)).host()
                                      : QStringLiteral("no RDAP");
    return latin1(record.Type) + QStringLiteral(" TLD (") + whois + QStringLiteral(", ") + rdap + QLatin1Char(')');
}

QString withdrawnYear(QStringView code)
{
    const QList<const TIsoEntry *> withdrawn = TIsoCodes::Instance().Withdrawn(code);
    // Where a code has several withdrawn entries, the first in iso-codes' order gives the year.
    return withdrawn.isEmpty() ? QString() : yearOf(withdrawn.first()->WithdrawalDate);
}

QString seeAlso(const char *successors)
{
    return *successors ? QStringLiteral("; see ") + codeList(successors) : QString();
}

// The line for a code whose note replaces the usual one. An unknown year or an absent record only
// shortens it: inYear is then empty, and Reserved says plain "TLD".
QString noteLine(const TCodeNote &note, const QString &code, const QString &rowName, const TTldRecord *record)
{
    const QString former = *note.Name ? utf8(note.Name) : rowName;
    const QString year = withdrawnYear(code);
    const QString inYear = year.isEmpty() ? QString() : QStringLiteral(" in ") + year;
    switch (note.Kind) {
    case TCodeKind::Reserved:
        return code + Dash + countryName(code) + QStringLiteral(": a code ISO reserves, delegated as a ")
            + (record ? tldPart(*record) : QStringLiteral("TLD"))
            + (*note.Note ? QStringLiteral("; ") + utf8(note.Note) : QString());
    case TCodeKind::StillDelegated:
        return code + Dash + QStringLiteral("still delegated, though ISO withdrew ") + code + inYear
            + QStringLiteral(" (") + former + QLatin1Char(')');
    case TCodeKind::Removed:
        return code + Dash + QStringLiteral("no domain any more: removed from the root zone in ")
            + QString::number(note.Year) + (*note.Note ? QStringLiteral("; ") + utf8(note.Note) : QString())
            + seeAlso(note.Successors);
    case TCodeKind::Withdrawn:
        return code + Dash + QStringLiteral("no domain: ISO withdrew ") + code + QStringLiteral(" (") + former
            + QLatin1Char(')') + inYear + seeAlso(note.Successors);
    case TCodeKind::NeverDelegated:
        return code + Dash + countryName(code) + QStringLiteral(": an ISO code never delegated as a TLD");
    case TCodeKind::UserAssigned:
        return code + Dash + QStringLiteral("no country's code: ISO leaves ") + code
            + QStringLiteral(" to its users, and it is no TLD") + seeAlso(note.Successors);
    case TCodeKind::NoCode:
        return code + Dash + QStringLiteral("no code: neither ISO's nor a TLD")
            + (*note.Note ? QStringLiteral("; ") + utf8(note.Note) : QString());
    // These two only add to the line of a delegated code, so DomainLine() sends them to
    // delegatedLine() and not here.
    case TCodeKind::Renamed:
    case TCodeKind::Note:
        break;
    }
    return QString();
}

QString delegatedLine(const QString &code, const TTldRecord &record, const TCodeNote *note)
{
    // Other types have no country behind them, so name and note are left out.
    if (QLatin1String(record.Type) != QLatin1String("country-code"))
        return code + Dash + tldPart(record);
    QString name = countryName(code);
    if (note && note->Kind == TCodeKind::Renamed)
        name += QStringLiteral(" since ") + QString::number(note->Year);
    if (note && *note->Note)
        name += QStringLiteral(" (") + utf8(note->Note) + QLatin1Char(')');
    return code + Dash + name + QStringLiteral("; ") + tldPart(record);
}

// The subdivision of a country named so, in English or in the user's
// language; nullptr when none is.
const TIsoEntry *subdivisionNamed(const QString &country, QStringView name)
{
    // Both sides are folded, so accents and case do not count, but whole names are compared:
    // "Cordo" does not find "Córdoba".
    const QString folded = FoldedText(name);
    for (const TIsoEntry *entry : TIsoCodes::Instance().Subdivisions(country))
        if (entry->Folded.contains(folded))
            return entry;
    return nullptr;
}

// The first subdivision of a country whose name is the typed one or, failing
// that, begins with it.
const TIsoEntry *subdivisionByName(const QString &country, QStringView typed)
{
    // Two passes over the country's entries, so that a full name late in the list beats a mere
    // beginning earlier on.
    if (const TIsoEntry *entry = subdivisionNamed(country, typed))
        return entry;
    const QString folded = FoldedText(typed);
    for (const TIsoEntry *entry : TIsoCodes::Instance().Subdivisions(country))
        for (const QString &name : entry->Folded)
            if (name.startsWith(folded))
                return entry;
    return nullptr;
}

QString firstCode(const char *codes)
{
    return latin1(codes).section(QLatin1Char(' '), 0, 0);
}

QString subdivisionNoteLine(const TSubdivisionNote &note, const QString &name)
{
    const QString code = firstCode(note.Codes);
    const QString year = QString::number(note.Year);
    const QString extra = *note.Note ? QStringLiteral("; ") + utf8(note.Note) : QString();
    switch (note.Kind) {
    case TSubdivisionKind::Current: {
        const QString named = codeAndName(code);
        // Where today's name folds to the same text as the row's, as "Córdoba" and "CORDOBA" do,
        // only the code is added. The size test rules out a bare code, which has no name to
        // compare.
        const bool sameName = named.size() > code.size()
            && FoldedText(named.mid(code.size() + 1)) == FoldedText(name);
        return name + Dash + (sameName ? code : named) + extra;
    }
    case TSubdivisionKind::Renamed:
        return name + Dash + nameAndCode(code) + QStringLiteral(" since ") + year + extra;
    // The note goes between the new subdivision and the year, so extra is not used here.
    case TSubdivisionKind::Merged:
        return name + Dash + QStringLiteral("merged into ") + nameAndCode(code)
            + (*note.Note ? QLatin1Char(' ') + utf8(note.Note) : QString()) + QStringLiteral(" in ") + year;
    case TSubdivisionKind::Abolished:
        return name + Dash + (*note.Note ? utf8(note.Note) : QStringLiteral("abolished")) + QStringLiteral(" in ")
            + year + seeAlso(note.Codes);
    case TSubdivisionKind::Elsewhere:
        return name + Dash + utf8(note.Note) + QStringLiteral(": ") + codeList(note.Codes);
    case TSubdivisionKind::NotSubdivision:
        return name + Dash + QStringLiteral("not a subdivision: ") + utf8(note.Note) + seeAlso(note.Codes);
    }
    return QString();
}

// "since 2007" from a TLD's record, or nothing without a date.
QString since(const TTldRecord &record)
{
    return *record.Created ? QStringLiteral(" since ") + yearOf(latin1(record.Created)) : QString();
}

// Hands back the TLD itself along with the line that offers WHOIS; the other misses leave that
// member empty. A TLD without a country drops the name and reads "CODE — TYPE TLD since YEAR,
// ...".
TMiss tldMiss(const QString &code, const TTldRecord &record)
{
    const QString name = TldCountry(record);
    const QString what = latin1(record.Type) + QStringLiteral(" TLD") + since(record);
    return {code + Dash + (name.isEmpty() ? what : name + QStringLiteral(": ") + what)
                + QStringLiteral(", not in this list; Enter asks WHOIS"),
            latin1(record.Tld)};
}

// The first country whose name, in English or in the user's language, begins
// with the typed name; an exact match wins over a beginning. Countries only ISO
// reserves count too.
QString countryCodeByName(QStringView typed)
{
    const QString folded = FoldedText(typed);
    QString begins;
    for (const TIsoEntry &country : TIsoCodes::Instance().Countries()) {
        for (const QString &name : country.Folded) {
            if (name == folded)
                return country.Code;
            // Only the first beginning is kept, and the search goes on, since a later country may
            // match exactly.
            if (begins.isEmpty() && name.startsWith(folded))
                begins = country.Code;
        }
    }
    // An exact name here still beats a beginning found above, but a beginning counts only if no
    // ISO country had one. Each code listed must have an entry in the note table, as its name is
    // read straight through the pointer. Without iso-codes these four are all that a name can
    // find.
    for (const char *code : {"AC", "EU", "SU", "UK"}) {
        const QString name = FoldedText(utf8(FindCodeNote(latin1(code))->Name));
        if (name == folded)
            return latin1(code);
        if (begins.isEmpty() && name.startsWith(folded))
            begins = latin1(code);
    }
    return begins;
}

TMiss codeMiss(const QString &code)
{
    // The root zone is asked first, so a delegated code gets the WHOIS offer whether or not it is
    // a country's. A code both in use and once withdrawn is told as in use, because names come
    // before withdrawals.
    if (const TTldRecord *record = TldSnapshot::Find(code))
        return tldMiss(code, *record);
    if (const QString name = countryName(code); !name.isEmpty())
        return {code + Dash + name + QStringLiteral(": no TLD, not in this list"), QString()};
    if (const QString year = withdrawnYear(code); !year.isEmpty())
        return {code + Dash + QStringLiteral("withdrawn by ISO in ") + year + QStringLiteral(", not in this list"),
                QString()};
    return {code + Dash + QStringLiteral("neither in this list nor in the root zone"), QString()};
}

} // namespace

QString DomainLine(QStringView row)
{
    const QStringList fields = LookupRow::Fields(row);
    // A row without a code yields one field, the name, and has no domain to tell of.
    if (fields.size() < 2)
        return QString();
    const QString code = fields.at(0);
    const TCodeNote *note = FindCodeNote(code);
    const TTldRecord *record = TldSnapshot::Find(code);
    // Every kind but Renamed and Note settles the line alone. Those two need a record to add to;
    // without one the code is told as missing from the root zone.
    if (note && note->Kind != TCodeKind::Renamed && note->Kind != TCodeKind::Note)
        return noteLine(*note, code, fields.at(1), record);
    if (record)
        return delegatedLine(code, *record, note);
    return code + Dash + QStringLiteral("not in the root zone");
}

QString SubdivisionLine(int list, QStringView row)
{
    const QStringList fields = LookupRow::Fields(row);
    const QString name = fields.last();
    // A note is found by list and name and so works without iso-codes, though subdivision codes in
    // its line then stand without their names.
    if (const TSubdivisionNote *note = FindSubdivisionNote(list, name))
        return subdivisionNoteLine(*note, name);
    if (!TIsoCodes::Instance().Available())
        return name + Dash + QStringLiteral("today's names are not available");
    if (const TIsoEntry *entry = subdivisionNamed(latin1(SubdivisionCountry(list)), name))
        return name + Dash + entry->Code;
    return name + Dash + QStringLiteral("not found in ISO 3166-2");
}

TMiss DomainMiss(bool byCode, QStringView typed)
{
    const QString text = typed.trimmed().toString();
    if (text.isEmpty())
        return {};
    if (byCode)
        return codeMiss(text.toUpper());
    // A name is turned into its code first, so typing it gives the same line as typing the code.
    const QString code = countryCodeByName(text);
    if (code.isEmpty())
        return {text + Dash + QStringLiteral("no country of that name"), QString()};
    return codeMiss(code);
}

TMiss SubdivisionMiss(int list, bool byCode, QStringView typed)
{
    const QString text = typed.trimmed().toString();
    if (text.isEmpty())
        return {};
    const QString country = latin1(SubdivisionCountry(list));
    const TIsoEntry *found = nullptr;
    if (byCode) {
        // Codes are typed without the country: "hdf" in a list for FR asks for "FR-HDF".
        found = TIsoCodes::Instance().Subdivision(country + QLatin1Char('-') + text.toUpper());
    } else {
        found = subdivisionByName(country, text);
    }
    if (!found) {
        if (!TIsoCodes::Instance().Available())
            return {text + Dash + QStringLiteral("today's names are not available"), QString()};
        return {text + Dash + QStringLiteral("not in ISO 3166-2 for ") + codeAndName(country), QString()};
    }
    return {found->Code + Dash + found->Shown + QStringLiteral(", not in this list"), QString()};
}

QString TldCountryCode(const TTldRecord &record)
{
    if (QLatin1String(record.Type) != QLatin1String("country-code"))
        return QString();
    // The ASCII form of an internationalised TLD does not spell its country's code, so
    // IdnCountry() supplies it; any other TLD is its own code, "de" giving "DE".
    if (const char *country = IdnCountry(latin1(record.Tld)))
        return latin1(country);
    return latin1(record.Tld).toUpper();
}

QString TldCountry(const TTldRecord &record)
{
    const QString code = TldCountryCode(record);
    return code.isEmpty() ? QString() : countryName(code);
}

QString Sources()
{
    // Asks both sources, so this loads the countries and the snapshot if nothing has yet.
    return TIsoCodes::Instance().SourceLine() + QStringLiteral("\nRoot zone: ") + latin1(TldSnapshot::SourceText())
        + QLatin1Char('.');
}

} // namespace Today
