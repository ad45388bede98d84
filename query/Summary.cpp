/*
 * Condenses the replies of a query's hops into one summary. Read turns the hops into readings,
 * which Weighed puts in order of authority; Merge then takes each field from the first reading
 * that has it, so that order decides every conflict. Decide settles the overall answer, and for
 * addresses CompleteRange derives the range from the prefix or the prefix from the range. The
 * Source text travels with each value and is used again at the end to name the registry, so its
 * wording must keep the server's host.
 */
#include "query/Summary.h"

#include "query/SummaryReading.h"
#include "query/WhoIsDates.h"
#include "query/WhoIsReply.h"
#include "components/PXWhoIs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <arpa/inet.h>

#include <array>

namespace {

using F = TSummaryField;

// One hop's reading with the text that Merge copies into a value's Source or OtherSource.
struct TSourced
{
    TSummaryReading Reading;
    QString Source;
    bool Registrar = false; // the registrar's record, weighed below the registry's
};

bool IsIana(const TWhoIsHop &Hop)
{
    return Hop.Protocol == TWhoIsHop::Whois && Hop.Server.compare(TPXWhoIs::FallbackHost, Qt::CaseInsensitive) == 0;
}

TSummaryReading ReadHop(const TWhoIsHop &Hop)
{
    if (Hop.Protocol == TWhoIsHop::Rdap) {
        TSummaryReading reading;
        if (!Hop.Json.isEmpty())
            reading = TSummaryReading::FromRdap(Hop.Json);
        if (Hop.End == TWhoIsHop::heFailed) {
            // The cause of a failed RDAP hop is known only from its error text, so these two
            // phrases must match the wording used where Error is set. If they drift apart, Decide
            // no longer sees a missing record or a rate limit here.
            reading.NotFound = Hop.Error.startsWith(QLatin1String("no record for"));
            reading.RateLimited = Hop.Error.contains(QLatin1String("rate-limiting"));
        }
        return reading;
    }
    return TSummaryReading::FromText(WhoIsReply::MemoText(Hop.Reply, Hop.End == TWhoIsHop::heDone),
                                     TSummaryFormat::ForServer(Hop.Server));
}

// The hops in the order their word counts: for a domain the registry's port-43
// and RDAP records before the registrar's; for an address or an AS number the
// registry a referral ended at before the one that referred.
QList<TSourced> Weighed(const TQueryText &Query, const QList<TWhoIsHop> &Hops)
{
    const bool domain = Query.Kind() == TQueryText::qkName;
    QList<TSourced> whois, rdap;
    for (const TWhoIsHop &hop : Hops) {
        // IANA only refers onward, except for a top-level domain, whose record it holds. The skip
        // must come before the list.isEmpty() test below, or IANA would take the registry's place
        // and the registry would be marked as registrar.
        if (IsIana(hop) && Query.Kind() != TQueryText::qkTopLevel)
            continue;
        TSourced sourced{ReadHop(hop), QString(), false};
        QList<TSourced> &list = hop.Protocol == TWhoIsHop::Rdap ? rdap : whois;
        // For a domain the first hop of each protocol is the registry and later ones are
        // registrars. WHOIS and RDAP are counted apart, so each has a registry reading of its own.
        sourced.Registrar = domain && !list.isEmpty();
        const QString role = sourced.Registrar ? QStringLiteral("registrar") : QStringLiteral("registry");
        sourced.Source = hop.Protocol == TWhoIsHop::Rdap ? QStringLiteral("RDAP (%1) %2").arg(role, hop.Server)
                                                         : role + u' ' + hop.Server;
        list.append(sourced);
    }
    // Referrals run from the general to the specific: ARIN then RIPE becomes RIPE then ARIN, and
    // Merge prefers RIPE. Only the WHOIS list is turned round.
    if (!domain)
        std::reverse(whois.begin(), whois.end());
    QList<TSourced> all;
    for (const TSourced &s : whois)
        if (!s.Registrar)
            all.append(s);
    for (const TSourced &s : rdap)
        if (!s.Registrar)
            all.append(s);
    for (const TSourced &s : whois)
        if (s.Registrar)
            all.append(s);
    for (const TSourced &s : rdap)
        if (s.Registrar)
            all.append(s);
    return all;
}

bool SameValues(F Field, const QStringList &A, const QStringList &B)
{
    // Dates are compared once parsed, so two notations of the same day agree. A date that cannot
    // be parsed counts as different, even from itself, and so both texts are kept.
    if (Field == F::Created || Field == F::Updated || Field == F::Expires)
        return TWhoIsDate::Parse(A.value(0)).Date == TWhoIsDate::Parse(B.value(0)).Date
            && TWhoIsDate::Parse(A.value(0)).IsValid();
    QStringList a = A, b = B;
    for (QString &s : a)
        s = s.toLower();
    for (QString &s : b)
        s = s.toLower();
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// The first reading with values supplies the whole list; lists from several hops are not joined. A
// registrar's differing dates or statuses go to Other: with 2026-01-01 from the registry and
// 2027-01-01 from the registrar, the first stands and the second is kept beside it. Only the first
// such difference is stored.
void Merge(TWhoIsSummary &Summary, const QList<TSourced> &Readings)
{
    for (int f = 1; f < int(F::Count); ++f) {
        const F field = F(f);
        TWhoIsSummary::TValue &value = Summary.Field(field);
        for (const TSourced &s : Readings) {
            if (s.Reading.Values(field).isEmpty())
                continue;
            if (value.Values.isEmpty()) {
                value.Values = s.Reading.Values(field);
                value.Source = s.Source;
            } else if (s.Registrar && value.Other.isEmpty() && !SameValues(field, value.Values, s.Reading.Values(field))
                       && (field == F::Created || field == F::Updated || field == F::Expires || field == F::Status)) {
                value.Other = s.Reading.Values(field);
                value.OtherSource = s.Source;
            }
        }
        // Redaction counts only when no reading has a value, so a holder named by the registrar
        // wins over the registry's redaction.
        if (value.Values.isEmpty())
            for (const TSourced &s : Readings)
                if (s.Reading.Redacted(field)) {
                    value.Redacted = true;
                    value.Source = s.Source;
                    break;
                }
    }
}

// Addresses of either family as 16 bytes (IPv4 mapped into the last four).
bool Address(const QString &Text, std::array<unsigned char, 16> &Bytes, bool &V4)
{
    const QByteArray text = Text.trimmed().toLatin1();
    Bytes.fill(0);
    V4 = !text.contains(':');
    if (V4) {
        QByteArray padded = text;
        while (padded.count('.') < 3)
            padded += ".0"; // LACNIC writes "200.160/12"
        return inet_pton(AF_INET, padded.constData(), Bytes.data() + 12) == 1;
    }
    return inet_pton(AF_INET6, text.constData(), Bytes.data()) == 1;
}

QString AddressText(const std::array<unsigned char, 16> &Bytes, bool V4)
{
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(V4 ? AF_INET : AF_INET6, V4 ? Bytes.data() + 12 : Bytes.data(), text, sizeof text);
    return QString::fromLatin1(text);
}

// The first and last address of a prefix, and the prefix of a range that is one.
void CompleteRange(TWhoIsSummary &Summary)
{
    TWhoIsSummary::TValue &range = Summary.Field(F::Range);
    TWhoIsSummary::TValue &cidr = Summary.Field(F::Cidr);
    std::array<unsigned char, 16> first{}, last{};
    bool v4 = false, v4Last = false;
    if (range.Values.isEmpty() && !cidr.Values.isEmpty()) {
        const QString prefix = cidr.First();
        const int length = prefix.section(u'/', 1).toInt();
        if (!Address(prefix.section(u'/', 0, 0), first, v4))
            return;
        const int bits = (v4 ? 96 : 0) + length;
        last = first;
        for (int i = bits; i < 128; ++i) {
            first[i / 8] &= ~(0x80 >> (i % 8));
            last[i / 8] |= (0x80 >> (i % 8));
        }
        range.Values = {AddressText(first, v4) + QStringLiteral(" - ") + AddressText(last, v4)};
        range.Source = cidr.Source;
    } else if (cidr.Values.isEmpty() && !range.Values.isEmpty()) {
        const QString text = range.First();
        if (!Address(text.section(u'-', 0, 0), first, v4) || !Address(text.section(u'-', 1), last, v4Last) || v4 != v4Last)
            return;
        int bit = 128;
        while (bit > 0 && !(first[(bit - 1) / 8] & (0x80 >> ((bit - 1) % 8)))
               && (last[(bit - 1) / 8] & (0x80 >> ((bit - 1) % 8))))
            --bit;
        for (int i = 0; i < bit; ++i)
            if ((first[i / 8] ^ last[i / 8]) & (0x80 >> (i % 8)))
                return; // no single prefix
        cidr.Values = {AddressText(first, v4) + u'/' + QString::number(bit - (v4 ? 96 : 0))};
        cidr.Source = range.Source;
    }
}

QString RegistryOf(const QString &Source)
{
    static const std::pair<const char *, const char *> registries[] = {
        {"arin", "ARIN"}, {"ripe", "RIPE NCC"}, {"apnic", "APNIC"}, {"afrinic", "AFRINIC"}, {"lacnic", "LACNIC"},
        {"registro.br", "NIC.br"},
    };
    for (const auto &[host, name] : registries)
        if (Source.contains(QLatin1String(host), Qt::CaseInsensitive))
            return QString::fromLatin1(name);
    return QString();
}

void Decide(TWhoIsSummary &Summary, const QList<TSourced> &Readings, const QList<TWhoIsHop> &Hops)
{
    bool notFound = false, rateLimited = false;
    for (const TSourced &s : Readings) {
        if (s.Reading.HasRecord()) {
            Summary.Answer = TWhoIsSummary::saFound;
            return;
        }
        notFound = notFound || s.Reading.NotFound;
        rateLimited = rateLimited || s.Reading.RateLimited;
    }
    // Reached only when no reading holds a record. A registry's denial outweighs another server's
    // rate limit.
    if (notFound)
        Summary.Answer = TWhoIsSummary::saNotFound;
    else if (rateLimited)
        Summary.Answer = TWhoIsSummary::saRateLimited;
    else if (Hops.isEmpty() || std::all_of(Hops.begin(), Hops.end(),
                                          [](const TWhoIsHop &h) { return h.End == TWhoIsHop::heFailed || h.Reply.isEmpty(); })) {
        Summary.Answer = TWhoIsSummary::saFailed;
        // The last hop explains the failure, through its error, else its end line, else the fact
        // that it sent nothing.
        Summary.Reason = Hops.isEmpty() ? QStringLiteral("no server was asked") : Hops.last().Error;
        if (Summary.Reason.isEmpty())
            Summary.Reason = WhoIsReply::EndLine(Hops.last());
        if (Summary.Reason.isEmpty())
            Summary.Reason = QStringLiteral("%1 sent nothing").arg(Hops.last().Server);
    } else
        Summary.Answer = TWhoIsSummary::saUnknown;
}

} // namespace

TWhoIsSummary TSummaryReader::Read(const TQueryText &Query, const QList<TWhoIsHop> &Hops)
{
    TWhoIsSummary summary;
    summary.Query = Query.Name();
    summary.Ace = Query.Ace();
    switch (Query.Kind()) {
    case TQueryText::qkIPv4:
    case TQueryText::qkIPv6:
        summary.Kind = TWhoIsSummary::skAddress;
        break;
    case TQueryText::qkAsNumber:
        summary.Kind = TWhoIsSummary::skAs;
        break;
    default:
        summary.Kind = TWhoIsSummary::skDomain;
    }
    for (const TWhoIsHop &hop : Hops)
        summary.Servers << WhoIsReply::ServerName(hop.Protocol, hop.Server);
    const QList<TSourced> readings = Weighed(Query, Hops);
    Merge(summary, readings);
    Decide(summary, readings, Hops);
    // This must come before the registry is named below: when only a prefix came, it is what gives
    // the range its Source.
    if (summary.Kind == TWhoIsSummary::skAddress)
        CompleteRange(summary);
    if (summary.Kind == TWhoIsSummary::skDomain) {
        summary.Field(F::Registry) = {}; // an RPSL "source:" names the database, not a field of the domain
    } else {
        TWhoIsSummary::TValue &registry = summary.Field(F::Registry);
        const TSummaryField by = summary.Kind == TWhoIsSummary::skAs ? F::AsNumber : F::Range;
        const QString named = RegistryOf(summary.Field(by).Source);
        // The server that supplied the range or AS number names the registry and replaces a
        // "source:" value from Merge. With an unknown host the merged value stays.
        if (!named.isEmpty()) {
            registry.Values = {named};
            registry.Source = summary.Field(by).Source;
        }
    }
    return summary;
}
