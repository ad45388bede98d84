// The first query of a name, in a loopback WHOIS world where every server
// answers after 40 ms: Quillon's query (the hop chain alone, the process's
// memory of IANA's answers forgotten before each run) against the Debian
// whois client asking the same servers, one process per server it asks, in
// the same run. After the run the ratio of the two is printed per name.
//
// google.com: the Debian client asks the .com registry and the registrar
// the registry names; europa.eu: the .eu registry. The client is pointed at
// each loopback server with -h and -p.

#include "query/WhoIsChain.h"
#include "platform/cancel.h"
#include "tests/loopbackserver.h"
#include "tests/whoisworld.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern char **environ;

namespace {

using TClock = std::chrono::steady_clock;
constexpr int AnswerDelayMs = 40;
const char *const DebianClient = "/usr/bin/whois";

TServerScript Delayed(std::function<QByteArray(const QByteArray &)> responder)
{
    return {TServerStep::Read(), TServerStep::Wait(AnswerDelayMs), TServerStep::Answer(std::move(responder)),
            TServerStep::Finish()};
}

QByteArray Fixed(const QByteArray &reply, const QByteArray &)
{
    return reply;
}

// The servers both clients reach, each answering after the delay.
struct TWorld
{
    std::map<QString, std::unique_ptr<TLoopbackServer>> Servers;

    TWorld()
    {
        Add("whois.iana.org", IanaAnswer);
        Add("whois.verisign-grs.com", VerisignAnswer);
        Add("whois.registrar.example", [](const QByteArray &r) {
            return Fixed("Domain Name: google.com\r\nRegistrar WHOIS Server: whois.registrar.example\r\n"
                         "Registrant Organization: Example Inc.\r\n",
                         r);
        });
        Add("whois.eu", [](const QByteArray &r) {
            return Fixed("Domain: europa.eu\nScript: LATIN\n\nRegistrant:\n        NOT DISCLOSED!\n", r);
        });
    }

    void Add(const char *host, std::function<QByteArray(const QByteArray &)> responder)
    {
        Servers[QString::fromLatin1(host)] = std::make_unique<TLoopbackServer>(Delayed(std::move(responder)));
    }

    QHash<QString, TWhoIsChain::TEndpoint> Map() const
    {
        QHash<QString, TWhoIsChain::TEndpoint> map;
        for (const auto &[host, server] : Servers)
            map.insert(host, {server->AddressText(), server->Port()});
        return map;
    }
};

// One run of the Debian client against one loopback server; false if it
// could not be started or failed.
bool RunDebianClient(const TLoopbackServer &server, const std::string &query)
{
    const std::string port = std::to_string(server.Port());
    const std::string host = server.AddressText().toStdString();
    std::vector<char *> argv{const_cast<char *>(DebianClient), const_cast<char *>("-h"),
                             const_cast<char *>(host.c_str()),  const_cast<char *>("-p"),
                             const_cast<char *>(port.c_str()),  const_cast<char *>(query.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, DebianClient, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct TCase
{
    const char *Name;
    int QuillonHops;
    std::vector<const char *> DebianServers; // the servers the Debian client asks, in turn
};

const TCase Cases[] = {
    {"google.com", 2, {"whois.verisign-grs.com", "whois.registrar.example"}},
    {"europa.eu", 1, {"whois.eu"}},
};

std::map<std::string, std::pair<double, double>> Totals; // name: Quillon, Debian seconds

void BM_FirstQuery(benchmark::State &state)
{
    const TCase &test = Cases[state.range(0)];
    state.SetLabel(test.Name);
    if (access(DebianClient, X_OK) != 0) {
        state.SkipWithError("the Debian whois client is not installed (tools/build.sh installs it)");
        return;
    }
    TWorld world;
    TWhoIsChain chain;
    chain.SetAddressMap(world.Map());
    chain.SetRdapFallback(false);
    TCancelToken stop;
    double quillon = 0;
    double debian = 0;
    for (auto _ : state) {
        TWhoIsChain::ForgetTldServers();
        auto start = TClock::now();
        const QList<TWhoIsHop> hops = chain.Run(QString::fromLatin1(test.Name), stop, TClock::time_point::max());
        quillon += std::chrono::duration<double>(TClock::now() - start).count();
        if (hops.size() != test.QuillonHops || hops.last().End != TWhoIsHop::heDone)
            state.SkipWithError("Quillon's query did not take the expected hops");

        start = TClock::now();
        for (const char *host : test.DebianServers)
            if (!RunDebianClient(*world.Servers.at(QString::fromLatin1(host)), test.Name))
                state.SkipWithError("the Debian client failed");
        debian += std::chrono::duration<double>(TClock::now() - start).count();
    }
    state.counters["quillon_ms"] = benchmark::Counter(quillon * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["debian_ms"] = benchmark::Counter(debian * 1e3, benchmark::Counter::kAvgIterations);
    Totals[test.Name].first += quillon;
    Totals[test.Name].second += debian;
}

BENCHMARK(BM_FirstQuery)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto &[name, seconds] : Totals)
        if (seconds.second > 0)
            std::printf("first query of %s, Quillon's query / Debian whois client = %.2f\n", name.c_str(),
                        seconds.first / seconds.second);
    benchmark::Shutdown();
    return 0;
}
