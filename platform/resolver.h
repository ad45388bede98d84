#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

struct addrinfo;

// A host name lookup that a stop or a deadline can end. The system resolver
// cannot be interrupted, so it runs on a thread of its own that nobody waits
// for: a lookup given up on (or still going when the program ends) runs out
// unobserved and frees what it holds itself.
class TResolver
{
public:
    using TClock = std::chrono::steady_clock;

    struct TResult
    {
        enum TEnd { reDone, reFailed, reStopped, reDeadline };
        TEnd End = reFailed;
        QStringList Addresses; // numeric, in the resolver's order
        QString Error;         // reFailed: why, in words for the user
    };

    // The addresses of Host (a numeric address is its own), waiting at most
    // TimeoutMs (0: no limit) and not past Deadline; a read on StopFd (-1:
    // none) ends the wait.
    static TResult Resolve(const QString &Host, int TimeoutMs, int StopFd, TClock::time_point Deadline);

    // The system's getaddrinfo, or for tests a stand-in (one that never
    // returns, say) for every name looked up here and by the sockets.
    using TLookupFunction = int (*)(const char *Name, const char *Service, const addrinfo *Hints, addrinfo **Result);
    static TLookupFunction LookupFunction();
    static void SetLookupFunction(TLookupFunction Function); // null: getaddrinfo again
};
