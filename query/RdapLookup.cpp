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

bool Internal(const QString &Host, TCancelToken &Stop, TRdapLookup::TClock::time_point Deadline, QStringList *Addresses)
{
    const TResolver::TResult Resolved = TResolver::Resolve(Host, 0, Stop.Fd(), Deadline);
    if (Addresses)
        *Addresses = Resolved.Addresses;
    return Resolved.End == TResolver::TResult::reDone && TReferralPolicy::AnyInternal(Resolved.Addresses);
}

} // namespace

// The registry's link to the registrar's record is a referral like a port-43
// one: to a host name on port 443, at a public address, unless the registry
// itself is not at one.
QString TRdapLookup::RegistrarRefusal(const QUrl &Registrar, const QUrl &Registry, TCancelToken &Stop,
                                      TClock::time_point Deadline)
{
    const QString Host = Registrar.host(QUrl::FullyDecoded);
    if (Internal(Registry.host(QUrl::FullyDecoded), Stop, Deadline, nullptr))
        return {};
    QString Refusal = TReferralPolicy::HostRefusal(Host);
    if (Refusal.isEmpty())
        Refusal = TReferralPolicy::PortRefusal(Registrar.port(443), 443);
    QStringList Addresses;
    if (Refusal.isEmpty() && Internal(Host, Stop, Deadline, &Addresses))
        Refusal = TReferralPolicy::AddressRefusal(Host, Addresses, false);
    return Refusal;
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
    const QString Refusal = RegistrarRefusal(Registrar, QUrl(Hops[0].Server), Stop, Deadline);
    if (Refusal.isEmpty()) {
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
