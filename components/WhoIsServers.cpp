/*
 * Shapes the line sent to a WHOIS host and finds the character set of its replies. Both go by host
 * name without regard to case: Request() tries its special cases and falls back to the query's
 * ASCII form, while Charset() scans a table.
 */
#include "components/WhoIsServers.h"

#include <iterator>

namespace {

struct TCharsetLine
{
    const char *Host;
    const char *Charset;
};

const TCharsetLine Charsets[] = {
    {"whois.ripe.net", "ISO-8859-1"},   {"whois.ax", "ISO-8859-1"},        {"whois.registro.br", "ISO-8859-1"},
    {"whois.cira.ca", "ISO-8859-1"},    {"whois.fi", "ISO-8859-1"},        {"whois.nic.hu", "ISO-8859-1"},
    {"whois.isnic.is", "ISO-8859-1"},   {"whois.dns.lu", "ISO-8859-1"},    {"whois.norid.no", "ISO-8859-1"},
    {"whois.nic.tr", "ISO-8859-9"},     {"whois.jprs.jp", "ISO-2022-JP"},  {"whois.nic.ad.jp", "ISO-2022-JP"},
    {"whois.domain.kg", "CP1251"},
};

bool Is(const QString &Host, const char *Name)
{
    return Host.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace WhoIsServers {

// Without "domain" Verisign also lists name-server records of the same name;
// DENIC and JPRS give their short or Japanese form to a bare name; ARIN a
// summary list to a bare address.
QString Request(const QString &Host, const TQueryText &Query)
{
    const QString &name = Query.Ace();
    // A bare top-level label is qkTopLevel, not qkName, so it gets none of the name forms below.
    const bool isName = Query.Kind() == TQueryText::qkName;
    if (isName && (Is(Host, "whois.verisign-grs.com") || Is(Host, "ccwhois.verisign-grs.com")))
        return QStringLiteral("domain ") + name;
    if (isName && Is(Host, "whois.denic.de"))
        return QStringLiteral("-T dn,ace ") + name;
    if (isName && Is(Host, "whois.jprs.jp"))
        return name + QStringLiteral("/e");
    if (isName && Is(Host, "whois.punktum.dk"))
        return QStringLiteral("--charset=utf-8 ") + name;
    if (Is(Host, "whois.arin.net")) {
        // "AS64496" is sent as "a 64496". A name sent to this host matches neither test and goes
        // out unchanged.
        if (Query.Kind() == TQueryText::qkAsNumber)
            return QStringLiteral("a ") + TQueryText::AsDigits(Query.Name());
        if (Query.Kind() == TQueryText::qkIPv4 || Query.Kind() == TQueryText::qkIPv6)
            return QStringLiteral("n + ") + name;
    }
    return name;
}

QByteArray Charset(const QString &Host)
{
    // The first matching row wins, so a host needs just one row and their order is free.
    for (const TCharsetLine &line : Charsets)
        if (Is(Host, line.Host))
            return line.Charset;
    return QByteArray();
}

} // namespace WhoIsServers
