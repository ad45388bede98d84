#pragma once

#include "components/QueryText.h"
#include "query/WhoIsHop.h"
#include "query/WhoIsQuery.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class TCancelToken;
class TPXWhoIs;

// A WHOIS query as a chain of hops: the first server is the one TPXWhoIs
// chooses (IANA for a bare top-level label, an address or an AS number), and
// each reply may name the next server to ask with the same request: IANA's
// "refer:" (or "whois:") line, a registry's "Registrar WHOIS Server:" line, an
// address registry's "ReferralServer: whois://host[:port]". At most MaxHops
// servers are asked, never the same host twice, and a failing hop ends the
// chain. What IANA names for a top-level domain is remembered for the life of
// the process, so the next query under it starts at the registry.
//
// A name under a TLD the table does not know starts at the server the
// built-in copy of IANA's records names; where that server fails, IANA is
// asked live and the memo says the built-in record was out of date.
//
// Where port 43 gives no answer (a server failed, or IANA names no port-43
// server for the domain's TLD), the chain asks RDAP over HTTPS once, after
// the port-43 hops: the registry's record found through IANA's bootstrap, and
// the registrar's where the registry links to it.
//
// Run blocks; it is meant for a worker thread. Each Run uses a TPXWhoIs of its
// own, configured from the chain's settings.
class TWhoIsChain
{
public:
    static constexpr int MaxHops = 4;
    using TClock = std::chrono::steady_clock;
    using TAskingEvent = std::function<void(const QString &Protocol, const QString &Server)>;
    using THopEvent = TWhoIsHopDone;

    // Where a host name is to be reached instead of its own address and port.
    struct TEndpoint
    {
        QString Address;
        int Port = 0;
    };

    TWhoIsChain();

    // Takes ServerList, Port, Timeout and MaxReplySize from a configured component.
    void CopySettings(const TPXWhoIs &Source);
    void SetServerList(const QStringList &Value) { FServerList = Value; }
    void SetPort(int Value) { FPort = Value; }
    void SetTimeout(int Milliseconds) { FTimeout = Milliseconds; }
    // Host names (compared without regard to case) sent to other endpoints;
    // tests send every server to loopback this way.
    void SetAddressMap(const QHash<QString, TEndpoint> &Value);
    // For tests: certificate authorities (PEM) the RDAP fallback trusts besides
    // the system's, and plain http:// to a loopback address.
    void SetRdapTestAccess(const QByteArray &CaPem, bool AllowLoopbackHttp);
    // Whether a failed port-43 answer falls back to RDAP (on by default).
    void SetRdapFallback(bool Value) { FRdapFallback = Value; }

    // Asks the servers in turn and returns one hop for each server asked. A
    // Stop or a Deadline that comes between hops ends the chain with a hop for
    // the server that was not asked, ended heStopped or heDeadline.
    // OnAsking, when set, is called on the calling thread before each hop,
    // OnHop with each hop as soon as it has ended.
    // TClock::time_point::max() as Deadline sets no limit beyond Timeout.
    QList<TWhoIsHop> Run(const TQueryText &Query, TCancelToken &Stop, TClock::time_point Deadline,
                         const TAskingEvent &OnAsking = {}, const THopEvent &OnHop = {});
    QList<TWhoIsHop> Run(const QString &Typed, TCancelToken &Stop, TClock::time_point Deadline,
                         const TAskingEvent &OnAsking = {}, const THopEvent &OnHop = {})
    {
        return Run(TQueryText::Parse(Typed), Stop, Deadline, OnAsking, OnHop);
    }
    // Run, with a copy of this chain's settings, as the job of the WhoIs page.
    TWhoIsJob Job() const;

    // The text naming the server the next query for Query asks first, e.g.
    // "whois.denic.de" or "whois.iana.org, then the server it names"; empty
    // for an empty Query.
    static QString FirstServerText(const TQueryText &Query, const QStringList &ServerList);
    static QString FirstServerText(const QString &Typed, const QStringList &ServerList)
    {
        return FirstServerText(TQueryText::Parse(Typed), ServerList);
    }

    // The remembered IANA answers are shared by all chains; tests start from none.
    static void ForgetTldServers();

private:
    struct TServer
    {
        QString Host;
        int Port = 0; // 0: the chain's port
        bool FromSnapshot = false; // named by the built-in copy of IANA's records
        QString Address; // where a checked referral's name resolved to; empty: resolve when asked
        QString LookupError; // the check's lookup of the name failed: why (the server is not asked)
    };

    static TServer FirstServer(const TQueryText &Query, const QStringList &ServerList);
    static TServer Referral(const QByteArray &Reply, bool FromIana);
    static TServer SnapshotServer(const QString &Tld);
    static bool IanaKnowsNoSuchTld(const QByteArray &Reply);
    static QString OutOfDateNote(const QString &Tld, const TServer &Stale, const TServer &Referred);
    bool WantsRdap(const QList<TWhoIsHop> &Hops, const TQueryText &Query, bool Port43Failed) const;
    QList<TWhoIsHop> AskRdap(const TQueryText &Query, const TWhoIsHop &LastHop, TCancelToken &Stop,
                             TClock::time_point Deadline, const TAskingEvent &OnAsking) const;
    QString NameRefusal(const TServer &Server) const;
    QString AddressRefusal(TServer &Server, const TServer &First, TCancelToken &Stop, TClock::time_point Deadline) const;
    bool Mapped(const QString &Host) const;
    TWhoIsHop AskOne(TPXWhoIs &WhoIs, const TServer &Server, const TQueryText &Query, TCancelToken &Stop,
                     TClock::time_point Deadline);

    QStringList FServerList;
    int FPort;
    int FTimeout;
    int FMaxReplySize;
    QHash<QString, TEndpoint> FAddressMap;
    QByteArray FRdapCaPem;
    bool FRdapAllowLoopbackHttp = false;
    bool FRdapFallback = true;
};
