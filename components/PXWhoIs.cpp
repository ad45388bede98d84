#include "components/PXWhoIs.h"

namespace {

// Built-in table. The first line is the default: IANA, which answers for
// every top-level domain, address block and AS number and names the server
// that holds the record. gs, ms, tc, tf and vg share that host; the
// two-label keys share one server of their own.
const char *const BuiltInLines[] = {
    "*=whois.iana.org",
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
    "to=whois.tonic.to",
    "tr=whois.trabis.gov.tr",
    "tw=whois.twnic.net.tw",
    "uk=whois.nic.uk",
    "uk.com=whois.centralnic.com",
    "uk.net=whois.centralnic.com",
    "us=whois.nic.us",
    "vg=whois.iana.org",
    "za=whois.registry.net.za",
    // The operator of the four two-label keys above runs these too.
    "br.com=whois.centralnic.com",
    "cn.com=whois.centralnic.com",
    "de.com=whois.centralnic.com",
    "eu.com=whois.centralnic.com",
    "gr.com=whois.centralnic.com",
    "hu.com=whois.centralnic.com",
    "jpn.com=whois.centralnic.com",
    "no.com=whois.centralnic.com",
    "qc.com=whois.centralnic.com",
    "ru.com=whois.centralnic.com",
    "sa.com=whois.centralnic.com",
    "se.com=whois.centralnic.com",
    "se.net=whois.centralnic.com",
    "us.com=whois.centralnic.com",
    "uy.com=whois.centralnic.com",
    "za.com=whois.centralnic.com",
};

} // namespace

const QString TPXWhoIs::FallbackHost = QStringLiteral("whois.iana.org");

TPXWhoIs::TPXWhoIs(QObject *AOwner)
    : TPXInetBase(AOwner), FServerList(BuiltInServerList())
{
    SetPort(WhoisPort);
}

TPXWhoIs::~TPXWhoIs() = default;

// Made once: every component and every query's chain starts from this list,
// and copies of it share the one set of strings.
QStringList TPXWhoIs::BuiltInServerList()
{
    static const QStringList lines = [] {
        QStringList made;
        for (const char *line : BuiltInLines)
            made << QString::fromLatin1(line);
        return made;
    }();
    return lines;
}

void TPXWhoIs::SetServerList(const QStringList &Value)
{
    FServerList = Value;
}

QString TPXWhoIs::ServerIn(const QStringList &Lines, const QString &Key)
{
    for (const QString &line : Lines) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0 && QStringView(line).left(equals).compare(Key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return QString();
}

// The longest key that is a whole-label suffix of the name wins, so
// "example.uk.com" takes the uk.com line and "example.co.uk" the uk line.
// A key names the server for the names under it: the name uk.com itself is
// registered under com, so a name never matches a key of its own length,
// except a bare label, which is its own top-level domain.
// A line whose host is empty or numeric gives way to the "*" line, and that
// in turn to the fallback host.
QString TPXWhoIs::ChooseServer(const TQueryText &Query, const QStringList &Lines)
{
    const QString &name = Query.Ace();
    QString host;
    const qsizetype firstDot = name.indexOf(QLatin1Char('.'));
    for (qsizetype from = firstDot > 0 ? firstDot + 1 : 0; from >= 0 && host.isEmpty();) {
        const QString suffix = name.mid(from);
        if (!suffix.isEmpty())
            host = ServerIn(Lines, suffix);
        const qsizetype dot = name.indexOf(QLatin1Char('.'), from);
        from = dot < 0 ? -1 : dot + 1;
    }
    if (host.isEmpty() || IsIPAddress(host))
        host = ServerIn(Lines, QStringLiteral("*"));
    if (host.isEmpty() || IsIPAddress(host))
        host = FallbackHost;
    return host;
}

void TPXWhoIs::SetDomain(const QString &Value)
{
    if (Value == FDomain)
        return;
    SetQuery(TQueryText::Parse(Value));
    FDomain = Value;
}

void TPXWhoIs::SetQuery(const TQueryText &Query)
{
    FDomain = Query.Typed();
    FQuery = Query;
    if (!FAutoSelectServer || FQuery.IsEmpty())
        return;
    SetHost(ChooseServer(FQuery, FServerList));
}

QByteArray TPXWhoIs::GetRequest()
{
    if (!FRequest.isEmpty())
        return FRequest.toUtf8() + "\r\n";
    return FQuery.Ace().toUtf8() + "\r\n";
}
