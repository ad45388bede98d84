// A 3-hop WHOIS query (IANA, the registry, the registrar) through the hop
// chain, against 3 single Execute calls to the same loopback servers, timed
// in turn within each iteration. After the run the ratio of the two is
// printed; what the chain adds is choosing, parsing referrals and bookkeeping.

#include "query/WhoIsChain.h"
#include "components/PXWhoIs.h"
#include "platform/cancel.h"
#include "tests/loopbackserver.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using TClock = std::chrono::steady_clock;

const char *const Hosts[] = {"whois.iana.org", "whois.verisign-grs.com", "whois.registrar.example"};

QByteArray Filler()
{
    QByteArray lines;
    for (int i = 0; i < 40; ++i)
        lines += "   Notice line " + QByteArray::number(i) + ": " + QByteArray(60, 'x') + "\r\n";
    return lines;
}

const QByteArray Replies[] = {
    "% IANA WHOIS server\n\nrefer:        whois.verisign-grs.com\n\ndomain:       COM\n" + Filler(),
    "   Domain Name: EXAMPLE.COM\r\n   Registrar WHOIS Server: whois.registrar.example\r\n" + Filler(),
    "Domain Name: example.com\r\nRegistrant Organization: Example Inc.\r\n" + Filler(),
};

double ChainSeconds = 0;
double ExecuteSeconds = 0;

double SecondsOf(const std::function<void()> &work)
{
    const auto start = TClock::now();
    work();
    return std::chrono::duration<double>(TClock::now() - start).count();
}

void BM_ChainAgainstExecutes(benchmark::State &state)
{
    std::array<std::unique_ptr<TLoopbackServer>, 3> servers;
    QHash<QString, TWhoIsChain::TEndpoint> map;
    for (int i = 0; i < 3; ++i) {
        servers[size_t(i)] = std::make_unique<TLoopbackServer>(ReplyScript(Replies[i]));
        map.insert(QString::fromLatin1(Hosts[i]), {servers[size_t(i)]->AddressText(), servers[size_t(i)]->Port()});
    }
    TWhoIsChain chain;
    chain.SetAddressMap(map);
    TCancelToken stop;
    TPXWhoIs single;
    single.SetAutoSelectServer(false);
    single.SetDomain(QStringLiteral("example.com"));

    double chainSeconds = 0;
    double executeSeconds = 0;
    for (auto _ : state) {
        // Forgetting makes every query start at IANA, as the first one under
        // a TLD outside the built-in records does.
        TWhoIsChain::ForgetTldServers();
        chainSeconds += SecondsOf([&] {
            const QList<TWhoIsHop> hops = chain.Run(QStringLiteral("example.invalid"), stop, TClock::time_point::max());
            if (hops.size() != 3)
                state.SkipWithError("the chain did not take 3 hops");
        });
        executeSeconds += SecondsOf([&] {
            for (const auto &server : servers) {
                single.SetAddress(server->AddressText());
                single.SetPort(server->Port());
                benchmark::DoNotOptimize(single.Execute().constData());
            }
        });
    }
    state.counters["chain_us"] = benchmark::Counter(chainSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["executes_us"] = benchmark::Counter(executeSeconds * 1e6, benchmark::Counter::kAvgIterations);
    ChainSeconds += chainSeconds;
    ExecuteSeconds += executeSeconds;
}

BENCHMARK(BM_ChainAgainstExecutes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (ExecuteSeconds > 0)
        std::printf("3-hop query through the chain / 3 single Execute calls = %.2f\n", ChainSeconds / ExecuteSeconds);
    benchmark::Shutdown();
    return 0;
}
