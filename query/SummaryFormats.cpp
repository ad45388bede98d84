/*
 * Maps the labels that WHOIS servers write to the summary's fields. ForServer picks a format by
 * host name, and the format then answers for the lines of a reply: IsBlock tells whether a text is
 * a heading, Find looks up a label under its heading or alone, and FindPhrase matches lines that
 * open with fixed words. The data is in constant tables; IndexOf turns them into hashes on first
 * use and finds a format's hash by its address, so Find and IsBlock work only on the elements of
 * Formats, which ForServer hands out by reference.
 */
#include "query/SummaryFormats.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <iterator>
#include <map>

namespace {

using F = TSummaryField;
using TEntry = TSummaryFormat::TEntry;

// Pairs an array with its length, so tables passed through it need no closing entry, unlike the
// phrase and heading lists. The argument must be the array itself: std::size does not accept a
// pointer.
#define TABLE(entries) {entries, int(std::size(entries))}
// Fills the unused ones of a format's three table slots. With size 0 the loop in IndexOf passes
// over it without touching the null pointer.
constexpr TSummaryFormat::TTable NoTable{nullptr, 0};

// The labels of ICANN's Registration Data Directory Services Consistent
// Labeling and Display Policy, which every gTLD registry and registrar
// writes, and the synonyms the ccTLD registries that follow its layout use
// (auDA, CIRA, CNNIC, the Indian, Chilean and Kazakh registries among them).
const TEntry GtldLabels[] = {
    {"domain name", F::Name},
    {"domain", F::Name},
    {"registrar", F::Registrar},
    {"registrar name", F::Registrar},
    {"sponsoring registrar", F::Registrar},
    {"registrar iana id", F::RegistrarIanaId},
    {"sponsoring registrar iana id", F::RegistrarIanaId},
    {"registrar url", F::RegistrarUrl},
    {"creation date", F::Created},
    {"created date", F::Created},
    {"created", F::Created},
    {"created on", F::Created},
    {"registration date", F::Created},
    {"registration time", F::Created},
    {"registered", F::Created},
    {"registered on", F::Created},
    {"registered date", F::Created},
    {"domain registration date", F::Created},
    {"updated date", F::Updated},
    {"last updated", F::Updated},
    {"last updated on", F::Updated},
    {"last modified", F::Updated},
    {"last update", F::Updated},
    {"last-update", F::Updated},
    {"modified", F::Updated},
    {"changed", F::Updated},
    {"domain last updated date", F::Updated},
    {"registry expiry date", F::Expires},
    {"registrar registration expiration date", F::Expires},
    {"expiration date", F::Expires},
    {"expiration time", F::Expires},
    {"expiry date", F::Expires},
    {"expires", F::Expires},
    {"expires on", F::Expires},
    {"expire", F::Expires},
    {"expire date", F::Expires},
    {"domain expiration date", F::Expires},
    {"paid-till", F::Expires},
    {"renewal date", F::Expires},
    {"domain status", F::Status},
    {"status", F::Status},
    {"name server", F::NameServers},
    {"nameserver", F::NameServers},
    {"nameservers", F::NameServers},
    {"name servers", F::NameServers},
    {"nserver", F::NameServers},
    {"dnssec", F::Dnssec},
    {"registrar abuse contact email", F::AbuseEmail},
    {"registrar abuse contact phone", F::AbusePhone},
    {"registrant organization", F::Organization},
    {"registrant organisation", F::Organization},
    {"registrant", F::Organization},
    {"registrant country", F::Country},
    {"registrant country/economy", F::Country},
};

// RPSL objects as RIPE NCC, APNIC and AFRINIC write them (RFC 2622 and the
// RIPE Database reference manual), and IANA's own records.
const TEntry RpslLabels[] = {
    {"inetnum", F::Range},
    {"inet6num", F::Cidr},
    {"netname", F::NetworkName},
    {"org-name", F::Organization},
    {"country", F::Country},
    {"abuse-mailbox", F::AbuseEmail},
    {"created", F::Created},
    {"last-modified", F::Updated},
    {"aut-num", F::AsNumber},
    {"as-name", F::AsName},
    {"source", F::Registry},
    {"ds-rdata", F::DnssecKey},
    {"organisation", F::None}, // the organisation object's handle; its name is org-name
};

// ARIN's Whois-RWS text (and the LACNIC objects, RPSL-like with labels of
// their own).
const TEntry ArinLabels[] = {
    {"netrange", F::Range},
    {"cidr", F::Cidr},
    {"netname", F::NetworkName},
    {"orgname", F::Organization},
    {"organization", F::Organization},
    {"country", F::Country},
    {"regdate", F::Created},
    {"updated", F::Updated},
    {"orgabuseemail", F::AbuseEmail},
    {"orgabusephone", F::AbusePhone},
    {"asnumber", F::AsNumber},
    {"asname", F::AsName},
};
// The only table of the "lacnic" format, so a label not listed here is not found there at all;
// there is no fallback to the gTLD labels as in most registry formats. A label with F::None is
// still found, which tells the caller that it is known but fills no field.
const TEntry LacnicLabels[] = {
    {"inetnum", F::Range},
    {"inet6num", F::Cidr},
    {"aut-num", F::AsNumber},
    {"owner", F::Organization},
    {"country", F::Country},
    {"created", F::Created},
    {"changed", F::Updated},
    {"e-mail", F::None}, // a contact's, not necessarily the abuse contact's
};

// Nominet (.uk): blocks under an indented heading, values on their own lines.
const TEntry NominetLabels[] = {
    {"domain name/", F::Name},
    {"registrant/", F::Organization},
    {"registrar/", F::Registrar},
    {"registrar/url", F::RegistrarUrl},
    {"relevant dates/registered on", F::Created},
    {"relevant dates/expiry date", F::Expires},
    {"relevant dates/last updated", F::Updated},
    {"registration status/", F::Status},
    {"name servers/", F::NameServers},
    {"dnssec/", F::Dnssec},
};

// DENIC (.de): only the domain, its status, name servers and last change are
// public; "Status: connect" means registered.
const TEntry DenicLabels[] = {
    {"type", F::None},
    {"name", F::None},
    {"country", F::None},
};

// AFNIC (.fr): the domain object, then the registrar's and the contacts'
// objects, whose "country" and "registered" are theirs, not the domain's.
const TEntry AfnicLabels[] = {
    {"country", F::None},
    {"registered", F::None},
    {"website", F::RegistrarUrl},
    {"holder-c", F::None},
    {"eppstatus", F::Status},
};

// SIDN (.nl): blocks with the values indented under the heading.
const TEntry SidnLabels[] = {
    {"registrar/", F::Registrar},
    {"domain nameservers/", F::NameServers},
    {"abuse contact/", F::None},
    {"reseller/", F::None},
};

// JPRS (.jp): "[Label]  value", in English or Japanese.
const TEntry JprsLabels[] = {
    {"ドメイン名", F::Name},
    {"登録者名", F::Organization},
    {"registrant", F::Organization},
    {"ネームサーバ", F::NameServers},
    {"登録年月日", F::Created},
    {"有効期限", F::Expires},
    {"最終更新", F::Updated},
    {"状態", F::Status},
    {"signing key", F::DnssecKey},
    {"署名鍵", F::DnssecKey},
    {"organization", F::Organization},
    {"組織名", F::Organization},
};

// TCINET (.ru, .рф, .su).
const TEntry TcinetLabels[] = {
    {"state", F::Status},
    {"org", F::Organization},
    {"person", F::Organization},
    {"free-date", F::None},
    {"admin-contact", F::None},
    {"taxpayer-id", F::None},
};

// Registro.br.
const TEntry RegistroBrLabels[] = {
    {"owner", F::Organization},
    {"country", F::Country},
    {"owner-c", F::None},
    {"provider", F::Registrar},
};

// EURid (.eu): blocks with sub-labels, dates are not published.
const TEntry EuridLabels[] = {
    {"registrant/", F::Organization},
    {"registrar/name", F::Registrar},
    {"registrar/website", F::RegistrarUrl},
    {"name servers/", F::NameServers},
    {"keys/", F::DnssecKey},
    {"keys/flags", F::DnssecKey},
    {"technical/organisation", F::None},
    {"onsite(s)/organisation", F::None},
};

// NASK (.pl): a registrar block, continuation lines for the name servers.
const TEntry NaskLabels[] = {
    {"registrar/", F::Registrar},
    {"registrant type", F::None},
};

// IIS (.se, .nu): "holder" is a handle.
const TEntry IisLabels[] = {
    {"holder", F::None},
    {"transferred", F::None},
};

// Punktum (.dk).
const TEntry PunktumLabels[] = {
    {"dns", F::None},
    {"registrant/name", F::Organization},
    {"registrant/country", F::Country},
    {"registrant/handle", F::None},
    {"nameservers/hostname", F::NameServers},
    {"registration period", F::None},
};

// Registro .it: blocks with indented sub-labels.
const TEntry ItLabels[] = {
    {"signed", F::Dnssec},
    {"registrant/organization", F::Organization},
    {"registrar/organization", F::Registrar},
    {"registrar/name", F::None},
    {"registrar/web", F::RegistrarUrl},
    {"registrar/dnssec", F::None},
    {"nameservers/", F::NameServers},
    {"admin contact/organization", F::None},
    {"technical contacts/organization", F::None},
    {"registrant/created", F::None},
    {"registrant/last update", F::None},
    {"admin contact/created", F::None},
    {"admin contact/last update", F::None},
    {"technical contacts/created", F::None},
    {"technical contacts/last update", F::None},
};

// SWITCH (.ch, .li): every value on the line after its heading.
const TEntry SwitchLabels[] = {
    {"domain name/", F::Name},
    {"holder of domain name/", F::Organization},
    {"registrar/", F::Registrar},
    {"name servers/", F::NameServers},
    {"first registration date/", F::Created},
    {"technical contact/", F::None},
};

// DNS Belgium (.be): "Flags" holds the EPP statuses, "Status" only whether
// the name is taken.
const TEntry BeLabels[] = {
    {"status", F::None},
    {"registrant/", F::Organization},
    {"registrar/name", F::Registrar},
    {"registrar/website", F::RegistrarUrl},
    {"nameservers/", F::NameServers},
    {"keys/", F::DnssecKey},
    {"keys/keytag", F::DnssecKey},
    {"flags/", F::Status},
    {"registrar technical contacts/name", F::None},
    {"registrar technical contacts/organisation", F::None},
};

// nic.at: RPSL-like, the registrant a handle.
const TEntry AtLabels[] = {
    {"registrant", F::None},
    {"organization", F::None},
    {"country", F::None},
};

// CZ.NIC (.cz): the domain object, then the contacts, the NSSET and KEYSET.
const TEntry CzLabels[] = {
    {"registrant", F::None},
    {"registered", F::Created},
    {"keyset", F::DnssecKey},
    {"org", F::Organization},
    {"nsset", F::None},
};

// The Korean registry (.kr), in English or Korean; the name servers under a
// heading of their own each.
const TEntry KrLabels[] = {
    {"도메인이름", F::Name},
    {"registrant", F::Organization},
    {"등록인", F::Organization},
    {"등록일", F::Created},
    {"최근 정보 변경일", F::Updated},
    {"사용 종료일", F::Expires},
    {"authorized agency", F::Registrar},
    {"등록대행자", F::Registrar},
    {"host name", F::NameServers},
    {"호스트이름", F::NameServers},
    {"dnssec", F::Dnssec},
    {"publishes", F::None},
    {"정보공개여부", F::None},
};

// The Taiwanese registry (.tw).
const TEntry TwLabels[] = {
    {"registrant/", F::Organization},
    {"domain servers in listed order/", F::NameServers},
    {"registration service provider", F::Registrar},
    {"registration service url", F::RegistrarUrl},
};
// For lines that carry a date after fixed words instead of after a label: "Record expires on
// 2026-01-01" gives Expires and the rest "2026-01-01". The null entry ends the list, as FindPhrase
// has no length to go by. The first match wins, so a phrase that begins with another one must
// stand before it.
const TEntry TwPhrases[] = {
    {"record expires on", F::Expires},
    {"record created on", F::Created},
    {nullptr, F::None},
};

// The Ukrainian registry (.ua): comment lines head the registrar's and the
// registrant's objects.
const TEntry UaLabels[] = {
    {"registrar", F::None},
    {"registrar/organization", F::Registrar},
    {"registrar/url", F::RegistrarUrl},
    {"registrar/created", F::None},
    {"registrar/country", F::None},
    {"registrant/organization", F::Organization},
    {"registrant/country", F::Country},
    {"registrant/created", F::None},
    {"registrant/modified", F::None},
    {"administrative contacts/created", F::None},
    {"technical contacts/created", F::None},
    {"dom-public", F::None},
    {"registrar/abuse-email", F::AbuseEmail},
};

// The Kazakh registry (.kz).
const TEntry KzLabels[] = {
    {"organization using domain name/organization name", F::Organization},
    {"organization using domain name/country", F::Country},
    {"primary server", F::NameServers},
    {"secondary server", F::NameServers},
    {"domain created", F::Created},
    {"current registar", F::Registrar},
    {"current registrar", F::Registrar},
    {"registar created", F::None},
    {"administrative contact/country", F::None},
};

// The Iranian registry (.ir): RPSL-like.
const TEntry IrLabels[] = {
    {"last-updated", F::Updated},
    {"expire-date", F::Expires},
    {"org", F::Organization},
    {"holder-c", F::None},
};

// The Finnish registry (.fi): blocks under bare headings, dotted labels.
const TEntry FiLabels[] = {
    {"available", F::None},
    {"holder/name", F::Organization},
    {"holder/country", F::Country},
    {"registrar/registrar", F::Registrar},
    {"registrar/www", F::RegistrarUrl},
    {"tech/name", F::None},
    {"tech/country", F::None},
};

// Norid (.no): the registrar only by its handle; no expiry date.
const TEntry NoLabels[] = {
    {"registrar handle", F::Registrar},
    {"name server handle", F::None},
    {"tech-c handle", F::None},
};

// The Estonian registry (.ee): a block per object, labels in it not indented.
const TEntry EeLabels[] = {
    {"domain/name", F::Name},
    {"domain/registered", F::Created},
    {"domain/changed", F::Updated},
    {"domain/expire", F::Expires},
    {"domain/outzone", F::None},
    {"domain/delete", F::None},
    {"registrant/name", F::Organization},
    {"registrant/country", F::Country},
    {"registrant/changed", F::None},
    {"registrar/name", F::Registrar},
    {"registrar/url", F::RegistrarUrl},
    {"registrar/changed", F::None},
    {"name servers/nserver", F::NameServers},
    {"name servers/changed", F::None},
    {"dnssec/dnskey", F::DnssecKey},
    {"dnssec/changed", F::None},
    {"administrative contact/changed", F::None},
    {"technical contact/changed", F::None},
};

// The Latvian registry (.lv): "[Block]" headings.
const TEntry LvLabels[] = {
    {"domain/domain", F::Name},
    {"domain/status", F::Status},
    {"holder/name", F::Organization},
    {"holder/country", F::Country},
    {"registrar/name", F::Registrar},
    {"nservers/nserver", F::NameServers},
    {"tech/name", F::None},
    {"tech/country", F::None},
};

// NIC Chile (.cl).
const TEntry ClLabels[] = {
    {"registrant name", F::Organization},
};

// IANA's records of the top-level domains.
const TEntry IanaLabels[] = {
    {"organisation", F::Organization},
    {"whois", F::None},
    {"ds-rdata", F::DnssecKey},
    {"country", F::None},
};

// Holds only the end mark, so it adds no headings. A format that uses it still has those its
// labels imply: "sidn" knows "registrar", "domain nameservers", "abuse contact" and "reseller"
// from the entries with a slash.
const char *const NoBlocks[] = {nullptr};
// Headings shared by several registries, for those that no label in a format's tables stands
// under. In "kz", "primary name server" is a heading only through this list. Each entry is taken
// whole, so "administrative contact/agent" is one heading with a slash in its name, whereas a
// slash in a label divides heading from label. The null pointer must stay last.
const char *const CommonBlocks[] = {
    "registrar", "registrant", "nameservers", "name servers", "holder", "tech", "dnssec", "domain",
    "keys", "flags", "technical contacts", "admin contact", "organization using domain name",
    "primary name server", "secondary name server", "administrative contact", "administrative contact/agent",
    "nameserver in listed order", nullptr};
// A list with nothing but its end mark. A null pointer would not do in its place, because
// FindPhrase reads the first entry before it tests anything.
const TEntry NoPhrases[] = {{nullptr, F::None}};

// Each row gives the name, up to three label tables, the extra headings and the phrases. The order
// of the tables is their precedence: a registry's own table stands before the gTLD one so that it
// can override it. In "afnic" a bare "registered" is F::None although the gTLD labels make it
// Created, and in "iana" "organisation" is the holder's name although the RPSL table ignores it.
// The generic row must stay first, since ForServer falls back to Formats[0]. The names must match
// the second column of Servers, or the server gets the generic format.
const TSummaryFormat Formats[] = {
    {"generic", {TABLE(GtldLabels), TABLE(RpslLabels), TABLE(ArinLabels)}, NoBlocks, NoPhrases, false},
    {"gtld", {TABLE(GtldLabels), NoTable, NoTable}, NoBlocks, NoPhrases, false},
    {"iana", {TABLE(IanaLabels), TABLE(RpslLabels), TABLE(GtldLabels)}, NoBlocks, NoPhrases, false},
    {"rpsl", {TABLE(RpslLabels), NoTable, NoTable}, NoBlocks, NoPhrases, false},
    {"arin", {TABLE(ArinLabels), NoTable, NoTable}, NoBlocks, NoPhrases, false, "netrange"},
    {"lacnic", {TABLE(LacnicLabels), NoTable, NoTable}, NoBlocks, NoPhrases, false},
    {"nominet", {TABLE(NominetLabels), NoTable, NoTable}, NoBlocks, NoPhrases, false},
    {"denic", {TABLE(DenicLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"afnic", {TABLE(AfnicLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"sidn", {TABLE(SidnLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"jprs", {TABLE(JprsLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"tcinet", {TABLE(TcinetLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"registro.br", {TABLE(RegistroBrLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"eurid", {TABLE(EuridLabels), TABLE(GtldLabels), NoTable}, CommonBlocks, NoPhrases, false},
    {"nask", {TABLE(NaskLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"iis", {TABLE(IisLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"punktum", {TABLE(PunktumLabels), TABLE(GtldLabels), NoTable}, CommonBlocks, NoPhrases, false},
    {"it", {TABLE(ItLabels), TABLE(GtldLabels), NoTable}, CommonBlocks, NoPhrases, false},
    {"switch", {TABLE(SwitchLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"dns.be", {TABLE(BeLabels), TABLE(GtldLabels), NoTable}, CommonBlocks, NoPhrases, false},
    {"nic.at", {TABLE(AtLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"cz.nic", {TABLE(CzLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"kr", {TABLE(KrLabels), TABLE(GtldLabels), NoTable}, CommonBlocks, NoPhrases, false},
    {"tw", {TABLE(TwLabels), TABLE(GtldLabels), NoTable}, NoBlocks, TwPhrases, false},
    {"ua", {TABLE(UaLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, true},
    {"kz", {TABLE(KzLabels), TABLE(GtldLabels), NoTable}, CommonBlocks, NoPhrases, false},
    {"ir", {TABLE(IrLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"fi", {TABLE(FiLabels), TABLE(GtldLabels), NoTable}, CommonBlocks, NoPhrases, false},
    {"norid", {TABLE(NoLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"ee", {TABLE(EeLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"lv", {TABLE(LvLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
    {"cl", {TABLE(ClLabels), TABLE(GtldLabels), NoTable}, NoBlocks, NoPhrases, false},
};

// Which format each registry's server writes.
const std::pair<const char *, const char *> Servers[] = {
    {"whois.iana.org", "iana"},
    {"whois.ripe.net", "rpsl"},
    {"whois.apnic.net", "rpsl"},
    {"whois.afrinic.net", "rpsl"},
    {"whois.arin.net", "arin"},
    {"whois.lacnic.net", "lacnic"},
    {"whois.registro.br", "registro.br"},
    {"whois.nic.uk", "nominet"},
    {"whois.denic.de", "denic"},
    {"whois.nic.fr", "afnic"},
    {"whois.domain-registry.nl", "sidn"},
    {"whois.jprs.jp", "jprs"},
    {"whois.cnnic.cn", "gtld"},
    {"whois.cnnic.net.cn", "gtld"},
    {"whois.tcinet.ru", "tcinet"},
    {"whois.ripn.net", "tcinet"},
    {"whois.auda.org.au", "gtld"},
    {"whois.cira.ca", "gtld"},
    {"whois.eu", "eurid"},
    {"whois.dns.pl", "nask"},
    {"whois.iis.se", "iis"},
    {"whois.iis.nu", "iis"},
    {"whois.punktum.dk", "punktum"},
    {"whois.dk-hostmaster.dk", "punktum"},
    {"whois.nic.it", "it"},
    {"whois.nic.ch", "switch"},
    {"whois.nic.li", "switch"},
    {"whois.dns.be", "dns.be"},
    {"whois.nic.at", "nic.at"},
    {"whois.nic.cz", "cz.nic"},
    {"whois.registry.in", "gtld"},
    {"whois.nixiregistry.in", "gtld"},
    {"whois.kr", "kr"},
    {"whois.twnic.net.tw", "tw"},
    {"whois.ua", "ua"},
    {"whois.nic.kz", "kz"},
    {"whois.nic.ir", "ir"},
    {"whois.fi", "fi"},
    {"whois.norid.no", "norid"},
    {"whois.tld.ee", "ee"},
    {"whois.nic.lv", "lv"},
    {"whois.nic.cl", "cl"},
};

// The tables of one format flattened for lookup. Keys are compared exactly and the tables are
// written in lower case, so the texts given to Find and IsBlock must be in lower case as well.
struct TIndex
{
    // A key takes one of three forms: "registrar" for a label anywhere, "registrar/url" for a
    // label under a heading, and "registrar/" for a value that stands directly under the heading
    // with no label of its own.
    QHash<QString, TSummaryField> Labels;
    QSet<QString> Blocks; // the headings named, and those the labels stand under
};

// Format must be an element of Formats itself. The map is keyed by address, so a copy with the
// same contents is not in it and at() throws std::out_of_range. The language runs the
// initialisation of the static map once, even when several threads arrive together, and the map is
// only read after that. The returned reference stays good for the rest of the run.
const TIndex &IndexOf(const TSummaryFormat &Format)
{
    // Built once for every format; the first table that names a label wins.
    static const std::map<const TSummaryFormat *, TIndex> indexes = [] {
        std::map<const TSummaryFormat *, TIndex> all;
        for (const TSummaryFormat &format : Formats) {
            TIndex &index = all[&format];
            for (const TSummaryFormat::TTable &table : format.FTables)
                for (int i = 0; i < table.Size; ++i) {
                    // The Japanese and Korean labels make UTF-8 necessary here; read as Latin-1
                    // they would become keys that no reply matches.
                    const QString label = QString::fromUtf8(table.Entries[i].Label);
                    // QHash::insert replaces an existing value, so without this test the last
                    // table would win, not the first. In "afnic", "registered" would turn from
                    // F::None into Created, and the date of a contact could pass for the domain's.
                    if (!index.Labels.contains(label))
                        index.Labels.insert(label, table.Entries[i].Field);
                    // The part before the first slash becomes a heading: "relevant dates/expiry
                    // date" adds "relevant dates", and "registrar/" adds "registrar". A new label
                    // with a slash thus needs no entry in a heading list. This runs also for a
                    // label that an earlier table has already settled.
                    if (label.contains(u'/'))
                        index.Blocks.insert(label.section(u'/', 0, 0));
                }
            // There is no length here, so the loop runs to the null pointer that ends each list.
            for (const char *const *block = format.FBlocks; *block; ++block)
                index.Blocks.insert(QString::fromUtf8(*block));
        }
        return all;
    }();
    return indexes.at(&Format);
}

} // namespace

// The host must match a Servers entry in full, apart from case: "WHOIS.DENIC.DE" gives "denic",
// while a name with anything added to it, such as a port, gets the generic format. The result
// refers to an element of Formats, whose address IndexOf needs, so keep it as a reference or a
// pointer and do not copy it.
const TSummaryFormat &TSummaryFormat::ForServer(const QString &Server)
{
    const QString host = Server.toLower();
    // The two tables are joined by the format's name. qstrcmp compares the characters, since equal
    // literals in two tables need not share an address.
    for (const auto &[server, name] : Servers)
        if (host == QLatin1String(server))
            for (const TSummaryFormat &format : Formats)
                if (qstrcmp(format.FName, name) == 0)
                    return format;
    // Unknown hosts end here, and so would a Servers entry whose name no format bears. The generic
    // format tries the gTLD labels first, then RPSL, then ARIN.
    return Formats[0];
}

// Tries the label under its heading, then alone. True with F::None means that the label is known
// and deliberately fills no field, so callers must look at Field as well as at the result. In
// "it", "created" under "registrant" finds "registrant/created" and stops at F::None; without that
// entry the bare "created" would match and a contact's date would become the domain's. On false,
// Field is left as it was.
bool TSummaryFormat::Find(const QString &Block, const QString &Label, TSummaryField &Field) const
{
    const TIndex &index = IndexOf(*this);
    if (!Block.isEmpty()) {
        // With an empty Label the key is the heading and a slash, which is how a value on the line
        // below its heading is found: "registrar" and "" give "registrar/", in "nominet" the
        // registrar's name.
        const auto found = index.Labels.constFind(Block + u'/' + Label);
        if (found != index.Labels.cend()) {
            Field = *found;
            return true;
        }
    }
    // An empty label can match only together with its heading; alone it names nothing.
    if (Label.isEmpty())
        return false;
    // The heading adds nothing the tables know, so the label counts as it would anywhere: in "it",
    // "status" under "domain" has no entry of its own and is found as the bare "status".
    const auto found = index.Labels.constFind(Label);
    if (found == index.Labels.cend())
        return false;
    Field = *found;
    return true;
}

// A text can be a heading and a label at once: "ua" lists "registrar" as a label and also has
// "registrar/organization" under it. A true result therefore does not rule out that Find knows the
// same text.
bool TSummaryFormat::IsBlock(const QString &Label) const
{
    return IndexOf(*this).Blocks.contains(Label);
}

// The phrase must open the line, so spaces before it prevent a match; case does not matter. Rest
// is what follows without the spaces around it, and it is empty when the line ends with the
// phrase. Field and Rest are left alone when nothing matches.
bool TSummaryFormat::FindPhrase(const QString &Line, TSummaryField &Field, QString &Rest) const
{
    for (const TEntry *phrase = FPhrases; phrase->Label; ++phrase) {
        // Phrases are read as Latin-1, unlike the labels, so they must stay plain ASCII. This also
        // makes text.size() the number of characters to cut from Line; with UTF-8 bytes beyond
        // ASCII the count would be too high.
        const QLatin1String text(phrase->Label);
        if (Line.startsWith(text, Qt::CaseInsensitive)) {
            Field = phrase->Field;
            Rest = Line.mid(text.size()).trimmed();
            return true;
        }
    }
    return false;
}
