#include "query/RdapLookup.h"

#include "query/RdapBootstrap.h"
#include "query/RdapClient.h"
#include "query/ReferralPolicy.h"
#include "platform/cancel.h"
#include "platform/resolver.h"
#include "components/QueryText.h"

namespace {

// A hop for a service that could not be found names what was looked for,
// so that its header and its failure line say which RDAP was meant.
TWhoIsHop Unknown(const QString &For, const QString &Error)
{
    TWhoIsHop Hop;
    Hop.Protocol = TWhoIsHop::Rdap;
    Hop.Server = QStringLiteral("service for ") + For;
    Hop.End = TWhoIsHop::heFailed;
    Hop.Error = Error.isEmpty() ? QStringLiteral("no service known for ") + For : Error;
    return Hop;
}

bool Internal(const QString &Host, TCancelToken &Stop, TRdapLookup::TClock::time_point Deadline)
{
    const TResolver::TResult Resolved = TResolver::Resolve(Host, 0, Stop.Fd(), Deadline);
    return Resolved.End == TResolver::TResult::reDone && TReferralPolicy::AnyInternal(Resolved.Addresses);
}

} // namespace

// The registry's link to the registrar's record is a referral like a port-43
// one: to a host name on port 443, at a public address, unless the registry
// itself is not at one. The registrar's name is looked up once, here, and the
// request goes to what this lookup found.
QString TRdapLookup::RegistrarRefusal(const QUrl &Registrar, const QUrl &Registry, TCancelToken &Stop,
                                      TClock::time_point Deadline, TResolver::TResult *Resolved)
{
    const QString Host = Registrar.host(QUrl::FullyDecoded);
    const bool RegistryInternal = Internal(Registry.host(QUrl::FullyDecoded), Stop, Deadline);
    if (!RegistryInternal) {
        QString Refusal = TReferralPolicy::HostRefusal(Host);
        if (Refusal.isEmpty())
            Refusal = TReferralPolicy::PortRefusal(Registrar.port(443), 443);
        if (!Refusal.isEmpty())
            return Refusal;
    }
    const TResolver::TResult Found = TResolver::Resolve(Host, 0, Stop.Fd(), Deadline);
    if (Resolved)
        *Resolved = Found;
    if (RegistryInternal || Found.End != TResolver::TResult::reDone)
        return {};
    return TReferralPolicy::AddressRefusal(Host, Found.Addresses, false);
}

QList<TWhoIsHop> TRdapLookup::Domain(const TQueryText &Query, TRdapClient &Client, TCancelToken &Stop,
                                     TClock::time_point Deadline)
{
    const QString &Tld = Query.Tld();
    QString Error;
    const QString Base = TRdapBootstrap::PreferredBase(TRdapBootstrap::DomainBases(Tld, Client, Stop, Deadline, &Error));
    if (Base.isEmpty())
        return {Unknown(u'.' + Tld, Error)};

    QList<TWhoIsHop> Hops{Client.Fetch(TRdapBootstrap::DomainUrl(Base, Query.Ace()), Stop, Deadline)};
    if (Hops[0].End != TWhoIsHop::heDone)
        return Hops;
    const QUrl Registrar = TRdapBootstrap::RegistrarUrl(Hops[0].Json);
    if (!Registrar.isValid() || Registrar.adjusted(QUrl::NormalizePathSegments) == QUrl(Hops[0].Server).adjusted(QUrl::NormalizePathSegments))
        return Hops;
    TResolver::TResult Resolved;
    const QString Refusal = RegistrarRefusal(Registrar, QUrl(Hops[0].Server), Stop, Deadline, &Resolved);
    if (Refusal.isEmpty()) {
        Client.Pin(Registrar.host(QUrl::FullyDecoded), Resolved);
        Hops << Client.Fetch(Registrar, Stop, Deadline);
    } else {
        TWhoIsHop Refused;
        Refused.Protocol = TWhoIsHop::Rdap;
        Refused.Server = Registrar.toString();
        Refused.End = TWhoIsHop::heRefused;
        Refused.Error = Refusal;
        Hops << Refused;
    }
    return Hops;
}

TWhoIsHop TRdapLookup::Address(const TQueryText &Query, const QString &WhoisHost, TRdapClient &Client,
                               TCancelToken &Stop, TClock::time_point Deadline)
{
    const QString Base = TRdapBootstrap::AddressBase(WhoisHost);
    if (Base.isEmpty())
        return Unknown(WhoisHost, QString());
    return Client.Fetch(Query.Kind() == TQueryText::qkAsNumber ? TRdapBootstrap::AutnumUrl(Base, Query.Name())
                                                                : TRdapBootstrap::IpUrl(Base, Query.Name()),
                        Stop, Deadline);
}
