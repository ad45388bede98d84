// A loopback WHOIS server for timing whole processes against it: it answers
// every connection with a .de record, as whois.denic.de writes it, prints its
// port and runs until it is sent SIGINT or SIGTERM.
#include "tests/loopbackserver.h"

#include <csignal>
#include <cstdio>

int main()
{
    TLoopbackServer server(ReplyScript("% Restricted rights.\n%\n% Terms and Conditions of Use\n\n"
                                       "Domain: example.de\nNserver: ns1.example.net\nNserver: ns2.example.net\n"
                                       "Status: connect\nChanged: 2021-03-24T10:53:59+01:00\n"));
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
