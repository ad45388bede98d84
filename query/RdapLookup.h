#pragma once

#include "query/WhoIsHop.h"
#include "platform/resolver.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>

class TCancelToken;
class TQueryText;
class TRdapClient;

// The RDAP questions a WHOIS query falls back to, from the name to the hops:
// the server is found through the bootstrap, asked, and for a domain the
// registrar's record is asked next when the registry's answer links to it.
// Runs on the query's worker thread, under its Stop and deadline.
class TRdapLookup
{
public:
    using TClock = std::chrono::steady_clock;

    // One hop for the registry, a second for the registrar where the
    // registry names its RDAP record (a failed registry hop is the only one).
    // With no RDAP service known for the TLD: one failed hop saying so.
    static QList<TWhoIsHop> Domain(const TQueryText &Query, TRdapClient &Client, TCancelToken &Stop,
                                   TClock::time_point Deadline);

    // Why the registry at Registry may not send the query on to Registrar;
    // empty when it may. Resolved (if given) is what the one lookup of the
    // registrar's host found, for the request to connect to; it stays
    // reFailed where the name alone refused the link.
    static QString RegistrarRefusal(const QUrl &Registrar, const QUrl &Registry, TCancelToken &Stop,
                                    TClock::time_point Deadline, TResolver::TResult *Resolved = nullptr);

    // An IP address (or block) or an AS number ("AS64496"), asked at the
    // address registry whose WHOIS host IANA's referral named.
    static TWhoIsHop Address(const TQueryText &Query, const QString &WhoisHost, TRdapClient &Client,
                             TCancelToken &Stop, TClock::time_point Deadline);
};
