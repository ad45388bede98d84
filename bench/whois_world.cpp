// A loopback WHOIS server for timing whole processes against it: it answers
// every connection with a .de record, as whois.denic.de writes it (after the
// milliseconds its one argument gives, 0 by default), prints its port and
// runs until it is sent SIGINT or SIGTERM.
//   whois_world [DELAY_MS]
#include "tests/loopbackserver.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    const int delay = argc > 1 ? std::atoi(argv[1]) : 0;
    TServerScript script = ReplyScript("% Restricted rights.\n%\n% Terms and Conditions of Use\n\n"
                                       "Domain: example.de\nNserver: ns1.example.net\nNserver: ns2.example.net\n"
                                       "Status: connect\nChanged: 2021-03-24T10:53:59+01:00\n");
    if (delay > 0)
        script.insert(script.begin() + 1, TServerStep::Wait(delay));
    TLoopbackServer server(script);
    if (!server.IsListening())
        return 1;
    std::printf("%d\n", server.Port());
    std::fflush(stdout);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
