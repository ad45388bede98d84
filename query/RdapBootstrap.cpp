/*
 * Finds the RDAP server for a top-level domain or a WHOIS host and builds the URL of the question
 * to put to it. DomainBases searches the sorted built-in table first and downloads a newer list
 * through the client for a TLD that table lacks; the list it stores answers later misses.
 * PreferredBase narrows such a list to one base, which DomainUrl, IpUrl and AutnumUrl extend with
 * the object. The downloaded list, its source URL and the address overrides live in one
 * process-wide object, read and written under its mutex.
 */
#include "query/RdapBootstrap.h"

#include "query/RdapClient.h"
#include "components/QueryText.h"
#include "platform/clientsocket.h"
#include "data/rdapbootstrap.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

const char *const TRdapBootstrap::IanaDnsUrl = "https://data.iana.org/rdap/dns.json";

namespace {

// IANA's current bootstrap, once fetched. The fetch itself runs unlocked, so
// that a stopped query never waits for another's download.
struct TLiveBootstrap
{
    QMutex Mutex;
    QUrl Url{QString::fromLatin1(TRdapBootstrap::IanaDnsUrl)};
    // Kept apart from Bases being empty: once set, a TLD missing from Bases is a final answer and
    // causes no further download.
    bool Loaded = false;
    int Fetches = 0;
    QHash<QString, QStringList> Bases;
    QHash<QString, QString> AddressBases; // set by tests
};

TLiveBootstrap &Live()
{
    // Built on first use, which C++ makes safe when several threads arrive together.
    static TLiveBootstrap Instance;
    return Instance;
}

// The services of a bootstrap file: [[[tld, ...], [base, ...]], ...].
bool ReadServices(const QByteArray &Json, QHash<QString, QStringList> &Bases)
{
    // Malformed JSON, or an object without the array, falls through this chain as an empty array,
    // so the function returns false without a separate parse check.
    const QJsonArray Services = QJsonDocument::fromJson(Json).object().value(QLatin1String("services")).toArray();
    for (const QJsonValue &Service : Services) {
        const QJsonArray Pair = Service.toArray();
        QStringList Urls;
        for (const QJsonValue &Url : Pair.at(1).toArray())
            if (Url.isString())
                Urls << Url.toString();
        for (const QJsonValue &Tld : Pair.at(0).toArray())
            if (Tld.isString() && !Urls.isEmpty())
                Bases.insert(Tld.toString().toLower(), Urls);
    }
    return !Services.isEmpty();
}

// Takes the mutex itself, and the mutex is not recursive: a caller already holding it would
// deadlock.
QStringList LiveBases(const QString &Tld)
{
    TLiveBootstrap &L = Live();
    QMutexLocker Lock(&L.Mutex);
    return L.Bases.value(Tld);
}

// Kept is what stays unencoded in the object: the colons of an IPv6 address
// and the slash of an address block; a name keeps nothing.
QUrl Question(const QString &Base, const QString &Kind, const QString &Object, const QByteArray &Kept = {})
{
    QString Root = Base;
    if (!Root.endsWith(QLatin1Char('/')))
        Root += QLatin1Char('/');
    QUrl Url(Root);
    // The object is encoded before it is joined, so a slash in a name becomes %2F and cannot start
    // a new path segment. TolerantMode keeps that escape; DecodedMode would encode its percent
    // sign again. Appending to Url.path() preserves a base's own path, such as /rdap/.
    Url.setPath(Url.path() + Kind + QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(Object, Kept)),
                QUrl::TolerantMode);
    return Url;
}

} // namespace

QStringList TRdapBootstrap::SnapshotBases(const QString &Tld)
{
    const QByteArray Key = TQueryText::Key(Tld).toLatin1();
    const TRdapSnapshotEntry *End = RdapSnapshot + RdapSnapshotCount;
    // The binary search depends on the table being sorted by Tld in strcmp order. It yields the
    // first entry not less than Key, which may be a different TLD or the end, hence the equality
    // test below.
    const TRdapSnapshotEntry *Found = std::lower_bound(
        RdapSnapshot, End, Key,
        [](const TRdapSnapshotEntry &Entry, const QByteArray &K) { return std::strcmp(Entry.Tld, K.constData()) < 0; });
    if (Found == End || Key != Found->Tld)
        return {};
    return QString::fromLatin1(Found->Bases).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList TRdapBootstrap::DomainBases(const QString &Tld, TRdapClient &Client, TCancelToken &Stop,
                                        TClock::time_point Deadline, QString *Error)
{
    // A TLD in the snapshot is answered here without lock or network, even if a downloaded list
    // has other bases for it.
    const QStringList Known = SnapshotBases(Tld);
    if (!Known.isEmpty())
        return Known;
    const QString Key = TQueryText::Key(Tld);
    TLiveBootstrap &L = Live();
    QUrl Url;
    {
        QMutexLocker Lock(&L.Mutex);
        if (L.Loaded)
            return L.Bases.value(Key);
        // Copied under the lock, since SetLiveUrl may change it while the download runs.
        Url = L.Url;
    }
    const TWhoIsHop Hop = Client.Get(Url, Stop, Deadline);
    QHash<QString, QStringList> Bases;
    // A failed download leaves Loaded unset, so the next miss tries again. Hop.Error is empty when
    // the exchange itself succeeded but the JSON held no services.
    if (Hop.End != TWhoIsHop::heDone || !ReadServices(Hop.Json, Bases)) {
        if (Error)
            *Error = QStringLiteral("IANA's RDAP bootstrap could not be read from %1: %2")
                         .arg(Url.toString(), Hop.Error.isEmpty() ? QStringLiteral("no services in it") : Hop.Error);
        return {};
    }
    {
        QMutexLocker Lock(&L.Mutex);
        // Two threads can miss together and both download. The first to get here stores its list;
        // the other's is dropped and not counted, and both then answer from the stored one.
        if (!L.Loaded) {
            L.Bases = Bases;
            L.Loaded = true;
            ++L.Fetches;
        }
    }
    return LiveBases(Key);
}

QString TRdapBootstrap::AddressBase(const QString &WhoisHost)
{
    static const QHash<QString, QString> Registries = {
        {QStringLiteral("whois.arin.net"), QStringLiteral("https://rdap.arin.net/registry/")},
        {QStringLiteral("whois.ripe.net"), QStringLiteral("https://rdap.db.ripe.net/")},
        {QStringLiteral("whois.apnic.net"), QStringLiteral("https://rdap.apnic.net/")},
        {QStringLiteral("whois.lacnic.net"), QStringLiteral("https://rdap.lacnic.net/rdap/")},
        {QStringLiteral("whois.afrinic.net"), QStringLiteral("https://rdap.afrinic.net/rdap/")},
    };
    const QString Host = TQueryText::Key(WhoisHost);
    {
        TLiveBootstrap &L = Live();
        QMutexLocker Lock(&L.Mutex);
        // An override wins over the built-in table. SetAddressBase puts its keys through the same
        // TQueryText::Key, so both sides compare in one form.
        if (L.AddressBases.contains(Host))
            return L.AddressBases.value(Host);
    }
    return Registries.value(Host);
}

QString TRdapBootstrap::PreferredBase(const QStringList &Bases)
{
    for (const QString &Base : Bases)
        if (Base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            return Base;
    for (const QString &Base : Bases) {
        const QUrl Url(Base);
        if (Url.scheme().toLower() != QLatin1String("http"))
            continue;
        if (IsLoopbackAddress(Url.host()))
            return Base;
        QUrl Secure = Url;
        Secure.setScheme(QStringLiteral("https"));
        Secure.setPort(Url.port() == 80 ? -1 : Url.port());
        return Secure.toString();
    }
    return {};
}

QUrl TRdapBootstrap::DomainUrl(const QString &Base, const QString &Name)
{
    return Question(Base, QStringLiteral("domain"), TQueryText::Key(Name));
}

QUrl TRdapBootstrap::IpUrl(const QString &Base, const QString &Address)
{
    return Question(Base, QStringLiteral("ip"), Address.trimmed(), ":/");
}

QUrl TRdapBootstrap::AutnumUrl(const QString &Base, const QString &Number)
{
    const QString Digits = TQueryText::AsDigits(Number.trimmed());
    // Text that AsDigits turns into nothing is sent trimmed but otherwise as typed, leaving the
    // server to reject it.
    return Question(Base, QStringLiteral("autnum"), Digits.isEmpty() ? Number.trimmed() : Digits);
}

QUrl TRdapBootstrap::RegistrarUrl(const QByteArray &Json)
{
    const QJsonArray Links = QJsonDocument::fromJson(Json).object().value(QLatin1String("links")).toArray();
    for (const QJsonValue &Value : Links) {
        const QJsonObject Link = Value.toObject();
        // Media type parameters are cut off before comparing, so "application/rdap+json;
        // charset=utf-8" still matches.
        const QString Type = Link.value(QLatin1String("type")).toString().section(QLatin1Char(';'), 0, 0).trimmed();
        const QUrl Href(Link.value(QLatin1String("href")).toString());
        // A missing member reads as an empty string and fails its comparison. A relative href is
        // passed over because the URL it would be relative to is not known here.
        if (Link.value(QLatin1String("rel")).toString().compare(QLatin1String("related"), Qt::CaseInsensitive) == 0
            && Type.compare(QLatin1String("application/rdap+json"), Qt::CaseInsensitive) == 0 && Href.isValid()
            && !Href.isRelative())
            return Href;
    }
    return {};
}

// Affects the next download only: while a list is loaded DomainBases does not use the URL, so
// ForgetLive has to be called to make it count.
void TRdapBootstrap::SetLiveUrl(const QUrl &Url)
{
    TLiveBootstrap &L = Live();
    QMutexLocker Lock(&L.Mutex);
    L.Url = Url;
}

void TRdapBootstrap::SetAddressBase(const QString &WhoisHost, const QString &Base)
{
    TLiveBootstrap &L = Live();
    QMutexLocker Lock(&L.Mutex);
    if (Base.isEmpty())
        L.AddressBases.remove(TQueryText::Key(WhoisHost));
    else
        L.AddressBases.insert(TQueryText::Key(WhoisHost), Base);
}

// Leaves the source URL and the address overrides in place. A download already under way still
// stores its list when it finishes.
void TRdapBootstrap::ForgetLive()
{
    TLiveBootstrap &L = Live();
    QMutexLocker Lock(&L.Mutex);
    L.Loaded = false;
    L.Fetches = 0;
    L.Bases.clear();
}

int TRdapBootstrap::LiveFetches()
{
    TLiveBootstrap &L = Live();
    QMutexLocker Lock(&L.Mutex);
    return L.Fetches;
}
