// A small loopback WHOIS world for timing whole processes against it: the
// .com registry (naming the registrar's server for google.com), that
// registrar, the .eu registry and the .de registry, each on a port of its
// own, each answering every connection after the milliseconds its one
// argument gives (0 by default), the way the real servers write. It prints
// one line of "host=port" pairs separated by commas, as
// QUILLON_BENCH_SERVERS takes them, and runs until it is sent SIGINT or
// SIGTERM.
//   whois_world [DELAY_MS]
#include "tests/loopbackserver.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TWorldServer
{
    const char *Host;
    const char *Reply;
};

const TWorldServer World[] = {
    {"whois.verisign-grs.com",
     "   Domain Name: GOOGLE.COM\r\n   Registry Domain ID: 2138514_DOMAIN_COM-VRSN\r\n"
     "   Registrar WHOIS Server: whois.markmonitor.com\r\n   Registrar URL: http://www.markmonitor.com\r\n"
     "   Updated Date: 2019-09-09T15:39:04Z\r\n   Creation Date: 1997-09-15T04:00:00Z\r\n"
     "   Name Server: NS1.GOOGLE.COM\r\n   Name Server: NS2.GOOGLE.COM\r\n   DNSSEC: unsigned\r\n"
     ">>> Last update of whois database: 2026-12-19T01:00:00Z <<<\r\n\r\n"
     "NOTICE: The expiration date displayed in this record is the date the\r\n"
     "registrar's sponsorship of the domain name registration in the registry is\r\n"
     "currently set to expire.\r\n"},
    {"whois.markmonitor.com",
     "Domain Name: google.com\nRegistry Domain ID: 2138514_DOMAIN_COM-VRSN\n"
     "Registrar WHOIS Server: whois.markmonitor.com\nRegistrar URL: http://www.markmonitor.com\n"
     "Updated Date: 2019-09-09T15:39:04+0000\nCreation Date: 1997-09-15T07:00:00+0000\n"
     "Registrant Organization: Example Inc.\nRegistrant State/Province: CA\nRegistrant Country: US\n"
     "Name Server: ns1.google.com\nName Server: ns2.google.com\nDNSSEC: unsigned\n"},
    {"whois.eu",
     "% The WHOIS service offered by the .eu registry is provided for information\n"
     "% purposes only.\n\nDomain: europa.eu\nScript: LATIN\n\nRegistrant:\n        NOT DISCLOSED!\n\n"
     "Technical:\n        Organisation: Example Directorate-General\n\n"
     "Name servers:\n        ns1.europa.eu\n        ns2.europa.eu\n"},
    {"whois.denic.de",
     "% Restricted rights.\n%\n% Terms and Conditions of Use\n\n"
     "Domain: example.de\nNserver: ns1.example.net\nNserver: ns2.example.net\n"
     "Status: connect\nChanged: 2021-03-24T10:53:59+01:00\n"},
};

TServerScript Script(const char *reply, int delay)
{
    TServerScript script = ReplyScript(reply);
    if (delay > 0)
        script.insert(script.begin() + 1, TServerStep::Wait(delay));
    return script;
}

sigset_t StopSignals()
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    return stop;
}

} // namespace

int main(int argc, char *argv[])
{
    const int delay = argc > 1 ? std::atoi(argv[1]) : 0;
    // Blocked before the servers' threads start, so that they inherit the
    // mask and the stop signal reaches the wait below alone.
    const sigset_t stop = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::vector<std::unique_ptr<TLoopbackServer>> servers;
    std::string pairs;
    for (const TWorldServer &each : World) {
        servers.push_back(std::make_unique<TLoopbackServer>(Script(each.Reply, delay)));
        if (!servers.back()->IsListening())
            return 1;
        if (!pairs.empty())
            pairs += ',';
        pairs += std::string(each.Host) + '=' + std::to_string(servers.back()->Port());
    }
    std::printf("%s\n", pairs.c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
