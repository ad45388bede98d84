#pragma once

#include "components/QueryText.h"
#include "query/SummaryFormats.h"
#include "query/WhoIsHop.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>

// What the hops of a query say about the object asked for, summed up: for a
// domain its registrar, dates, statuses, name servers, DNSSEC, abuse contact
// and registrant; for an address its range, network, holder and registry; for
// an AS number its name and holder. Every value knows the hop it came from.
// Values are kept as the memo shows them (control and bidi characters made
// visible), never guessed: a field the replies do not hold stays empty.
class TWhoIsSummary
{
public:
    enum TKind { skDomain, skAddress, skAs };
    enum TAnswer {
        saFound,       // a record came
        saUnknown,     // replies came, but none the readers could tell anything from
        saNotFound,    // the registry says there is no such object
        saRateLimited, // the server refused: too many queries
        saFailed,      // no server gave an answer
    };

    struct TValue
    {
        QStringList Values;  // one for most fields, several for statuses and name servers
        QString Source;      // "registry whois.nic.example", "registrar …", "RDAP https://…"
        QStringList Other;   // the registrar's differing value, where the registry's stands
        QString OtherSource;
        bool Redacted = false;

        bool IsEmpty() const { return Values.isEmpty() && !Redacted; }
        QString First() const { return Values.isEmpty() ? QString() : Values.first(); }
    };

    // One line of the summary as the page shows it, and what its tooltip says.
    struct TLine
    {
        QString Label;
        QString Text;
        QString Tooltip;

        QString Line() const { return Label.isEmpty() ? Text : Label + QStringLiteral(": ") + Text; }
    };

    QString Query;        // as typed, without the root's dot
    QString Ace;          // for a name: its ASCII-compatible form
    TKind Kind = skDomain;
    TAnswer Answer = saUnknown;
    QString Reason;       // saFailed: why, in words for the user
    QStringList Servers;  // every server asked, in order
    std::array<TValue, size_t(TSummaryField::Count)> Fields;

    const TValue &Field(TSummaryField F) const { return Fields[size_t(F)]; }
    TValue &Field(TSummaryField F) { return Fields[size_t(F)]; }

    // The lines the page and the terminal show, dates in Locale's long format
    // and relative to Today.
    QList<TLine> Lines(const QLocale &Locale, const QDate &Today) const;
    QString Text(const QLocale &Locale, const QDate &Today) const;
    // One JSON object (compact, UTF-8) with the members that have values.
    QByteArray Json() const;
};

// Reads the hops of a query into its summary.
class TSummaryReader
{
public:
    static TWhoIsSummary Read(const TQueryText &Query, const QList<TWhoIsHop> &Hops);

    // A status code in plain words ("transfer locked by the registrar"); the
    // code as written where it is none the reader knows.
    static QString StatusWords(const QString &Code);
};
