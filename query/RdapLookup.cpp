#include "query/RdapLookup.h"

#include "query/RdapBootstrap.h"
#include "query/RdapClient.h"
#include "components/QueryText.h"

namespace {

TWhoIsHop Unknown(const QString &Error)
{
    TWhoIsHop Hop;
    Hop.Protocol = TWhoIsHop::Rdap;
    Hop.End = TWhoIsHop::heFailed;
    Hop.Error = Error;
    return Hop;
}

} // namespace

QList<TWhoIsHop> TRdapLookup::Domain(const TQueryText &Query, TRdapClient &Client, TCancelToken &Stop,
                                     TClock::time_point Deadline)
{
    const QString &Tld = Query.Tld();
    QString Error;
    const QString Base = TRdapBootstrap::PreferredBase(TRdapBootstrap::DomainBases(Tld, Client, Stop, Deadline, &Error));
    if (Base.isEmpty())
        return {Unknown(Error.isEmpty() ? QStringLiteral("no RDAP service is known for .%1").arg(Tld) : Error)};

    QList<TWhoIsHop> Hops{Client.Fetch(TRdapBootstrap::DomainUrl(Base, Query.Ace()), Stop, Deadline)};
    if (Hops[0].End != TWhoIsHop::heDone)
        return Hops;
    const QUrl Registrar = TRdapBootstrap::RegistrarUrl(Hops[0].Json);
    if (Registrar.isValid() && Registrar.adjusted(QUrl::NormalizePathSegments) != QUrl(Hops[0].Server).adjusted(QUrl::NormalizePathSegments))
        Hops << Client.Fetch(Registrar, Stop, Deadline);
    return Hops;
}

TWhoIsHop TRdapLookup::Address(const TQueryText &Query, const QString &WhoisHost, TRdapClient &Client,
                               TCancelToken &Stop, TClock::time_point Deadline)
{
    const QString Base = TRdapBootstrap::AddressBase(WhoisHost);
    if (Base.isEmpty())
        return Unknown(QStringLiteral("no RDAP service is known for %1").arg(WhoisHost));
    return Client.Fetch(Query.Kind() == TQueryText::qkAsNumber ? TRdapBootstrap::AutnumUrl(Base, Query.Name())
                                                                : TRdapBootstrap::IpUrl(Base, Query.Name()),
                        Stop, Deadline);
}
