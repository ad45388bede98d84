#include "query/RdapLookup.h"

#include "query/RdapBootstrap.h"
#include "query/RdapClient.h"

#include <QRegularExpression>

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

QList<TWhoIsHop> TRdapLookup::Domain(const QString &Name, TRdapClient &Client, TCancelToken &Stop,
                                     TClock::time_point Deadline)
{
    QString Domain = Name.trimmed();
    if (Domain.endsWith(QLatin1Char('.')))
        Domain.chop(1);
    const QString Tld = Domain.section(QLatin1Char('.'), -1);
    QString Error;
    const QString Base = TRdapBootstrap::PreferredBase(TRdapBootstrap::DomainBases(Tld, Client, Stop, Deadline, &Error));
    if (Base.isEmpty())
        return {Unknown(Error.isEmpty() ? QStringLiteral("no RDAP service is known for .%1").arg(Tld) : Error)};

    QList<TWhoIsHop> Hops{Client.Fetch(TRdapBootstrap::DomainUrl(Base, Domain), Stop, Deadline)};
    if (Hops[0].End != TWhoIsHop::heDone)
        return Hops;
    const QUrl Registrar = TRdapBootstrap::RegistrarUrl(Hops[0].Json);
    if (Registrar.isValid() && Registrar.adjusted(QUrl::NormalizePathSegments) != QUrl(Hops[0].Server).adjusted(QUrl::NormalizePathSegments))
        Hops << Client.Fetch(Registrar, Stop, Deadline);
    return Hops;
}

TWhoIsHop TRdapLookup::Address(const QString &Query, const QString &WhoisHost, TRdapClient &Client,
                               TCancelToken &Stop, TClock::time_point Deadline)
{
    const QString Base = TRdapBootstrap::AddressBase(WhoisHost);
    if (Base.isEmpty())
        return Unknown(QStringLiteral("no RDAP service is known for %1").arg(WhoisHost));
    static const QRegularExpression AsNumber(QStringLiteral("^(AS)?[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
    const QString Object = Query.trimmed();
    return Client.Fetch(AsNumber.match(Object).hasMatch() ? TRdapBootstrap::AutnumUrl(Base, Object)
                                                          : TRdapBootstrap::IpUrl(Base, Object),
                        Stop, Deadline);
}
