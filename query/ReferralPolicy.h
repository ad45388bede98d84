#pragma once

#include <QString>
#include <QStringList>

// Where a server's answer may send the next request. A referral names a
// public WHOIS or RDAP server by its host name, on the protocol's own port;
// a reply that names an address, another port, or a name that resolves into
// the machine's own or its local network's ranges would turn the program
// into a way of reaching services the server could not reach itself, so such
// referrals are not followed. The one exception is a query whose first
// server is itself in those ranges (a registry inside a company network).
class TReferralPolicy
{
public:
    static constexpr int MaxHostLength = 253;
    static constexpr int MaxLabelLength = 63;

    // Empty when Host is a host name a referral may name (letters, digits
    // and inner hyphens in dot-separated labels of at most 63 characters, at
    // most 253 in all, and no address); otherwise why it is not.
    static QString HostRefusal(const QString &Host);

    // Empty when Port (0: the protocol's own) is the protocol's Expected port.
    static QString PortRefusal(int Port, int Expected);

    // Whether the numeric Address is loopback, link-local, private (RFC 1918),
    // shared (CGNAT), unique-local, unspecified, multicast or reserved: no
    // address a public server lives at. Text that is no address is internal.
    static bool IsInternal(const QString &Address);

    // Empty when none of Addresses (what Host resolved to) is internal, or
    // when the query's first server is itself internal.
    static QString AddressRefusal(const QString &Host, const QStringList &Addresses, bool FirstServerInternal);

    // Whether any of Addresses is internal.
    static bool AnyInternal(const QStringList &Addresses);
};
