#include "query/WhoIsChain.h"

#include "query/RdapBootstrap.h"
#include "query/RdapClient.h"
#include "query/RdapLookup.h"
#include "query/ReferralPolicy.h"
#include "components/PXWhoIs.h"
#include "components/WhoIsServers.h"
#include "data/tldsnapshot.h"
#include "platform/cancel.h"
#include "platform/resolver.h"

#include <QMutex>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

bool IsIana(const QString &Host)
{
    return Host.compare(TPXWhoIs::FallbackHost, Qt::CaseInsensitive) == 0;
}

// What IANA named for each top-level domain, for every chain in the process.
// Chains run on workers, so the table is only touched under its lock.
QMutex TldServersLock;
QHash<QString, std::pair<QString, int>> TldServers;

bool RememberedTldServer(const QString &Tld, QString &Host, int &Port)
{
    const QMutexLocker lock(&TldServersLock);
    const auto found = TldServers.constFind(Tld);
    if (found == TldServers.cend())
        return false;
    Host = found->first;
    Port = found->second;
    return true;
}

void RememberTldServer(const QString &Tld, const QString &Host, int Port)
{
    const QMutexLocker lock(&TldServersLock);
    TldServers.insert(Tld, {Host, Port});
}

// What may be meant as a server: dot-separated words of letters, digits and
// hyphens, of any length. Whether it may be asked is the referral policy's
// call, so that a server named and refused is shown with the reason.
bool IsHostName(QStringView Host)
{
    if (!Host.contains(u'.'))
        return false;
    for (QStringView label : Host.split(u'.')) {
        if (label.isEmpty())
            return false;
        for (QChar c : label)
            if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'))
                return false;
    }
    return true;
}

// A referral value names a port-43 server when it looks like a host name, or
// a whois:// URL with a host and perhaps a port. Other URLs (rwhois://,
// https://) and texts that are no host name are not followed.
bool ParseServer(const QString &Value, QString &Host, int &Port)
{
    const QLatin1String whoisScheme("whois://");
    QString value = Value.toLower();
    int port = 0;
    if (value.startsWith(whoisScheme)) {
        value = value.mid(whoisScheme.size());
        if (value.endsWith(u'/'))
            value.chop(1);
        const qsizetype colon = value.indexOf(u':');
        if (colon >= 0) {
            const QStringView digits = QStringView(value).mid(colon + 1);
            port = TQueryText::IsDigits(digits) && digits.size() <= 5 ? digits.toInt() : 0;
            if (port < 1 || port > 65535)
                return false;
            value.truncate(colon);
        }
    }
    if (!IsHostName(value))
        return false;
    Host = value;
    Port = port;
    return true;
}

QString ServerName(const QString &Host, int Port)
{
    return Port ? QStringLiteral("%1:%2").arg(Host).arg(Port) : Host;
}

TWhoIsHop Unasked(const QString &Server, TWhoIsHop::TEnd End, const QString &Why = {})
{
    TWhoIsHop hop;
    hop.Server = Server;
    hop.End = End;
    hop.Error = Why;
    return hop;
}

bool DeadlinePassed(TWhoIsChain::TClock::time_point Deadline)
{
    return TWhoIsChain::TClock::now() >= Deadline;
}

} // namespace

TWhoIsChain::TWhoIsChain()
    : FServerList(TPXWhoIs::BuiltInServerList()), FPort(TPXWhoIs::WhoisPort), FTimeout(TPXInetBase::DefaultTimeout),
      FMaxReplySize(TPXInetBase::DefaultMaxReplySize)
{
}

void TWhoIsChain::CopySettings(const TPXWhoIs &Source)
{
    FServerList = Source.ServerList();
    FPort = Source.Port();
    FTimeout = Source.Timeout();
    FMaxReplySize = Source.MaxReplySize();
}

void TWhoIsChain::SetAddressMap(const QHash<QString, TEndpoint> &Value)
{
    FAddressMap.clear();
    for (auto it = Value.cbegin(); it != Value.cend(); ++it)
        FAddressMap.insert(it.key().toLower(), it.value());
}

void TWhoIsChain::ForgetTldServers()
{
    const QMutexLocker lock(&TldServersLock);
    TldServers.clear();
}

// The table's choice, except that IANA is asked first about a top-level
// domain itself and about addresses. A name the table leaves to IANA goes to
// the server IANA named for its TLD in this process, else to the one the
// built-in copy of IANA's records names.
TWhoIsChain::TServer TWhoIsChain::FirstServer(const TQueryText &Query, const QStringList &ServerList)
{
    if (!Query.IsQuery())
        return {};
    const bool isName = Query.Kind() == TQueryText::qkName;
    TServer server{TPXWhoIs::FallbackHost, 0};
    if (isName)
        server.Host = TPXWhoIs::ChooseServer(Query, ServerList);
    if (isName && IsIana(server.Host) && !RememberedTldServer(Query.Tld(), server.Host, server.Port)) {
        const TServer built = SnapshotServer(Query.Tld());
        if (!built.Host.isEmpty())
            server = built;
    }
    return server;
}

TWhoIsChain::TServer TWhoIsChain::SnapshotServer(const QString &Tld)
{
    const TTldRecord *record = TldSnapshot::Find(Tld);
    TServer server;
    if (record && IsHostName(QString::fromLatin1(record->Whois))) {
        server.Host = QString::fromLatin1(record->Whois);
        server.FromSnapshot = true;
    }
    return server;
}

// IANA's answer to a name under a TLD that the root zone does not hold.
bool TWhoIsChain::IanaKnowsNoSuchTld(const QByteArray &Reply)
{
    return Reply.contains("returned 0 objects");
}

QString TWhoIsChain::OutOfDateNote(const QString &Tld, const TServer &Stale, const TServer &Referred)
{
    if (Referred.Host.compare(Stale.Host, Qt::CaseInsensitive) == 0)
        return QStringLiteral("[IANA names %1 for .%2 too, as the built-in record does: that server failed]")
            .arg(Stale.Host, Tld);
    const QString named = Referred.Host.isEmpty() ? QStringLiteral("IANA names no port-43 server")
                                                  : QStringLiteral("IANA names ") + ServerName(Referred.Host, Referred.Port);
    return QStringLiteral("[the built-in record of .%1 was out of date: it names %2, which failed; %3]")
        .arg(Tld, Stale.Host, named);
}

QString TWhoIsChain::FirstServerText(const TQueryText &Query, const QStringList &ServerList)
{
    const TServer server = FirstServer(Query, ServerList);
    const bool isName = Query.Kind() == TQueryText::qkName;
    QString text = ServerName(server.Host, server.Port);
    if (IsIana(server.Host) && Query.Kind() != TQueryText::qkTopLevel)
        text += QStringLiteral(", then the server it names");
    // Every name and address falls back to RDAP; a bare label is answered by
    // IANA's record alone.
    if ((isName || Query.IsAddress()) && !server.Host.isEmpty())
        text += QStringLiteral(", then RDAP if port 43 fails");
    return text;
}

// The first line that names a next server. IANA writes "refer:" (and
// "whois:" in a TLD record); registries "Registrar WHOIS Server:", address
// registries "ReferralServer:". Keys and values come in any case, with
// blanks or a CR around them.
TWhoIsChain::TServer TWhoIsChain::Referral(const QByteArray &Reply, bool FromIana)
{
    static const QByteArrayList ianaKeys{"refer", "whois"};
    static const QByteArrayList registryKeys{"registrar whois server", "referralserver"};
    const QByteArrayList &keys = FromIana ? ianaKeys : registryKeys;
    for (qsizetype start = 0; start < Reply.size();) {
        qsizetype end = Reply.indexOf('\n', start);
        if (end < 0)
            end = Reply.size();
        const QByteArrayView line = QByteArrayView(Reply).sliced(start, end - start);
        start = end + 1;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArrayView key = line.first(colon).trimmed();
        const auto isKey = [&key](const QByteArray &k) { return key.compare(k, Qt::CaseInsensitive) == 0; };
        if (std::none_of(keys.cbegin(), keys.cend(), isKey))
            continue;
        TServer server;
        if (ParseServer(QString::fromLatin1(line.sliced(colon + 1).trimmed()), server.Host, server.Port))
            return server;
    }
    return {};
}

TWhoIsJob TWhoIsChain::Job() const
{
    return [chain = *this](const TQueryText &Query, TCancelToken &Stop, TClock::time_point Deadline,
                           const TWhoIsAsking &OnAsking, const TWhoIsHopDone &OnHop) mutable {
        return chain.Run(Query, Stop, Deadline, OnAsking, OnHop);
    };
}

QList<TWhoIsHop> TWhoIsChain::Run(const TQueryText &Query, TCancelToken &Stop, TClock::time_point Deadline,
                                  const TAskingEvent &OnAsking, const THopEvent &OnHop)
{
    QList<TWhoIsHop> hops;
    const auto add = [&hops, &OnHop](const TWhoIsHop &Hop) {
        hops << Hop;
        if (OnHop)
            OnHop(Hop);
    };
    TServer next = FirstServer(Query, FServerList);
    if (next.Host.isEmpty())
        return hops;
    const TServer first = next;

    TPXWhoIs whois;
    whois.SetServerList(FServerList);
    whois.SetAutoSelectServer(false);
    whois.SetQuery(Query);

    QSet<QString> asked;
    TServer stale; // the built-in record's server, where it failed
    bool port43Failed = false;
    for (;;) {
        if (Stop.Cancelled()) {
            add(Unasked(ServerName(next.Host, next.Port), TWhoIsHop::heStopped));
            break;
        }
        if (DeadlinePassed(Deadline)) {
            add(Unasked(ServerName(next.Host, next.Port), TWhoIsHop::heDeadline));
            break;
        }
        if (OnAsking)
            OnAsking(TWhoIsHop::Whois, ServerName(next.Host, next.Port));
        TWhoIsHop hop = AskOne(whois, next, Query, Stop, Deadline);
        asked << next.Host.toLower();
        if (hop.End == TWhoIsHop::heFailed && next.FromSnapshot) {
            // The built-in record may be out of date: IANA knows.
            add(hop);
            stale = next;
            next = TServer{TPXWhoIs::FallbackHost, 0};
            continue;
        }
        const bool fromIana = IsIana(next.Host);
        TServer referred = hop.End == TWhoIsHop::heDone ? Referral(hop.Reply, fromIana) : TServer{};
        if (fromIana && !stale.Host.isEmpty())
            hop.Note = OutOfDateNote(Query.Tld(), stale, referred);
        const bool noSuchTld = fromIana && hop.End == TWhoIsHop::heDone && referred.Host.isEmpty()
                               && Query.IsDomain() && IanaKnowsNoSuchTld(hop.Reply);
        if (noSuchTld)
            hop.Note = QStringLiteral("[no such top-level domain: .%1]").arg(Query.Tld());
        add(hop);
        if (hop.End != TWhoIsHop::heDone) {
            port43Failed = hop.End == TWhoIsHop::heFailed;
            break;
        }
        if (referred.Host.isEmpty()) {
            // IANA naming no port-43 server leaves the name to RDAP.
            port43Failed = fromIana && !noSuchTld;
            break;
        }
        const bool askNext = Query.Kind() != TQueryText::qkTopLevel && hops.size() < MaxHops
                             && !asked.contains(referred.Host);
        QString refusal = NameRefusal(referred);
        if (refusal.isEmpty() && askNext)
            refusal = AddressRefusal(referred, first, Stop, Deadline);
        if (!refusal.isEmpty()) {
            add(Unasked(ServerName(referred.Host, referred.Port), TWhoIsHop::heRefused, refusal));
            break;
        }
        if (fromIana && Query.IsDomain())
            RememberTldServer(Query.Tld(), referred.Host, referred.Port);
        // A bare label asks about the top-level domain itself: IANA's record
        // is the answer, and the server it names is shown, not asked.
        if (Query.Kind() == TQueryText::qkTopLevel || hops.size() >= MaxHops)
            break;
        if (asked.contains(referred.Host)) {
            // IANA naming again the built-in server that failed.
            port43Failed = !stale.Host.isEmpty() && fromIana;
            break;
        }
        next = referred;
    }
    if (WantsRdap(hops, Query, port43Failed))
        for (const TWhoIsHop &hop : AskRdap(Query, hops.last(), Stop, Deadline, OnAsking))
            add(hop);
    return hops;
}

// RDAP is the fallback where port 43 gives no answer: when a server failed,
// or when IANA's record names no port-43 server for the domain's TLD. A bare
// label is answered by IANA's record alone, and a reply that came is never
// replaced.
bool TWhoIsChain::WantsRdap(const QList<TWhoIsHop> &Hops, const TQueryText &Query, bool Port43Failed) const
{
    if (!FRdapFallback || Hops.isEmpty() || Query.Kind() == TQueryText::qkTopLevel)
        return false;
    return Port43Failed && (Query.Kind() == TQueryText::qkName || Hops.last().End == TWhoIsHop::heFailed);
}

// The RDAP hops for a name (the registry's record, and the registrar's where
// the registry links to it), or for an address or AS number at the address
// registry whose port-43 server failed.
QList<TWhoIsHop> TWhoIsChain::AskRdap(const TQueryText &Query, const TWhoIsHop &LastHop, TCancelToken &Stop,
                                      TClock::time_point Deadline, const TAskingEvent &OnAsking) const
{
    if (Query.IsAddress() && IsIana(LastHop.Server))
        return {}; // no address registry was named
    if (OnAsking)
        OnAsking(TWhoIsHop::Rdap, Query.IsAddress() ? LastHop.Server : QStringLiteral(".") + Query.Tld());
    TRdapClient client;
    // 0 sets no limit, as for port 43.
    client.SetMaxBodySize(FMaxReplySize > 0 ? FMaxReplySize : std::numeric_limits<qint64>::max() - 1);
    client.SetExtraCaCertificates(FRdapCaPem);
    client.SetAllowLoopbackHttp(FRdapAllowLoopbackHttp);
    if (Query.IsAddress())
        return {TRdapLookup::Address(Query, LastHop.Server.section(u':', 0, 0), client, Stop, Deadline)};
    return TRdapLookup::Domain(Query, client, Stop, Deadline);
}

void TWhoIsChain::SetRdapTestAccess(const QByteArray &CaPem, bool AllowLoopbackHttp)
{
    FRdapCaPem = CaPem;
    FRdapAllowLoopbackHttp = AllowLoopbackHttp;
}

bool TWhoIsChain::Mapped(const QString &Host) const
{
    return FAddressMap.contains(Host.toLower());
}

// A referred server is asked on port 43 by its host name; the servers the
// address map sends elsewhere stand for public ones.
QString TWhoIsChain::NameRefusal(const TServer &Server) const
{
    if (Mapped(Server.Host))
        return {};
    QString refusal = TReferralPolicy::HostRefusal(Server.Host);
    if (refusal.isEmpty())
        refusal = TReferralPolicy::PortRefusal(Server.Port, TPXWhoIs::WhoisPort);
    return refusal;
}

// Resolves a referred server's name, refuses it when it lies in an internal
// range (unless the first server does too), and otherwise pins the request
// to the address checked, so that a second lookup cannot answer otherwise.
// A lookup that fails refuses nothing, but the hop then fails with its error
// rather than looking the name up again, whose answer nothing would check; a
// stopped or late one ends the chain before the hop.
QString TWhoIsChain::AddressRefusal(TServer &Server, const TServer &First, TCancelToken &Stop,
                                    TClock::time_point Deadline) const
{
    if (Mapped(Server.Host))
        return {};
    const TResolver::TResult resolved = TResolver::Resolve(Server.Host, FTimeout, Stop.Fd(), Deadline);
    if (resolved.End == TResolver::TResult::reFailed || (resolved.End == TResolver::TResult::reDone && resolved.Addresses.isEmpty())) {
        Server.LookupError = resolved.Error.isEmpty() ? QStringLiteral("the name %1 has no address").arg(Server.Host)
                                                      : resolved.Error;
        return {};
    }
    if (resolved.End != TResolver::TResult::reDone)
        return {};
    Server.Address = resolved.Addresses.first();
    if (TReferralPolicy::AnyInternal(resolved.Addresses) && !Mapped(First.Host)) {
        const TResolver::TResult first = TResolver::Resolve(First.Host, FTimeout, Stop.Fd(), Deadline);
        if (first.End == TResolver::TResult::reDone && TReferralPolicy::AnyInternal(first.Addresses))
            return {};
    }
    return TReferralPolicy::AddressRefusal(Server.Host, resolved.Addresses, false);
}

// One exchange with one server, bounded by what is left of the query's time,
// in the form of request the server needs.
TWhoIsHop TWhoIsChain::AskOne(TPXWhoIs &WhoIs, const TServer &Server, const TQueryText &Query, TCancelToken &Stop,
                              TClock::time_point Deadline)
{
    TWhoIsHop hop;
    hop.Server = ServerName(Server.Host, Server.Port);
    if (!Server.LookupError.isEmpty()) {
        hop.End = TWhoIsHop::heFailed;
        hop.Error = Server.LookupError;
        return hop;
    }
    const QString request = WhoIsServers::Request(Server.Host, Query);
    if (request != Query.Name())
        hop.Request = request;
    hop.Charset = WhoIsServers::Charset(Server.Host);
    WhoIs.SetRequest(request);

    const auto mapped = FAddressMap.constFind(Server.Host.toLower());
    if (mapped != FAddressMap.cend()) {
        WhoIs.SetHost(mapped->Address);
        WhoIs.SetPort(mapped->Port);
    } else {
        WhoIs.SetHost(Server.Address.isEmpty() ? Server.Host : Server.Address);
        WhoIs.SetPort(Server.Port ? Server.Port : FPort);
    }

    // The component bounds the exchange by what is left of the query's time
    // and wakes on the stop token; a stopped, late or cut exchange keeps what
    // had arrived.
    WhoIs.SetTimeout(FTimeout);
    WhoIs.SetMaxReplySize(FMaxReplySize);
    BindToQuery(WhoIs, Stop, Deadline);

    int receiveError = 0;
    WhoIs.OnError = [&receiveError](QObject *, TClientSocket *, TErrorEvent, int &ErrorCode) {
        receiveError = ErrorCode;
    };
    try {
        hop.Reply = WhoIs.Execute();
        hop.End = EndOfExchange(WhoIs);
    } catch (const Exception &e) {
        hop.End = TWhoIsHop::heFailed;
        hop.Error = e.Message();
        return hop;
    }
    if (hop.End != TWhoIsHop::heDone)
        return hop;

    if (receiveError == ETIMEDOUT) {
        hop.Reply.clear();
        hop.End = TWhoIsHop::heFailed;
        hop.Error = QStringLiteral("no reply within %1 ms").arg(FTimeout);
    } else if (receiveError != 0) {
        hop.Reply.clear();
        hop.End = TWhoIsHop::heFailed;
        hop.Error = ESocketError(receiveError, QStringLiteral("recv")).Message();
    } else if (hop.Reply == TPXInetBase::NoAnswerText) {
        hop.Reply.clear();
        hop.End = TWhoIsHop::heFailed;
        hop.Error = QStringLiteral("the request could not be sent");
    } else if (hop.Reply.isEmpty()) {
        hop.End = TWhoIsHop::heFailed;
        hop.Error = QStringLiteral("the server closed the connection without a reply");
    }
    return hop;
}
