// Summarising a query's replies: a gTLD registry record followed by its
// registrar's, grown with the notices and remarks real replies carry to
// 64 KiB (goal: 1 ms) and 4 MiB (goal: 50 ms), and an RPSL answer of many
// objects of 4 MiB. The page summarises after the memo has its text.
#include "query/Summary.h"

#include <benchmark/benchmark.h>

namespace {

// Starts both replies of the domain case, so the registrar's record repeats the registry's fields
// and values.
const QByteArray Registry =
    "   Domain Name: EXAMPLE.COM\r\n   Registry Domain ID: 2336799_DOMAIN_COM-VRSN\r\n"
    "   Registrar WHOIS Server: whois.registrar.example\r\n   Registrar URL: http://www.registrar.example\r\n"
    "   Updated Date: 2024-08-14T07:01:34Z\r\n   Creation Date: 1995-08-14T04:00:00Z\r\n"
    "   Registry Expiry Date: 2028-08-13T04:00:00Z\r\n   Registrar: Example Registrar, Inc.\r\n"
    "   Registrar IANA ID: 376\r\n   Registrar Abuse Contact Email: abuse@registrar.example\r\n"
    "   Domain Status: clientTransferProhibited https://icann.org/epp#clientTransferProhibited\r\n"
    "   Name Server: A.IANA-SERVERS.NET\r\n   Name Server: B.IANA-SERVERS.NET\r\n   DNSSEC: signedDelegation\r\n";

const QByteArray Notice =
    "NOTICE: The expiration date displayed in this record is the date the registrar's sponsorship of\r\n"
    "the domain name registration in the registry is currently set to expire. This date does not\r\n"
    "necessarily reflect the expiration date of the domain name registrant's agreement with the\r\n"
    "sponsoring registrar.  Users may consult the sponsoring registrar's Whois database to view the\r\n"
    "Remark: sponsoring registrar's reported date of expiration for this registration.\r\n\r\n";

// The blank line at the end keeps repeated copies apart as separate objects.
const QByteArray RpslObject =
    "inetnum:        193.0.0.0 - 193.0.7.255\nnetname:        RIPE-NCC\ndescr:          RIPE Network Coordination Centre\n"
    "org:            ORG-RIEN1-RIPE\ncountry:        NL\nadmin-c:        BRD-RIPE\nstatus:         ASSIGNED PA\n"
    "mnt-by:         RIPE-NCC-MNT\ncreated:        2003-03-17T12:15:57Z\nlast-modified:  2017-12-04T14:42:31Z\n"
    "source:         RIPE # Filtered\n\n";

// Appends only whole fillers, so no record is cut and the result may fall short of Size: a start
// of 10 bytes, a filler of 4 and a Size of 20 give 18. A Start already longer than Size comes back
// unchanged. Filler must not be empty, or the loop would not end.
QByteArray Grown(const QByteArray &Start, const QByteArray &Filler, qsizetype Size)
{
    QByteArray reply = Start;
    while (reply.size() + Filler.size() <= Size)
        reply += Filler;
    return reply;
}

// The callers parse the query and build the replies beforehand, so the timed loop holds only the
// reading and the release of each summary.
void Summarise(benchmark::State &state, const TQueryText &Query, const QList<TWhoIsHop> &Hops)
{
    qint64 bytes = 0;
    for (const TWhoIsHop &hop : Hops)
        bytes += hop.Reply.size();
    for (auto _ : state) {
        TWhoIsSummary summary = TSummaryReader::Read(Query, Hops);
        benchmark::DoNotOptimize(summary);
    }
    // Throughput counts the reply bytes of all hops once per iteration.
    state.SetBytesProcessed(state.iterations() * bytes);
}

QList<TWhoIsHop> DomainHops(qsizetype Size)
{
    TWhoIsHop registry, registrar;
    registry.Server = QStringLiteral("whois.verisign-grs.com");
    registry.Reply = Grown(Registry, Notice, Size / 2);
    registrar.Server = QStringLiteral("whois.registrar.example");
    // Takes what the registry's reply left over rather than a plain half, so the two together miss
    // Size by less than one notice.
    registrar.Reply = Grown(Registry, Notice, Size - registry.Reply.size());
    return {registry, registrar};
}

void BM_SummaryDomain(benchmark::State &state)
{
    Summarise(state, TQueryText::Parse(QStringLiteral("example.com")), DomainHops(state.range(0)));
}

void BM_SummaryRpsl(benchmark::State &state)
{
    // A single hop with no start text: the reply is nothing but whole objects, and the address
    // asked about lies in the range of each.
    TWhoIsHop hop;
    hop.Server = QStringLiteral("whois.ripe.net");
    hop.Reply = Grown(QByteArray(), RpslObject, state.range(0));
    Summarise(state, TQueryText::Parse(QStringLiteral("193.0.0.1")), {hop});
}

} // namespace

// The arguments are the total reply bytes per query, 65536 and 4194304, which reach the benchmark
// as state.range(0).
BENCHMARK(BM_SummaryDomain)->Arg(64 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryRpsl)->Arg(64 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
