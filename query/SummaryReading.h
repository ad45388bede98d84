#pragma once

#include "query/SummaryFormats.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// What one hop's reply says, field by field, before the hops are weighed
// against each other: the first value of a single field wins, so that a later
// line cannot overwrite what the record said.
class TSummaryReading
{
public:
    // A value is a name, a date, an address: one past MaxValueLength
    // characters is cut (ending in an ellipsis), and a list field keeps its
    // first MaxValues values, so that a hostile reply of one huge line or of
    // endless name servers makes a summary of a few lines all the same.
    static constexpr int MaxValueLength = 256;
    static constexpr int MaxValues = 32;

    // A port-43 reply as the memo shows it, read with Format's labels.
    static TSummaryReading FromText(const QString &Text, const TSummaryFormat &Format);
    // An RDAP answer (RFC 9083), as received.
    static TSummaryReading FromRdap(const QByteArray &Json);

    void Add(TSummaryField Field, const QString &Value);
    void SetRedacted(TSummaryField Field) { FRedacted[size_t(Field)] = true; }
    // Forgets what was read so far, for a record that stands above it.
    void Restart() { *this = TSummaryReading(); }
    const QStringList &Values(TSummaryField Field) const { return FValues[size_t(Field)]; }
    bool Redacted(TSummaryField Field) const { return FRedacted[size_t(Field)]; }
    // Whether the reply holds a record at all (and not only the name asked).
    bool HasRecord() const;

    bool NotFound = false;
    bool RateLimited = false;

private:
    static QString Bounded(const QString &Raw);
    void AddStatus(const QString &Value);
    void AddOne(TSummaryField Field, const QString &Value);

    std::array<QStringList, size_t(TSummaryField::Count)> FValues;
    std::array<bool, size_t(TSummaryField::Count)> FRedacted{};
};
