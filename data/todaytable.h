#pragma once

#include <QStringView>

// What neither the root-zone snapshot nor iso-codes says about the program's
// lists, written by hand; each row of data/todaytable.cpp names its source.

// A domain-list code whose line needs more than the two sources give.
enum class TCodeKind {
    Reserved,        // a code ISO reserves, delegated as a TLD
    StillDelegated,  // withdrawn by ISO, still in the root zone
    Removed,         // a ccTLD removed from the root zone
    Withdrawn,       // a withdrawn ISO code that is no TLD
    NeverDelegated,  // an ISO code that never became a TLD
    UserAssigned,    // a code ISO leaves to users; no country's
    NoCode,          // neither an ISO code nor a TLD
    Renamed,         // delegated; the country took its name now in the given year
    Note,            // delegated; only Note to add
};

struct TCodeNote
{
    const char *Code;
    TCodeKind Kind;
    // Removed: the year of removal from the root zone. Renamed: the year of
    // the name now. 0 for none (when ISO withdrew a code, iso-codes says).
    int Year;
    // The English name where iso-codes has none (reserved codes) or the one the
    // line shows for a former code; "" for the row's own.
    const char *Name;
    // The codes that followed, separated by blanks; "" for none.
    const char *Successors;
    // Added after the name; "" for nothing.
    const char *Note;
};

// The note of a code, in any case; nullptr for none.
const TCodeNote *FindCodeNote(QStringView code);

// The ISO 3166-1 code of the country or territory an IDN country-code TLD
// stands for, by its ACE form; nullptr for other TLDs.
const char *IdnCountry(QStringView aceTld);

// What became of a row of a subdivision list, where matching its name with
// iso-codes does not tell.
enum class TSubdivisionKind {
    Current,        // stands for Codes today, under its name there
    Renamed,        // Codes, named so since Year
    Merged,         // merged into Codes in Year
    Abolished,      // abolished in Year; Codes took its place
    Elsewhere,      // Note: belongs to another country, as Codes
    NotSubdivision, // Note: what it is instead; Codes, if any, are where it lies
};

struct TSubdivisionNote
{
    int List;        // index of SubdivisionLists
    const char *Row; // the row's name as the list stores it
    TSubdivisionKind Kind;
    int Year;
    const char *Codes; // ISO 3166 codes, separated by blanks
    const char *Note;  // English text the line adds; "" for none
};

// The note of a row's name on a list; nullptr for none.
const TSubdivisionNote *FindSubdivisionNote(int list, QStringView row);

// The ISO 3166-1 code of each subdivision list's country, by list index.
const char *SubdivisionCountry(int list);
