// The summary above the hops: every registry format read into the same
// fields, dates in every form the replies use, redacted, free, refused and
// forged replies, and the weighing of the registry's record against the
// registrar's.
#include "query/Summary.h"
#include "query/SummaryReading.h"
#include "query/WhoIsDates.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

using F = TSummaryField;

// Returns the raw bytes of a saved reply, undecoded. The folder is a string literal supplied by
// the build, and a name may start with "../" to reach a neighbouring folder, as the RDAP domain
// reply does.
QByteArray Fixture(const QString &name)
{
    QFile file(QStringLiteral(QUILLON_SUMMARY_TESTDATA "/") + name);
    // A missing fixture ends the whole run. Empty bytes would instead look like an empty reply and
    // fail later with a misleading difference.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Wraps a fixture as the hop a lookup would have left behind. The file ending decides the kind:
// ".json" makes an RDAP hop whose server is a URL, and other files make a hop with the default
// protocol and the bytes as its reply.
TWhoIsHop Hop(const QString &server, const QString &fixture)
{
    TWhoIsHop hop;
    if (fixture.endsWith(QLatin1String(".json"))) {
        hop.Protocol = TWhoIsHop::Rdap;
        hop.Server = server;
        hop.Json = Fixture(fixture);
        // Fixed text that holds no field, so the values the RDAP rows expect have to come from
        // Json.
        hop.Reply = "(rendered)";
    } else {
        hop.Server = server;
        hop.Reply = Fixture(fixture);
    }
    return hop;
}

// Reduces a date field to its ISO day, so that a row need not repeat the time and zone. A value
// that cannot be parsed keeps its text behind a prefix, as in "as written: before Aug-1996", which
// tells a refused date from a parsed one. Call it only for a field that has a value, as Fields
// does.
QString Date(const TWhoIsSummary::TValue &value)
{
    const TWhoIsDate date = TWhoIsDate::Parse(value.First());
    return date.IsValid() ? date.Date.toString(Qt::ISODate) : QStringLiteral("as written: ") + date.Text;
}

// The summary's fields as "key=value" lines, every field that has a value and
// none other, so that a table row also says what must stay empty.
QString Fields(const TWhoIsSummary &s)
{
    // The order here is the order of the lines, and the expected lists have to follow it because
    // the joined texts are compared as one string. A field left out of this table would go
    // unchecked in the format rows.
    static const std::pair<F, const char *> names[] = {
        {F::Name, "name"}, {F::Registrar, "registrar"}, {F::RegistrarIanaId, "iana_id"},
        {F::RegistrarUrl, "registrar_url"}, {F::Created, "created"}, {F::Updated, "updated"},
        {F::Expires, "expires"}, {F::Status, "status"}, {F::NameServers, "name_servers"}, {F::Dnssec, "dnssec"},
        {F::AbuseEmail, "abuse_email"}, {F::AbusePhone, "abuse_phone"}, {F::Organization, "organization"},
        {F::Country, "country"}, {F::Range, "range"}, {F::Cidr, "cidr"}, {F::NetworkName, "network"},
        {F::Registry, "registry"}, {F::AsNumber, "as"}, {F::AsName, "as_name"},
    };
    // Indexed by the answer's enum value, so the words must stay in the order of the enum; a new
    // answer needs its word at the same position.
    static const char *const answers[] = {"found", "unknown", "not found", "rate limited", "failed"};
    // The answer line is there even when no field has a value, so a reply that yields nothing
    // still gives "answer=unknown".
    QStringList lines{QStringLiteral("answer=") + QLatin1String(answers[s.Answer])};
    for (const auto &[field, name] : names) {
        const TWhoIsSummary::TValue &v = s.Field(field);
        QString text;
        if (field == F::Created || field == F::Updated || field == F::Expires)
            text = v.Values.isEmpty() ? QString() : Date(v);
        else
            text = v.Values.join(u',');
        // A value wins over the redaction mark: "redacted" appears only where the field holds
        // nothing to show.
        if (text.isEmpty() && v.Redacted)
            text = QStringLiteral("redacted");
        // Leaving out empty fields makes an unexpected value show up as an extra line, which fails
        // the comparison.
        if (!text.isEmpty())
            lines << QLatin1String(name) + u'=' + text;
    }
    return lines.join(u'\n');
}

// Builds the expected text in the form Fields returns: lines joined by newlines, with none at the
// end. The literals are decoded as UTF-8 because some rows hold Japanese, Chinese, Korean or
// accented names.
QString Expect(std::initializer_list<const char *> lines)
{
    QStringList all;
    for (const char *line : lines)
        all << QString::fromUtf8(line);
    return all.join(u'\n');
}

} // namespace

// Checks the reading of saved or built replies into a summary, and what the summary then gives
// out. A test wraps replies as hops, passes them with the parsed query to the reader, and inspects
// the fields, the display lines, the text or the JSON. Dates and relative times are also tested on
// their own. "Today" and the locale are passed in as fixed values, so the expected wording does
// not depend on the day or the machine of the run.
class tst_summary : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests and calls the slot with the "_data" suffix first to
    // fill the table, so the two names must match.
    void formats_data();
    void formats();
    void dates_data();
    void dates();
    void relative_data();
    void relative();
    void registryStandsBesideRegistrar();
    void addressHopsWeighLastReferralFirst();
    void rdapStatusesAndFailures_data();
    void rdapStatusesAndFailures();
    void statusWords_data();
    void statusWords();
    void linesReadAloud();
    void forgedAndControlCharacters();
    void jsonMembers();
    void noInventedFieldsFromProse();
    void hugeValuesAndListsBounded_data();
    void hugeValuesAndListsBounded();
};

// Each row: the server whose format the reply is in, the typed query, the
// fixture, and every field the summary must hold.
void tst_summary::formats_data()
{
    // Column names and types must agree with the QFETCH calls in formats(); a mismatch shows only
    // when the test runs.
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("expected");

    // ICANN's RDDS Consistent Labeling and Display Policy (registry layout).
    QTest::newRow("gTLD registry") << "whois.verisign-grs.com" << "example.com" << "gtld.txt" << Expect({
        "answer=found", "name=example.com", "registrar=Example Registrar, Inc.", "iana_id=376",
        "registrar_url=http://www.registrar.example", "created=1995-08-14", "updated=2024-08-14",
        "expires=2028-08-13", "status=clientDeleteProhibited,clientTransferProhibited,clientUpdateProhibited",
        "name_servers=a.iana-servers.net,b.iana-servers.net", "dnssec=yes", "abuse_email=abuse@registrar.example",
        "abuse_phone=+1.5555550100"});
    // The same policy, a registrar's layout, the registrant redacted.
    QTest::newRow("gTLD registrar") << "whois.registrar.example" << "example.com" << "gtld-registrar.txt" << Expect({
        "answer=found", "name=example.com", "registrar=Example Registrar, Inc.", "iana_id=376",
        "registrar_url=http://www.registrar.example", "created=1995-08-14", "updated=2024-08-14",
        "expires=2028-08-12", "status=clientTransferProhibited", "name_servers=a.iana-servers.net,b.iana-servers.net",
        "dnssec=yes", "organization=redacted", "country=US"});
    // Only the answer is expected: the name that was asked for must not turn up as a field of a
    // domain that does not exist.
    QTest::newRow("gTLD free") << "whois.verisign-grs.com" << "nosuchdomain-4711.com" << "gtld-free.txt"
                               << Expect({"answer=not found"});
    // Nominet's published WHOIS output (blocks under indented headings).
    QTest::newRow("Nominet") << "whois.nic.uk" << "example.co.uk" << "nominet.txt" << Expect({
        "answer=found", "name=example.co.uk", "registrar=Example Hosting Ltd t/a Example",
        "registrar_url=https://www.example-hosting.co.uk", "created=as written: before Aug-1996",
        "updated=2025-11-03", "expires=2027-12-05", "status=Registered until expiry date.",
        "name_servers=ns1.example.net,ns2.example.net"});
    // DENIC's public output: no registrar, no dates but the last change.
    QTest::newRow("DENIC") << "whois.denic.de" << "example.de" << "denic.txt" << Expect({
        "answer=found", "name=example.de", "updated=2021-03-24", "status=connect",
        "name_servers=ns1.example.net,ns2.example.net"});
    // Unlike the free gTLD row, this one expects the name as a field beside "not found". The free
    // SWITCH and DNS Belgium rows do the same.
    QTest::newRow("DENIC free") << "whois.denic.de" << "nosuchdomain-4711.de" << "denic-free.txt"
                                << Expect({"answer=not found", "name=nosuchdomain-4711.de"});
    // AFNIC: the domain object, then the registrar's object.
    QTest::newRow("AFNIC") << "whois.nic.fr" << "example.fr" << "afnic.txt" << Expect({
        "answer=found", "name=example.fr", "registrar=EXAMPLE REGISTRAR SAS", "registrar_url=http://www.registrar.example",
        "created=2001-01-31", "updated=2025-02-05", "expires=2027-02-28", "status=ACTIVE,serverTransferProhibited",
        "name_servers=ns1.example.fr,ns2.example.fr"});
    // SIDN: values indented under their heading.
    QTest::newRow("SIDN") << "whois.domain-registry.nl" << "example.nl" << "sidn.txt" << Expect({
        "answer=found", "name=example.nl", "registrar=Example Registrar B.V.", "created=2001-01-31",
        "updated=2025-06-02", "status=active", "name_servers=ns1.example.nl,ns2.example.nl", "dnssec=yes"});
    // A free name from a registry whose found replies are read by headings: no heading may leave a
    // value behind.
    QTest::newRow("SIDN free") << "whois.domain-registry.nl" << "nosuchdomain-4711.nl" << "sidn-free.txt"
                               << Expect({"answer=not found"});
    // JPRS, "[Label] value", in English and in Japanese.
    QTest::newRow("JPRS English") << "whois.jprs.jp" << "example.jp" << "jprs-en.txt" << Expect({
        "answer=found", "name=example.jp", "created=2001-01-31", "updated=2026-02-01", "expires=2027-01-31",
        "status=Active", "name_servers=ns1.example.jp,ns2.example.jp", "organization=Example Corporation"});
    // Dates, status and name servers are the same as in the English row, so the two show that both
    // sets of labels lead to the same fields. Only the name and the organisation differ.
    QTest::newRow("JPRS Japanese") << "whois.jprs.jp" << "例え.jp" << "jprs-ja.txt" << Expect({
        "answer=found", "name=例え.jp", "created=2001-01-31", "updated=2026-02-01", "expires=2027-01-31",
        "status=Active", "name_servers=ns1.example.jp,ns2.example.jp", "organization=株式会社例え"});
    // CNNIC: gTLD-like labels of its own.
    QTest::newRow("CNNIC") << "whois.cnnic.cn" << "example.cn" << "cnnic.txt" << Expect({
        "answer=found", "name=example.cn", "registrar=例子注册商有限公司", "created=2003-03-17", "expires=2027-03-17",
        "status=clientTransferProhibited,serverDeleteProhibited", "name_servers=ns1.example.cn,ns2.example.cn",
        "dnssec=no", "organization=例子有限公司"});
    // TCINET (.ru, .рф): the state as a list, a private person redacted.
    QTest::newRow("TCINET .ru") << "whois.tcinet.ru" << "example.ru" << "tcinet.txt" << Expect({
        "answer=found", "name=example.ru", "registrar=RU-CENTER-RU", "created=2004-06-24", "expires=2027-06-30",
        "status=REGISTERED,DELEGATED,VERIFIED", "name_servers=ns1.example.ru,ns2.example.ru",
        "organization=Example LLC"});
    // Query and name stay in their ASCII "xn--" form here. The third state differs from the .ru
    // row, and the person's name is expected as redacted, not as missing.
    QTest::newRow("TCINET .рф") << "whois.tcinet.ru" << "xn--e1afmkfd.xn--p1ai" << "tcinet-rf.txt" << Expect({
        "answer=found", "name=xn--e1afmkfd.xn--p1ai", "registrar=REGRU-RF", "created=2010-11-11",
        "expires=2027-11-11", "status=REGISTERED,DELEGATED,UNVERIFIED", "name_servers=ns1.example.ru",
        "organization=redacted"});
    // Registro.br: packed dates with a ticket number after them.
    QTest::newRow("Registro.br") << "whois.registro.br" << "example.com.br" << "registro-br.txt" << Expect({
        "answer=found", "name=example.com.br", "created=2001-01-31", "updated=2025-02-01", "expires=2027-01-31",
        "status=published", "name_servers=ns1.example.com.br,ns2.example.com.br", "organization=Exemplo Ltda",
        "country=BR"});
    // auDA: gTLD labels, no creation or expiry published.
    QTest::newRow("auDA") << "whois.auda.org.au" << "example.com.au" << "auda.txt" << Expect({
        "answer=found", "name=example.com.au", "registrar=Example Registrar Pty Ltd",
        "registrar_url=https://www.registrar.example", "updated=2025-04-10", "status=serverRenewProhibited",
        "name_servers=ns1.example.com.au,ns2.example.com.au", "dnssec=no", "abuse_email=abuse@registrar.example",
        "abuse_phone=+61.300000000", "organization=Example Pty Ltd"});
    // CIRA: gTLD labels; "not applicable" is no IANA ID.
    QTest::newRow("CIRA") << "whois.cira.ca" << "example.ca" << "cira.txt" << Expect({
        "answer=found", "name=example.ca", "registrar=Example Registrar Inc.", "registrar_url=registrar.example",
        "created=2000-10-16", "updated=2025-10-01", "expires=2027-01-12", "status=clientTransferProhibited",
        "name_servers=ns1.example.ca,ns2.example.ca", "dnssec=no", "abuse_email=abuse@registrar.example",
        "abuse_phone=+1.6135550100", "organization=redacted", "country=CA"});
    // EURid: blocks with sub-labels, no dates published.
    QTest::newRow("EURid") << "whois.eu" << "example.eu" << "eurid.txt" << Expect({
        "answer=found", "name=example.eu", "registrar=Example Registrar SA", "registrar_url=https://www.registrar.example",
        "name_servers=ns1.example.eu,ns2.example.eu", "dnssec=yes", "organization=redacted"});
    // NASK: dotted dates, continuation lines for name servers.
    QTest::newRow("NASK") << "whois.dns.pl" << "example.pl" << "nask.txt" << Expect({
        "answer=found", "name=example.pl", "registrar=Example Sp. z o.o.", "created=2001-01-31", "updated=2025-01-30",
        "expires=2027-01-31", "name_servers=ns1.example.pl,ns2.example.pl", "dnssec=no"});
    // IIS (.se, .nu): the holder is a handle, not a name.
    QTest::newRow("IIS") << "whois.iis.se" << "example.se" << "iis.txt" << Expect({
        "answer=found", "name=example.se", "registrar=Example Registrar AB", "created=2001-01-31",
        "updated=2025-12-02", "expires=2027-01-31", "status=ok", "name_servers=ns1.example.se,ns2.example.se",
        "dnssec=yes"});
    // Punktum (.dk): bare headings over labelled lines.
    QTest::newRow("Punktum") << "whois.punktum.dk" << "example.dk" << "punktum.txt" << Expect({
        "answer=found", "name=example.dk", "created=2001-01-31", "expires=2027-03-31", "status=Active",
        "name_servers=ns1.example.dk,ns2.example.dk", "dnssec=no", "organization=Example A/S", "country=DK"});
    // Registro .it: indented sub-labels under bare headings.
    QTest::newRow("Registro .it") << "whois.nic.it" << "example.it" << "it.txt" << Expect({
        "answer=found", "name=example.it", "registrar=Registrar Esempio S.r.l.",
        "registrar_url=https://www.registrar.example", "created=2001-01-31", "updated=2026-02-15",
        "expires=2027-01-31", "status=ok", "name_servers=ns1.example.it,ns2.example.it", "dnssec=no",
        "organization=Esempio S.p.A."});
    // SWITCH (.ch, .li): every value on the line under its heading.
    QTest::newRow("SWITCH") << "whois.nic.ch" << "example.ch" << "switch.txt" << Expect({
        "answer=found", "name=example.ch", "registrar=Beispiel Registrar AG", "created=1996-01-31",
        "name_servers=ns1.example.ch,ns2.example.ch", "dnssec=yes", "organization=Beispiel AG"});
    // The name is kept although the answer is "not found"; registrar, dates and servers must stay
    // empty.
    QTest::newRow("SWITCH free") << "whois.nic.ch" << "nosuchdomain-4711.ch" << "switch-free.txt"
                                 << Expect({"answer=not found", "name=nosuchdomain-4711.ch"});
    // DNS Belgium: tab-separated, the EPP statuses under "Flags".
    QTest::newRow("DNS Belgium") << "whois.dns.be" << "example.be" << "dnsbe.txt" << Expect({
        "answer=found", "name=example.be", "registrar=Example Registrar NV", "registrar_url=https://www.registrar.example",
        "created=2001-01-31", "status=clientTransferProhibited", "name_servers=ns1.example.be,ns2.example.be",
        "dnssec=yes", "organization=redacted"});
    // The found row for this registry has its organisation redacted; here that mark must not
    // appear, since there is no holder at all.
    QTest::newRow("DNS Belgium free") << "whois.dns.be" << "nosuchdomain-4711.be" << "dnsbe-free.txt"
                                      << Expect({"answer=not found", "name=nosuchdomain-4711.be"});
    // nic.at: the registrar's page in brackets after its name.
    QTest::newRow("nic.at") << "whois.nic.at" << "example.at" << "nicat.txt" << Expect({
        "answer=found", "name=example.at", "registrar=Beispiel Registrar GmbH",
        "registrar_url=https://nic.at/registrar/750", "updated=2025-01-31",
        "name_servers=ns1.example.at,ns2.example.at"});
    // CZ.NIC: day-first dotted dates, a KEYSET means signed.
    QTest::newRow("CZ.NIC") << "whois.nic.cz" << "example.cz" << "cznic.txt" << Expect({
        "answer=found", "name=example.cz", "registrar=REG-EXAMPLE", "created=2001-01-31", "updated=2025-05-16",
        "expires=2027-01-31", "name_servers=ns1.example.cz,ns2.example.cz", "dnssec=yes",
        "organization=Příklad s.r.o."});
    // The Indian registry: gTLD labels.
    QTest::newRow("India") << "whois.registry.in" << "example.in" << "registry-in.txt" << Expect({
        "answer=found", "name=example.in", "registrar=Example Registrar Pvt. Ltd.", "iana_id=801217",
        "registrar_url=https://www.registrar.example", "created=2005-02-16", "updated=2025-01-02",
        "expires=2027-02-16", "status=clientTransferProhibited", "name_servers=ns1.example.in,ns2.example.in",
        "dnssec=no", "abuse_email=abuse@registrar.example", "abuse_phone=+91.1100000000",
        "organization=Example India Ltd", "country=IN"});
    // KISA (.kr): Korean first, then English; "2001. 01. 31." dates.
    QTest::newRow("Korea") << "whois.kr" << "example.kr" << "kr-en.txt" << Expect({
        "answer=found", "name=example.kr", "registrar=(주)예시등록", "registrar_url=http://www.registrar.example",
        "created=2001-01-31", "updated=2025-02-01", "expires=2027-01-31", "name_servers=ns1.example.kr,ns2.example.kr",
        "dnssec=no", "organization=예시 주식회사"});
    // TWNIC: dates in sentences, name servers under a heading.
    QTest::newRow("Taiwan") << "whois.twnic.net.tw" << "example.tw" << "tw.txt" << Expect({
        "answer=found", "name=example.tw", "registrar=EXAMPLE-REG", "registrar_url=http://www.registrar.example/",
        "created=2001-01-31", "expires=2027-01-31", "status=clientTransferProhibited",
        "name_servers=ns1.example.tw,ns2.example.tw", "organization=Example Co., Ltd."});
    // Hostmaster.ua: comment lines head the registrar's and registrant's objects.
    QTest::newRow("Ukraine") << "whois.ua" << "example.com.ua" << "ua.txt" << Expect({
        "answer=found", "name=example.com.ua", "registrar=Example Registrar LLC",
        "registrar_url=http://www.registrar.example", "created=2001-01-31", "updated=2025-01-17",
        "expires=2027-01-31", "status=clientDeleteProhibited,clientTransferProhibited",
        "name_servers=ns1.example.com.ua,ns2.example.com.ua", "abuse_email=abuse@registrar.example",
        "organization=Example Ukraine LLC", "country=UA"});
    // KazNIC: dotted leaders, a bare heading over the holder.
    QTest::newRow("Kazakhstan") << "whois.nic.kz" << "example.kz" << "kz.txt" << Expect({
        "answer=found", "name=example.kz", "registrar=HOSTER.KZ", "created=2001-01-31", "updated=2025-01-06",
        "status=clientTransferProhibited", "name_servers=ns1.example.kz,ns2.example.kz",
        "organization=Example LLP", "country=KZ"});
    // IRNIC: RPSL-like, the holder's organisation in its contact object.
    QTest::newRow("Iran") << "whois.nic.ir" << "example.ir" << "ir.txt" << Expect({
        "answer=found", "name=example.ir", "updated=2025-01-31", "expires=2027-01-31",
        "name_servers=ns1.example.ir,ns2.example.ir", "organization=Example Co"});
    // Traficom (.fi): dotted leaders, "31.1.2001" dates.
    QTest::newRow("Finland") << "whois.fi" << "example.fi" << "fi.txt" << Expect({
        "answer=found", "name=example.fi", "registrar=Example Registrar Oy", "registrar_url=www.registrar.example",
        "created=2001-01-31", "updated=2025-01-02", "expires=2027-01-31", "status=Registered",
        "name_servers=ns1.example.fi,ns2.example.fi", "dnssec=no", "organization=Esimerkki Oy", "country=Finland"});
    // Norid: the registrar by its handle, no expiry.
    QTest::newRow("Norway") << "whois.norid.no" << "example.no" << "norid.txt" << Expect({
        "answer=found", "name=example.no", "registrar=REG42-NORID", "created=2001-01-31", "updated=2025-01-31",
        "dnssec=no"});
    // EIS (.ee): a block per object, its labels not indented.
    QTest::newRow("Estonia") << "whois.tld.ee" << "example.ee" << "ee.txt" << Expect({
        "answer=found", "name=example.ee", "registrar=Example Registrar AS",
        "registrar_url=https://www.registrar.example", "created=2001-01-31", "updated=2025-01-06",
        "expires=2027-01-31", "status=ok", "name_servers=ns1.example.ee,ns2.example.ee", "dnssec=yes",
        "organization=Näide OÜ", "country=EE"});
    // NIC.LV: "[Block]" headings.
    QTest::newRow("Latvia") << "whois.nic.lv" << "example.lv" << "lv.txt" << Expect({
        "answer=found", "name=example.lv", "registrar=Example Registrar SIA", "status=active",
        "name_servers=ns1.example.lv,ns2.example.lv", "organization=Piemērs SIA", "country=LV"});
    // NIC Chile.
    QTest::newRow("Chile") << "whois.nic.cl" << "example.cl" << "cl.txt" << Expect({
        "answer=found", "name=example.cl", "registrar=NIC Chile", "registrar_url=https://www.nic.cl",
        "created=2001-01-31", "expires=2027-01-31", "name_servers=ns1.example.cl,ns2.example.cl",
        "organization=Ejemplo S.A."});
    // IANA's record of a top-level domain.
    QTest::newRow("IANA TLD") << "whois.iana.org" << "com" << "iana-tld.txt" << Expect({
        "answer=found", "name=com", "created=1985-01-01", "updated=2023-12-07", "status=ACTIVE",
        "name_servers=a.gtld-servers.net,b.gtld-servers.net", "dnssec=yes",
        "organization=VeriSign Global Registry Services"});
    // RPSL (RIPE Database reference manual): the abuse mailbox from the comment.
    QTest::newRow("RIPE inetnum") << "whois.ripe.net" << "193.0.0.1" << "ripe.txt" << Expect({
        "answer=found", "created=2003-03-17", "updated=2017-12-04", "abuse_email=abuse@ripe.example",
        "organization=Reseaux IP Europeens Network Coordination Centre (RIPE NCC)", "country=NL",
        "range=193.0.0.0 - 193.0.7.255", "cidr=193.0.0.0/21", "network=RIPE-NCC", "registry=RIPE NCC"});
    // A /32 fixes the first two groups of sixteen bits and leaves six, so the range ends in six
    // groups of ffff. No creation date is expected, while the last change is.
    QTest::newRow("APNIC inet6num") << "whois.apnic.net" << "2001:db8::1" << "apnic6.txt" << Expect({
        "answer=found", "updated=2020-01-01", "abuse_email=abuse@apnic.example", "organization=Example Pty Ltd",
        "country=AU", "range=2001:db8:: - 2001:db8:ffff:ffff:ffff:ffff:ffff:ffff", "cidr=2001:db8::/32",
        "network=EXAMPLE-V6", "registry=APNIC"});
    // A query for an AS number fills the number and its name in place of range, prefix and network
    // name, which must stay empty.
    QTest::newRow("AFRINIC aut-num") << "whois.afrinic.net" << "AS37100" << "afrinic-as.txt" << Expect({
        "answer=found", "created=2007-04-26", "updated=2020-01-01", "abuse_email=abuse@afrinic.example",
        "organization=Example Networks Ltd", "country=ZA", "registry=AFRINIC", "as=AS37100", "as_name=EXAMPLE-AS"});
    // ARIN's Whois-RWS text.
    QTest::newRow("ARIN network") << "whois.arin.net" << "192.0.2.1" << "arin.txt" << Expect({
        "answer=found", "created=2009-06-29", "updated=2024-05-24", "abuse_email=abuse@iana.example",
        "abuse_phone=+1-310-301-5820", "organization=Internet Assigned Numbers Authority (IANA)", "country=US",
        "range=192.0.2.0 - 192.0.2.255", "cidr=192.0.2.0/24", "network=TEST-NET-1", "registry=ARIN"});
    // The same kind of object in ARIN's layout. The expected list has no abuse contact, so none
    // may be picked up from elsewhere in the reply.
    QTest::newRow("ARIN AS") << "whois.arin.net" << "AS64496" << "arin-as.txt" << Expect({
        "answer=found", "created=2008-05-06", "updated=2013-08-14", "organization=Internet Assigned Numbers Authority",
        "country=US", "registry=ARIN", "as=AS64496", "as_name=IANA-RESERVED"});
    // ARIN lists the networks an address lies in from the largest; the last
    // is the one asked about, and nothing of the larger ones is mixed in.
    QTest::newRow("ARIN nested networks") << "whois.arin.net" << "198.51.100.7" << "arin-nested.txt" << Expect({
        "answer=found", "created=2015-05-05", "updated=2021-02-02", "organization=Example Customer Inc. (EXC)",
        "country=CA", "range=198.51.100.0 - 198.51.100.255", "cidr=198.51.100.0/24", "network=EXAMPLE-CUSTOMER",
        "registry=ARIN"});
    // LACNIC: an abbreviated prefix as inetnum.
    QTest::newRow("LACNIC") << "whois.lacnic.net" << "200.160.0.1" << "lacnic.txt" << Expect({
        "answer=found", "created=2001-01-31", "updated=2015-01-01", "organization=Ejemplo S.A.", "country=AR",
        "range=200.160.0.0 - 200.160.15.255", "cidr=200.160/20", "registry=LACNIC"});
    // RDAP (RFC 9083): events, entities with jCard, status, secureDNS.
    QTest::newRow("RDAP domain") << "https://rdap.example/domain/xn--bcher-kva.example" << "xn--bcher-kva.example"
                                 << "../rdap/domain.json" << Expect({
        "answer=found", "name=xn--bcher-kva.example", "registrar=Example Registrar, Inc.", "iana_id=376",
        "created=1995-08-14", "updated=2025-08-14", "expires=2026-08-13",
        "status=clientTransferProhibited,serverDeleteProhibited", "name_servers=a.iana-servers.net,b.iana-servers.net",
        "dnssec=yes", "abuse_email=abuse@registrar.example", "abuse_phone=+1.5555550100",
        "organization=Beispiel GmbH", "country=DE"});
    // RDAP with redaction by RFC 9537.
    QTest::newRow("RDAP redacted") << "https://rdap.example/domain/example.org" << "example.org"
                                   << "rdap-redacted.json" << Expect({
        "answer=found", "name=example.org", "registrar=Example Registrar LLC", "iana_id=292",
        "registrar_url=https://registrar.example", "created=2001-01-31", "expires=2027-01-31",
        "status=active,clientTransferProhibited", "name_servers=ns1.example.org", "dnssec=no",
        "organization=redacted", "country=CH"});
    // The prefix is a /24, so the range covers 256 addresses and its last part runs from 0 to 255.
    // No date of last change is expected.
    QTest::newRow("RDAP network") << "https://rdap.arin.net/registry/ip/198.51.100.1" << "198.51.100.1"
                                  << "rdap-ip.json" << Expect({
        "answer=found", "created=2010-01-12", "abuse_email=abuse@net.example", "abuse_phone=+1-555-555-0199",
        "organization=Example Networks", "country=US", "range=198.51.100.0 - 198.51.100.255",
        "cidr=198.51.100.0/24", "network=TEST-NET-2", "registry=ARIN"});
    // The URL carries the bare number, while the field is expected with its AS prefix, as in the
    // text replies.
    QTest::newRow("RDAP autnum") << "https://rdap.db.ripe.net/autnum/64500" << "AS64500" << "rdap-autnum.json"
                                 << Expect({"answer=found", "organization=Example AS Operator", "country=DE",
                                            "registry=RIPE NCC", "as=AS64500", "as_name=EXAMPLE-AS"});
    // Hop() sets neither an end state nor an error, so "not found" has to come from the JSON body.
    // A hop that failed with only a message is covered by rdapStatusesAndFailures().
    QTest::newRow("RDAP 404 body") << "https://rdap.example/domain/nosuchdomain-4711.org" << "nosuchdomain-4711.org"
                                   << "rdap-404.json" << Expect({"answer=not found"});
    // Refusals: RIPE's access denial and PIR's limit line.
    QTest::newRow("RIPE rate limit") << "whois.ripe.net" << "193.0.0.1" << "ratelimit.txt"
                                     << Expect({"answer=rate limited"});
    // A refusal has an answer of its own and no fields. Read as "not found" it would tell the user
    // that a registered name is free.
    QTest::newRow("gTLD rate limit") << "whois.pir.org" << "example.org" << "ratelimit-gtld.txt"
                                     << Expect({"answer=rate limited"});
}

// Reads one hop per row, so nothing is weighed against a second source and the fields show what
// that format alone yields.
void tst_summary::formats()
{
    QFETCH(QString, server);
    QFETCH(QString, query);
    QFETCH(QString, fixture);
    QFETCH(QString, expected);
    const TWhoIsSummary summary = TSummaryReader::Read(TQueryText::Parse(query), {Hop(server, fixture)});
    // One comparison covers the answer, the values, their order and the absence of other fields
    // listed in Fields().
    QCOMPARE(Fields(summary), expected);
}

void tst_summary::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: shown as written

    // The day is the one written in the text. On a machine five hours behind UTC, 04:00 UTC is
    // 23:00 of the day before, yet the row still expects the written day.
    QTest::newRow("ISO with zone") << "2028-09-14T04:00:00Z" << QDate(2028, 9, 14);
    // Noon at two hours ahead of UTC is 10:00 UTC on the same day, so this row is about accepting
    // the offset, not about applying it.
    QTest::newRow("ISO with offset") << "2001-01-31T12:00:00+02:00" << QDate(2001, 1, 31);
    // Six digits of fraction are finer than the milliseconds of a QTime and must not make the text
    // unreadable.
    QTest::newRow("ISO with fraction") << "2026-12-18T10:00:00.123456+02:00" << QDate(2026, 12, 18);
    QTest::newRow("ISO without zone") << "2003-03-17 12:20:05" << QDate(2003, 3, 17);
    QTest::newRow("ISO date only") << "2001-01-31" << QDate(2001, 1, 31);
    // The zone is a name and not an offset; it must not keep the day from being read.
    QTest::newRow("ISO with zone name") << "2001-01-31 12:00:00 CLST" << QDate(2001, 1, 31);
    QTest::newRow("slashes, year first") << "2001/01/31" << QDate(2001, 1, 31);
    QTest::newRow("slashes with time and zone") << "2026/02/01 01:05:04 (JST)" << QDate(2026, 2, 1);
    QTest::newRow("dots, year first") << "2001.01.31 13:00:00" << QDate(2001, 1, 31);
    // Blanks after the dots and a dot at the end are part of the form, as in the Korean replies.
    QTest::newRow("dots and spaces") << "2001. 01. 31." << QDate(2001, 1, 31);
    QTest::newRow("dots, day first") << "31.01.2001" << QDate(2001, 1, 31);
    // With dots and the year last, the day comes first, so "2.1." is the second of January.
    // Slashes carry no such rule, as the rows further down show.
    QTest::newRow("dots, short day and month") << "2.1.2025" << QDate(2025, 1, 2);
    QTest::newRow("month abbreviation") << "05-Dec-2020" << QDate(2020, 12, 5);
    QTest::newRow("month abbreviation lower case") << "05-dec-2020" << QDate(2020, 12, 5);
    QTest::newRow("month name") << "5 December 2020" << QDate(2020, 12, 5);
    QTest::newRow("month first") << "Dec 5, 2020" << QDate(2020, 12, 5);
    QTest::newRow("weekday first") << "Wed Jan 31 2001" << QDate(2001, 1, 31);
    // The year comes after the time and the zone, so month, day and year do not stand side by
    // side.
    QTest::newRow("ctime") << "Wed Jan 31 12:00:00 UTC 2001" << QDate(2001, 1, 31);
    QTest::newRow("French") << "31 janvier 2001" << QDate(2001, 1, 31);
    // The abbreviation has both an accent and a dot.
    QTest::newRow("French abbreviation") << "5 déc. 2020" << QDate(2020, 12, 5);
    QTest::newRow("German") << "14. März 2028" << QDate(2028, 3, 14);
    QTest::newRow("Spanish") << "31-enero-2001" << QDate(2001, 1, 31);
    // The words between the parts make this one unreadable to the parser; the expected result is
    // the text as written, not a wrong day.
    QTest::newRow("Portuguese") << "31 de janeiro de 2001" << QDate();
    QTest::newRow("Italian") << "31 gennaio 2001" << QDate(2001, 1, 31);
    QTest::newRow("Dutch") << "31 mei 2001" << QDate(2001, 5, 31);
    QTest::newRow("packed") << "20010131" << QDate(2001, 1, 31);
    // The number after the date must not be taken for part of it: only the eight digits count.
    QTest::newRow("packed with ticket") << "20010131 #123456" << QDate(2001, 1, 31);
    QTest::newRow("Japanese") << "2001年01月31日" << QDate(2001, 1, 31);
    // 31 cannot be a month, so the order is settled by the value.
    QTest::newRow("slashes, day can only be day") << "31/01/2001" << QDate(2001, 1, 31);
    // Here 31 is in second place, so the first number has to be the month.
    QTest::newRow("slashes, month can only be month") << "01/31/2001" << QDate(2001, 1, 31);
    // Both numbers are below 13 and could be day or month. No order is chosen and the date is left
    // as written.
    QTest::newRow("slashes, either way") << "02/03/2001" << QDate();
    // This names a limit and not a day; reading it as a day in that month would invent a fact.
    QTest::newRow("before a month") << "before Aug-1996" << QDate();
    // "jui" fits both juin and juillet in French, so the month stays open and no date is made.
    QTest::newRow("ambiguous abbreviation") << "5 jui 2020" << QDate();
    // February has no 30th. The date must be refused, not carried over into March.
    QTest::newRow("no such day") << "2001-02-30" << QDate();
    QTest::newRow("words") << "Registered until expiry date." << QDate();
    // Empty text gives an invalid date, and its local text has to be empty too.
    QTest::newRow("empty") << "" << QDate();
}

void tst_summary::dates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const TWhoIsDate parsed = TWhoIsDate::Parse(text);
    // Invalid QDate values compare equal, so this line also checks the rows that must not be read.
    QCOMPARE(parsed.Date, date);
    // A date that cannot be read is shown as it was written.
    if (!date.isValid())
        QCOMPARE(parsed.LocalText(QLocale(QLocale::English, QLocale::UnitedKingdom)), text.trimmed());
}

void tst_summary::relative_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    // The same day is written out again in relative(); change both together or the expected words
    // no longer fit.
    const QDate today(2026, 12, 14);
    QTest::newRow("today") << today << "today";
    QTest::newRow("days ahead") << QDate(2026, 12, 26) << "in 12 days";
    QTest::newRow("days ago") << QDate(2026, 12, 2) << "12 days ago";
    // One day takes the singular.
    QTest::newRow("one day") << QDate(2026, 12, 15) << "in 1 day";
    QTest::newRow("months") << QDate(2027, 9, 14) << "in 9 months";
    // One year leads to the same day of December, and nine months more to September: 21 months,
    // split into years and months.
    QTest::newRow("years and months") << QDate(2028, 9, 14) << "in 1 year 9 months";
    // Ten full years leave no months over, and the text then names the years alone.
    QTest::newRow("whole years ago") << QDate(2016, 12, 14) << "10 years ago";
    // 17 days are left in December and 13 follow in January, 30 in all. That is one day short of a
    // full month, so the distance is told in days.
    QTest::newRow("month end") << QDate(2027, 1, 13) << "in 30 days";
}

void tst_summary::relative()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(WhoIsDates::Relative(date, QDate(2026, 12, 14)), expected);
}

// The registry's dates and statuses stand; the registrar's differing ones
// are kept beside them, and shown.
void tst_summary::registryStandsBesideRegistrar()
{
    // The hops are in the order a lookup follows them: IANA, the registry, then the registrar. The
    // registry has to win although it is neither first nor last.
    const QList<TWhoIsHop> hops{Hop("whois.iana.org", "iana-tld.txt"), Hop("whois.verisign-grs.com", "gtld.txt"),
                                Hop("whois.registrar.example", "gtld-registrar.txt")};
    const TWhoIsSummary s = TSummaryReader::Read(TQueryText::Parse("example.com"), hops);
    const TWhoIsSummary::TValue &expires = s.Field(F::Expires);
    // The summary keeps the registry's text with its time; turning it into a day is left to the
    // display.
    QCOMPARE(expires.First(), "2028-08-13T04:00:00Z");
    QCOMPARE(expires.Source, "registry whois.verisign-grs.com");
    // The registrar's date is one day earlier, so it is kept as the other value and does not
    // replace the first.
    QCOMPARE(expires.Other, QStringList{"2028-08-12T04:00:00Z"});
    QCOMPARE(expires.OtherSource, "registrar whois.registrar.example");
    QCOMPARE(s.Field(F::Status).Values.size(), 3);
    // The registrar's list differs from the registry's three, so it is kept whole, although its
    // one status is also among those three.
    QCOMPARE(s.Field(F::Status).Other, QStringList{"clientTransferProhibited"});
    // Equal dates are not repeated; what only the registrar holds is taken from it.
    QVERIFY(s.Field(F::Created).Other.isEmpty());
    // The registry's reply has no organisation and the registrar's has it redacted, so the mark
    // itself is carried over from the registrar.
    QVERIFY(s.Field(F::Organization).Redacted);
    QCOMPARE(s.Field(F::Country).First(), "US");
    // The source is recorded per field: the country comes from the registrar while the expiry date
    // in the same summary comes from the registry.
    QCOMPARE(s.Field(F::Country).Source, "registrar whois.registrar.example");
    // IANA's record of .com says nothing about example.com.
    QVERIFY(!s.Field(F::Organization).Source.contains("iana"));
    // A year and seven months reach the 14th of July; the eighth month would end one day after the
    // expiry date, so seven are shown.
    const QString text = s.Text(QLocale(QLocale::English, QLocale::UnitedKingdom), QDate(2026, 12, 14));
    QVERIFY2(text.contains("Expires: 13 August 2028, in 1 year 7 months (registrar: 12 August 2028)"),
             qPrintable(text));
    // Lists the servers asked, in hop order. IANA stays in the list although its organisation was
    // not used.
    QCOMPARE(s.Servers, (QStringList{"whois.iana.org", "whois.verisign-grs.com", "whois.registrar.example"}));
}

void tst_summary::addressHopsWeighLastReferralFirst()
{
    // For addresses the weighing runs the other way from a plain reading in order: ARIN refers to
    // RIPE, and the later, more specific hop is the one that decides.
    const QList<TWhoIsHop> hops{Hop("whois.arin.net", "arin.txt"), Hop("whois.ripe.net", "ripe.txt")};
    const TWhoIsSummary s = TSummaryReader::Read(TQueryText::Parse("193.0.0.1"), hops);
    // The first reply alone would give TEST-NET-1 as network and ARIN as registry, as its format
    // row shows.
    QCOMPARE(s.Field(F::NetworkName).First(), "RIPE-NCC");
    QCOMPARE(s.Field(F::Registry).First(), "RIPE NCC");
    // What the more specific registry leaves out, the referring one supplies.
    QCOMPARE(s.Field(F::AbusePhone).First(), "+1-310-301-5820");
}

void tst_summary::rdapStatusesAndFailures_data()
{
    QTest::addColumn<QString>("error");
    // The enum travels as an int, so it needs no meta-type declaration to be a table column.
    QTest::addColumn<int>("answer");
    // The three rows differ in nothing but the error text, so the answer is drawn from its
    // wording. Whoever rewords the RDAP client's messages has to keep the reader in step.
    QTest::newRow("404") << "no record for nosuchdomain-4711.org at rdap.example" << int(TWhoIsSummary::saNotFound);
    QTest::newRow("429") << "rdap.example is rate-limiting requests (HTTP 429)" << int(TWhoIsSummary::saRateLimited);
    // A status that is neither 404 nor 429 says nothing about the name, so it must end as a
    // failure and not as "not found".
    QTest::newRow("other") << "rdap.example answered HTTP 500 Internal Server Error" << int(TWhoIsSummary::saFailed);
}

// The RDAP client reports a 404 or a 429 as a failed hop; the summary tells them apart.
void tst_summary::rdapStatusesAndFailures()
{
    QFETCH(QString, error);
    QFETCH(int, answer);
    // The hop has neither reply nor JSON, which leaves the end state and the error as the sources
    // for the answer.
    TWhoIsHop hop;
    hop.Protocol = TWhoIsHop::Rdap;
    hop.Server = "https://rdap.example/domain/nosuchdomain-4711.org";
    hop.End = TWhoIsHop::heFailed;
    hop.Error = error;
    const TWhoIsSummary s = TSummaryReader::Read(TQueryText::Parse("nosuchdomain-4711.org"), {hop});
    QCOMPARE(int(s.Answer), answer);
    // For a plain failure the whole message is passed on as the reason; for the other two answers
    // no reason is checked.
    if (answer == TWhoIsSummary::saFailed)
        QCOMPARE(s.Reason, error);
}

void tst_summary::statusWords_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("words");
    // The prefix of an EPP code says who set the lock: "client" stands for the registrar and
    // "server" for the registry, as in the next row.
    QTest::newRow("EPP transfer") << "clientTransferProhibited" << "transfer locked by the registrar";
    QTest::newRow("EPP server") << "serverDeleteProhibited" << "deletion locked by the registry";
    QTest::newRow("pending delete") << "pendingDelete" << "being deleted";
    QTest::newRow("redemption") << "redemptionPeriod" << "deleted, can still be restored";
    // RDAP writes the same statuses as separate lower-case words; they must lead to the same
    // wording as the joined EPP codes.
    QTest::newRow("RDAP words") << "client transfer prohibited" << "transfer locked by the registrar";
    QTest::newRow("RDAP redemption") << "redemption period" << "deleted, can still be restored";
    QTest::newRow("ok") << "ok" << "active";
    QTest::newRow("DENIC") << "connect" << "registered and delegated";
    // A code without a translation comes back unchanged, so a registry's own status is still
    // shown.
    QTest::newRow("unknown") << "quarantined" << "quarantined";
}

void tst_summary::statusWords()
{
    QFETCH(QString, code);
    QFETCH(QString, words);
    QCOMPARE(TSummaryReader::StatusWords(code), words);
}

// Pins the full wording and order of the lines for one registry reply, then the wording for a free
// name and for an expired one.
void tst_summary::linesReadAloud()
{
    const TWhoIsSummary s =
        TSummaryReader::Read(TQueryText::Parse("example.com"), {Hop("whois.verisign-grs.com", "gtld.txt")});
    // The locale decides how the dates are written and the fixed day decides the distances: from
    // August 1995 to December 2026 makes 31 years and 4 months.
    const QList<TWhoIsSummary::TLine> lines = s.Lines(QLocale(QLocale::English, QLocale::UnitedKingdom),
                                                      QDate(2026, 12, 14));
    QStringList text;
    for (const TWhoIsSummary::TLine &line : lines)
        text << line.Line();
    // Related fields share a line: the registrar with its ID and page, the name servers with
    // DNSSEC, the abuse address with the phone. Organisation and country have no value in this
    // reply, so no line for them appears.
    QCOMPARE(text, (QStringList{
        "Domain: example.com, registered",
        "Registrar: Example Registrar, Inc., IANA ID 376, http://www.registrar.example",
        "Created: 14 August 1995, 31 years 4 months ago",
        "Updated: 14 August 2024, 2 years 4 months ago",
        "Expires: 13 August 2028, in 1 year 7 months",
        "Status: deletion locked by the registrar, transfer locked by the registrar, changes locked by the registrar",
        "Name servers: a.iana-servers.net, b.iana-servers.net; DNSSEC signed",
        "Abuse: abuse@registrar.example, +1.5555550100",
    }));
    // Every value says where it came from; a status's code is in its tooltip.
    for (const TWhoIsSummary::TLine &line : lines.mid(1))
        QVERIFY2(line.Tooltip.contains("registry whois.verisign-grs.com"), qPrintable(line.Line()));
    // Index 5 is the status line, after domain, registrar and the three dates; a new line above it
    // would shift the index. The line shows words, so the tooltip is where the code can still be
    // read.
    QVERIFY(lines.at(5).Tooltip.contains("clientDeleteProhibited"));

    // The free reply yields no name field, as its format row shows, so the name in this line comes
    // from the query.
    const TWhoIsSummary gone =
        TSummaryReader::Read(TQueryText::Parse("nosuchdomain-4711.com"), {Hop("whois.verisign-grs.com", "gtld-free.txt")});
    QCOMPARE(gone.Text(QLocale::c(), QDate(2026, 12, 14)), "Domain: nosuchdomain-4711.com, no such domain");
    const TWhoIsSummary past =
        TSummaryReader::Read(TQueryText::Parse("example.com"), {Hop("whois.verisign-grs.com", "gtld.txt")});
    // The day passed in is 12 days after the expiry date, so the label changes from "Expires" to
    // "Expired" for the same reply.
    QVERIFY(past.Text(QLocale(QLocale::English, QLocale::UnitedKingdom), QDate(2028, 8, 25))
                .contains("Expired: 13 August 2028, 12 days ago"));
}

// Values that try to pass for other fields stay in their own; control and
// bidi characters show as the memo shows them.
void tst_summary::forgedAndControlCharacters()
{
    const TWhoIsSummary s =
        TSummaryReader::Read(TQueryText::Parse("example.com"), {Hop("whois.verisign-grs.com", "forged.txt")});
    // The right-to-left override would make the letters after it read as example.com. Replaced by
    // a visible mark, it leaves them in the order in which they are stored.
    QCOMPARE(s.Field(F::Registrar).First(), "Evil Registrar<U+202E>moc.elpmaxe");
    QCOMPARE(s.Field(F::RegistrarUrl).First(), "http://evil.example");
    // The ID must stay empty: text inside another field's value does not count as a label of its
    // own.
    QVERIFY(s.Field(F::RegistrarIanaId).Values.isEmpty());
    QCOMPARE(TWhoIsDate::Parse(s.Field(F::Expires).First()).Date, QDate(2027, 1, 31));
    // One server is expected; a second one would mean that a value had been split into a further
    // line.
    QCOMPARE(s.Field(F::NameServers).Values, QStringList{"ns1.example.com"});
    // Control characters turn into their pictures at U+2400 plus the code: bell, 0x07, gives
    // U+2407 and escape, 0x1B, gives U+241B. What followed the escape stays as plain text.
    QCOMPARE(s.Field(F::Organization).First(), QString::fromUtf8("Bell\u2407Corp\u241B[31m"));
    const QString text = s.Text(QLocale::c(), QDate(2026, 12, 14));
    // Goes through the finished text, so labels and joined values are covered as well. The newline
    // is allowed because it separates the lines.
    for (QChar c : text)
        QVERIFY2(c.unicode() >= 0x20 || c == u'\n', "a control character reached the summary");
    QVERIFY(!text.contains(QChar(0x202E)));
}

void tst_summary::jsonMembers()
{
    const QList<TWhoIsHop> hops{Hop("whois.verisign-grs.com", "gtld.txt"),
                                Hop("whois.registrar.example", "gtld-registrar.txt")};
    const TWhoIsSummary s = TSummaryReader::Read(TQueryText::Parse("example.com"), hops);
    // Malformed JSON would give an empty object here, and the comparisons below would then fail.
    const QJsonObject o = QJsonDocument::fromJson(s.Json()).object();
    QCOMPARE(o.value("query").toString(), "example.com");
    QCOMPARE(o.value("kind").toString(), "domain");
    QCOMPARE(o.value("found").toBool(), true);
    // The ID is a JSON string. As a number it would make toString() return an empty string and
    // fail here.
    QCOMPARE(o.value("registrar_iana_id").toString(), "376");
    // The JSON has the registry's value with its time, not the registrar's and not the shortened
    // day of the display.
    QCOMPARE(o.value("expires").toString(), "2028-08-13T04:00:00Z");
    QCOMPARE(o.value("status").toArray().size(), 3);
    QCOMPARE(o.value("name_servers").toArray().first().toString(), "a.iana-servers.net");
    // DNSSEC is a true boolean in JSON, while the summary lines put it in words.
    QCOMPARE(o.value("dnssec").toBool(), true);
    // Only the registrar's reply has a country, so the JSON is built from the weighed summary and
    // not from the first hop.
    QCOMPARE(o.value("registrant_country").toString(), "US");
    QCOMPARE(o.value("servers").toArray().size(), 2);
    // Absent, not empty, where the answer has no value (the organisation is redacted).
    QVERIFY(!o.contains("registrant_organization"));
    // The name is plain ASCII, so a Unicode form would only repeat it.
    QVERIFY(!o.contains("unicode_name"));
    // Network members are left out for a domain, just as the registrar is left out for an address
    // further down.
    QVERIFY(!o.contains("range"));

    const TWhoIsSummary uk =
        TSummaryReader::Read(TQueryText::Parse("example.co.uk"), {Hop("whois.nic.uk", "nominet.txt")});
    const QJsonObject ukJson = QJsonDocument::fromJson(uk.Json()).object();
    QCOMPARE(ukJson.value("created").toString(), "before Aug-1996"); // as written, never guessed
    QCOMPARE(ukJson.value("expires").toString(), "2027-12-05");

    const TWhoIsSummary net =
        TSummaryReader::Read(TQueryText::Parse("192.0.2.1"), {Hop("whois.arin.net", "arin.txt")});
    const QJsonObject netJson = QJsonDocument::fromJson(net.Json()).object();
    // The kind follows the query: an address gives "address" where a name gives "domain".
    QCOMPARE(netJson.value("kind").toString(), "address");
    QCOMPARE(netJson.value("cidr").toString(), "192.0.2.0/24");
    QCOMPARE(netJson.value("registry").toString(), "ARIN");
    QVERIFY(!netJson.contains("registrar"));

    // The query is typed in its ASCII form here; the Unicode form is still expected in the JSON.
    const TWhoIsSummary idn = TSummaryReader::Read(TQueryText::Parse("xn--bcher-kva.example"),
                                                   {Hop("https://rdap.example/domain/xn--bcher-kva.example",
                                                        "../rdap/domain.json")});
    QCOMPARE(QJsonDocument::fromJson(idn.Json()).object().value("unicode_name").toString(),
             QString::fromUtf8("bücher.example"));
    // Typed in Unicode: the line names both forms.
    const TWhoIsSummary typed = TSummaryReader::Read(TQueryText::Parse(QString::fromUtf8("bücher.example")),
                                                     {Hop("https://rdap.example/domain/xn--bcher-kva.example",
                                                          "../rdap/domain.json")});
    // Typing the name in Unicode puts that form first in the line, with the ASCII form in brackets
    // behind it.
    QCOMPARE(typed.Lines(QLocale::c(), QDate(2026, 12, 14)).first().Line(),
             QString::fromUtf8("Domain: bücher.example (xn--bcher-kva.example), registered"));
}

// Legal notices and prose mention dates and registrars; none of it is a field.
void tst_summary::noInventedFieldsFromProse()
{
    // The hop is built by hand: the server is one no other test uses, and the reply has only
    // sentences that contain words such as registrar, status and expiration date.
    TWhoIsHop hop;
    hop.Server = "whois.unknown.example";
    hop.Reply = "The expiration date displayed in this record is the date the registrar's\n"
                "sponsorship of the domain name registration in the registry is currently set to expire.\n"
                "For more information on Whois status codes, please visit https://icann.org/epp\n";
    const TWhoIsSummary s = TSummaryReader::Read(TQueryText::Parse("example.com"), {hop});
    // "unknown" is the right answer for a reply without any field: nothing shows that the name
    // exists, and nothing shows that it is free.
    QCOMPARE(Fields(s), "answer=unknown");
}

// A reply of one huge line, or of endless values, makes a summary of a few
// short lines: the page lays out its summary whole, so an unbounded value
// would freeze the window.
void tst_summary::hugeValuesAndListsBounded_data()
{
    QTest::addColumn<QByteArray>("reply");
    // The field's enum value is carried as an int and cast back in the test.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("values");
    // 1 << 20 is 1,048,576 bytes without a line break, far beyond what the bound lets through.
    const QByteArray huge(1 << 20, 'x');
    // A cut value is MaxValueLength characters long and ends in an ellipsis, which comes on top of
    // the bound.
    const QString cut = QString(TSummaryReading::MaxValueLength, u'x') + QChar(0x2026);
    QTest::newRow("one huge registrar line") << "Domain Name: EXAMPLE.COM\r\nRegistrar: " + huge + "\r\n"
                                             << int(F::Registrar) << cut << 1;
    // The holder's organisation is a second field with the same bound, so the limit cannot sit in
    // the registrar's reading alone.
    QTest::newRow("one huge organisation line") << "Domain Name: EXAMPLE.COM\r\nRegistrant Organization: " + huge
                                                       + "\r\n"
                                                << int(F::Organization) << cut << 1;
    // Control characters are marked first: the marks count towards the bound.
    QTest::newRow("huge line of control characters")
        << "Domain Name: EXAMPLE.COM\r\nRegistrar: " + QByteArray(100000, '\x07') + "\r\n" << int(F::Registrar)
        << QString(TSummaryReading::MaxValueLength, QChar(0x2407)) + QChar(0x2026) << 1;
    // An emoji (two UTF-16 units) across the bound is not split.
    QTest::newRow("surrogate pair at the bound")
        << "Domain Name: EXAMPLE.COM\r\nRegistrar: " + QByteArray(TSummaryReading::MaxValueLength - 1, 'x')
               + "\xF0\x9F\x98\x80tail\r\n"
        << int(F::Registrar) << QString(TSummaryReading::MaxValueLength - 1, u'x') + QChar(0x2026) << 1;
    QByteArray servers = "Domain Name: EXAMPLE.COM\r\n";
    // Here the values are short and their number is the problem: 20,000 different names, so
    // dropping duplicates would not shorten the list.
    for (int i = 0; i < 20000; ++i)
        servers += "Name Server: ns" + QByteArray::number(i) + ".example.net\r\n";
    // The list is cut at the end: ns0 stays first and MaxValues names remain.
    QTest::newRow("endless name servers") << servers << int(F::NameServers) << "ns0.example.net"
                                          << TSummaryReading::MaxValues;
}

void tst_summary::hugeValuesAndListsBounded()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, field);
    QFETCH(QString, first);
    QFETCH(int, values);
    TWhoIsHop hop;
    hop.Server = "whois.verisign-grs.com";
    hop.Reply = reply;
    const TWhoIsSummary s = TSummaryReader::Read(TQueryText::Parse("example.com"), {hop});
    // Compares the whole cut value, so both the place of the cut and the ellipsis are checked.
    QCOMPARE(s.Field(F(field)).First(), first);
    QCOMPARE(s.Field(F(field)).Values.size(), values);
    // The limit depends on the two bounds and not on the size of the reply: MaxValues values of
    // full length, two more characters for each, and 100 for label and other words.
    const int longest = TSummaryReading::MaxValues * (TSummaryReading::MaxValueLength + 2) + 100;
    for (const TWhoIsSummary::TLine &line : s.Lines(QLocale::c(), QDate(2026, 12, 14))) {
        QVERIFY2(line.Line().size() <= longest, qPrintable(line.Label));
        // Tooltips carry values too, so they have the same limit. A failure prints only the label,
        // since the text itself might be the huge one.
        QVERIFY2(line.Tooltip.size() <= longest, qPrintable(line.Label));
    }
}

QTEST_GUILESS_MAIN(tst_summary)
#include "tst_summary.moc"
