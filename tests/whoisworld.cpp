/*
 * Plays the WHOIS servers of the world on loopback ports, so that a chain of queries can be tested
 * without a network. The responder functions build a reply from the first line of the request, and
 * Answering wraps one into a script for a loopback server. TServers owns the servers by host name
 * and hands out their endpoints through Map, which has to be called after the last Add or Refuse,
 * as it copies the ports. AddTheInternet fills in a standard set, whose answers refer from one
 * host to the next.
 */
#include "whoisworld.h"

// Needs an LF in the input: without one, indexOf gives -1 and left(-1) is empty. Trimming takes
// off the CR before it.
QByteArray FirstLine(const QByteArray &received)
{
    return received.left(received.indexOf('\n')).trimmed();
}

QByteArray IanaAnswer(const QByteArray &received)
{
    static const std::map<QByteArray, QByteArray> registries{
        {"com", "whois.verisign-grs.com"}, {"net", "whois.verisign-grs.com"}, {"org", "whois.publicinterestregistry.org"},
        {"io", "whois.nic.io"},            {"xn--p1ai", "whois.tcinet.ru"},   {"de", "whois.denic.de"},
        {"deep", "one.example"},
    };
    const QByteArray request = FirstLine(received);
    const bool address = request.contains(':') || request.toUpper().startsWith("AS")
        || QByteArray(request).replace('.', "").toLongLong() > 0;
    // Without a dot lastIndexOf gives -1, so mid(0) takes the whole request and a bare "com" is
    // looked up too.
    const QByteArray tld = request.mid(request.lastIndexOf('.') + 1).toLower();
    const auto found = registries.find(tld);
    const QByteArray refer = address ? QByteArray("whois.arin.net")
                                     : found != registries.end() ? found->second : QByteArray();
    QByteArray answer = "% IANA WHOIS server\n% for more information on IANA, visit http://www.iana.org\n\n";
    // The names under "test" and "example" go on to get a domain record without a referral
    // instead.
    if (!address && found == registries.end() && request.contains('.') && tld != "test" && tld != "example")
        return answer + "% This query returned 0 objects.\n";
    // The blanks and CR after the host are deliberate: a reader has to trim them before using it
    // as a name.
    if (!refer.isEmpty())
        answer += "refer:        " + refer + "  \r\n\n";
    answer += address ? "inetnum:      192.0.0.0 - 192.255.255.255\n" : "domain:       " + tld.toUpper() + "\n";
    if (!refer.isEmpty() && !address)
        answer += "\nwhois:        " + refer + "\n";
    return answer + "\nsource:       IANA\n";
}

// Verisign's registries are asked with "domain NAME".
QByteArray VerisignAnswer(const QByteArray &received)
{
    QByteArray name = FirstLine(received).toUpper();
    if (name.startsWith("DOMAIN "))
        name = name.mid(7);
    // Names starting with BACK. are referred to the registry itself, in other letter case and with
    // a blank and CR behind it, so a chain must compare host names loosely to notice the loop.
    const QByteArray registrar = name.startsWith("BACK.") ? "Whois.Verisign-GRS.com \r" : "whois.registrar.example";
    return "   Domain Name: " + name + "\r\n   Registrar WHOIS Server: " + registrar
        + "\r\n   Name Server: NS1.EXAMPLE.NET\r\n\r\nNOTICE: The expiration date displayed in this record\r\n";
}

// ARIN is asked "n + ADDRESS" and "a NUMBER".
QByteArray ArinAnswer(const QByteArray &received)
{
    const QByteArray request = FirstLine(received);
    // The three referrals differ in form: another scheme with a port, an upper-case scheme with
    // port and slash, and a plain one.
    if (request.startsWith("a "))
        return "ASNumber:       64496\nReferralServer: rwhois://rwhois.example.net:4321\n";
    if (request.contains(':'))
        return "NetRange:       2001:: - 2001:0DFF::\nReferralServer: WHOIS://whois.apnic.net:4343/\n";
    return "NetRange:       192.0.2.0 - 192.0.2.255\nReferralServer:  whois://whois.ripe.net\r\n";
}

TServerScript Answering(std::function<QByteArray(const QByteArray &)> responder)
{
    return {TServerStep::Read(), TServerStep::Answer(std::move(responder)), TServerStep::Finish()};
}

void TServers::Add(const QString &host, const TServerScript &script)
{
    // Adding a host again destroys its earlier server.
    FServers[host] = std::make_unique<TLoopbackServer>(script);
}

void TServers::Add(const QString &host, const QByteArray &reply)
{
    Add(host, ReplyScript(reply));
}

void TServers::Refuse(const QString &host)
{
    FRefused[host] = std::make_unique<TRefusedPort>();
}

QHash<QString, TWhoIsChain::TEndpoint> TServers::Map() const
{
    QHash<QString, TWhoIsChain::TEndpoint> map;
    for (const auto &[host, server] : FServers)
        map.insert(host, {server->AddressText(), server->Port()});
    // Refused hosts come second, so a host in both maps ends up refused.
    for (const auto &[host, port] : FRefused)
        map.insert(host, {QStringLiteral("127.0.0.1"), port->Port()});
    return map;
}

void AddTheInternet(TServers &servers)
{
    servers.Add("whois.iana.org", Answering(IanaAnswer));
    servers.Add("whois.verisign-grs.com", Answering(VerisignAnswer));
    // The registrar names itself as the WHOIS server, a referral that leads nowhere new.
    servers.Add("whois.registrar.example",
                "Domain Name: example.com\r\nRegistrar WHOIS Server: whois.registrar.example\r\n"
                "Registrant Organization: Example Inc.\r\n");
    servers.Add("whois.publicinterestregistry.org",
                "Domain Name: example.org\r\nRegistrar WHOIS Server: https://whois.registrar.example/\r\n");
    servers.Add("whois.denic.de", "Domain: example.de\nStatus: connect\n");
    servers.Add("whois.centralnic.com", "Domain Name: EXAMPLE.UK.COM\r\n");
    servers.Add("whois.nic.io", "Domain Name: example.io\n");
    servers.Add("whois.tcinet.ru", "domain:        XN--E1AFMKFD.XN--P1AI\n");
    servers.Add("whois.jprs.jp", "Domain Information:\n[Domain Name]                   EXAMPLE.JP\n");
    servers.Add("whois.punktum.dk", "Domain: example.dk\n");
    servers.Add("whois.tonic.to", "Domain: example.to\n");
    servers.Add("whois.arin.net", Answering(ArinAnswer));
    servers.Add("whois.ripe.net", "inetnum:        192.0.2.0 - 192.0.2.255\n");
    servers.Add("whois.apnic.net", "inet6num:       2001:db8::/32\n");
}

// Keeps hop order and repeats, so a test can compare the whole path.
QStringList ServersOf(const QList<TWhoIsHop> &hops)
{
    QStringList servers;
    for (const TWhoIsHop &hop : hops)
        servers << hop.Server;
    return servers;
}

