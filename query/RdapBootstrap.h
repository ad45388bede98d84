#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

class TCancelToken;
class TRdapClient;

// Where an RDAP question goes. Top-level domains are found in the built-in
// snapshot of IANA's bootstrap; a TLD it lacks is looked up in IANA's current
// bootstrap, fetched once per run and kept in memory (never on disk). The
// five address registries are found by the WHOIS host IANA's referral names.
// All functions may be called from any thread.
class TRdapBootstrap
{
public:
    using TClock = std::chrono::steady_clock;

    static const char *const IanaDnsUrl; // "https://data.iana.org/rdap/dns.json"

    // The base URLs for a top-level domain (Unicode or ACE, any case, one
    // trailing dot ignored): the snapshot's, else IANA's current ones. Empty
    // when neither has the TLD; then Error (if given) says why when the
    // current bootstrap could not be had.
    static QStringList DomainBases(const QString &Tld, TRdapClient &Client, TCancelToken &Stop,
                                   TClock::time_point Deadline, QString *Error = nullptr);
    static QStringList SnapshotBases(const QString &Tld);

    // The RDAP base of the address registry whose WHOIS host IANA names
    // ("whois.ripe.net"), or empty for any other host.
    static QString AddressBase(const QString &WhoisHost);

    // The base to ask: the first https:// one; an http:// base only where
    // there is no other, asked over HTTPS all the same (loopback excepted).
    static QString PreferredBase(const QStringList &Bases);

    // The question URLs: <base>domain/<name in ACE form>, <base>ip/<address>,
    // <base>autnum/<number> ("AS64496" or "64496").
    static QUrl DomainUrl(const QString &Base, const QString &Name);
    static QUrl IpUrl(const QString &Base, const QString &Address);
    static QUrl AutnumUrl(const QString &Base, const QString &Number);

    // The registrar's RDAP record named by a registry's answer: the first
    // `links` entry with rel "related" and an RDAP media type. Empty if none.
    static QUrl RegistrarUrl(const QByteArray &Json);

    // For tests: where the current bootstrap is fetched from, and forgetting
    // what was fetched. LiveFetches counts the successful fetches of this run.
    // SetAddressBase points a WHOIS host at another RDAP base (empty: back
    // to the built-in one).
    static void SetLiveUrl(const QUrl &Url);
    static void SetAddressBase(const QString &WhoisHost, const QString &Base);
    static void ForgetLive();
    static int LiveFetches();
};
