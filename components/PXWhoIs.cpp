#include "components/PXWhoIs.h"

#include <QUrl>

namespace {

bool IsAscii(const QString &Text)
{
    for (QChar c : Text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Built-in table. The first line is the server for the generic domains and
// the default; gs, ms, tc, tf and vg share one server, as do the four
// two-label keys (never chosen, since a suffix has no dot).
const char *const BuiltInLines[] = {
    "*=whois.verisign-grs.com",
    "ac=whois.nic.ac",
    "am=whois.amnic.net",
    "as=whois.nic.as",
    "at=whois.nic.at",
    "au=whois.auda.org.au",
    "be=whois.dns.be",
    "br=whois.registro.br",
    "ca=whois.cira.ca",
    "cc=ccwhois.verisign-grs.com",
    "ch=whois.nic.ch",
    "ck=whois.nic.ck",
    "cl=whois.nic.cl",
    "cn=whois.cnnic.cn",
    "cr=whois.nic.cr",
    "cz=whois.nic.cz",
    "de=whois.denic.de",
    "dk=whois.punktum.dk",
    "ec=whois.nic.ec",
    "ee=whois.tld.ee",
    "es=whois.nic.es",
    "fi=whois.fi",
    "fr=whois.nic.fr",
    "gb=whois.ripe.net",
    "gb.com=whois.centralnic.com",
    "gb.net=whois.centralnic.com",
    "gs=whois.iana.org",
    "hk=whois.hkirc.hk",
    "hm=whois.registry.hm",
    "in=whois.nixiregistry.in",
    "is=whois.isnic.is",
    "it=whois.nic.it",
    "jp=whois.jprs.jp",
    "kg=whois.kg",
    "kr=whois.kr",
    "kz=whois.nic.kz",
    "li=whois.nic.li",
    "lk=whois.nic.lk",
    "lu=whois.dns.lu",
    "mm=whois.registry.gov.mm",
    "ms=whois.iana.org",
    "mx=whois.mx",
    "nl=whois.domain-registry.nl",
    "no=whois.norid.no",
    "nu=whois.iis.nu",
    "nz=whois.irs.net.nz",
    "pe=kero.yachay.pe",
    "pl=whois.dns.pl",
    "pt=whois.dns.pt",
    "ru=whois.tcinet.ru",
    "sc=whois.nic.sc",
    "se=whois.iis.se",
    "sg=whois.sgnic.sg",
    "sh=whois.nic.sh",
    "sk=whois.sk-nic.sk",
    "st=whois.nic.st",
    "tc=whois.iana.org",
    "tf=whois.iana.org",
    "th=whois.thnic.co.th",
    "tj=whois.nic.tj",
    "to=whois.tonicregistry.to",
    "tr=whois.trabis.gov.tr",
    "tw=whois.twnic.net.tw",
    "uk=whois.nic.uk",
    "uk.com=whois.centralnic.com",
    "uk.net=whois.centralnic.com",
    "us=whois.nic.us",
    "vg=whois.iana.org",
    "za=whois.registry.net.za",
};

} // namespace

const QString TPXWhoIs::FallbackHost = QStringLiteral("whois.verisign-grs.com");

TPXWhoIs::TPXWhoIs(QObject *AOwner)
    : TPXInetBase(AOwner), FServerList(BuiltInServerList())
{
    SetPort(WhoisPort);
}

TPXWhoIs::~TPXWhoIs() = default;

QStringList TPXWhoIs::BuiltInServerList()
{
    QStringList lines;
    for (const char *line : BuiltInLines)
        lines << QString::fromLatin1(line);
    return lines;
}

// A text with non-ASCII characters that is no valid domain name has no ASCII
// form; it stays as it is and goes out as UTF-8, for the server to judge.
QString TPXWhoIs::AsciiName(const QString &Domain)
{
    if (IsAscii(Domain))
        return Domain;
    const QByteArray ace = QUrl::toAce(Domain);
    return ace.isEmpty() ? Domain : QString::fromLatin1(ace);
}

QByteArray TPXWhoIs::RequestDomain(const QString &Domain)
{
    return AsciiName(Domain).toUtf8();
}

void TPXWhoIs::SetServerList(const QStringList &Value)
{
    FServerList = Value;
}

QString TPXWhoIs::ServerFor(const QString &Key) const
{
    for (const QString &line : FServerList) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0 && QStringView(line).left(equals).compare(Key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return QString();
}

void TPXWhoIs::SetDomain(const QString &Value)
{
    if (Value == FDomain)
        return;
    FDomain = Value;
    if (!FAutoSelectServer || Value.isEmpty())
        return;

    const QString name = AsciiName(Value);
    const QString suffix = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    SetHost(suffix.isEmpty() ? QString() : ServerFor(suffix));
    if (Host().isEmpty())
        SetHost(ServerFor(QStringLiteral("*")));
    if (Host().isEmpty())
        SetHost(FallbackHost);
}

QByteArray TPXWhoIs::GetRequest()
{
    return RequestDomain(FDomain) + "\r\n";
}
