#include "query/RdapLookup.h"

#include "query/RdapBootstrap.h"
#include "query/RdapClient.h"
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

} // namespace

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
    if (Registrar.isValid() && Registrar.adjusted(QUrl::NormalizePathSegments) != QUrl(Hops[0].Server).adjusted(QUrl::NormalizePathSegments))
        Hops << Client.Fetch(Registrar, Stop, Deadline);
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
