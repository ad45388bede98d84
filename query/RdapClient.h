#pragma once

#include "query/RdapTransport.h"
#include "query/WhoIsHop.h"
#include "platform/resolver.h"

#include <QHash>
#include <QUrl>

#include <chrono>
#include <memory>

class TCancelToken;

// The HTTPS side of an RDAP query: one blocking GET, run on the calling thread
// with a local event loop, so that a query's worker can ask an RDAP server the
// way it asks a port-43 server. Only HTTPS is spoken, and certificates are
// always verified against the system's store; redirects are followed to HTTPS
// addresses only, at most MaxRedirects times. The query's deadline, the reply
// cap and Stop end the exchange as they end a port-43 one.
//
// The exchanges themselves go through the RDAP transport module, loaded on the
// first request; without it every request fails, saying so. The transport
// belongs to the thread of the client's first request: create, use and
// destroy a client on one thread.
class TRdapClient
{
public:
    using TClock = std::chrono::steady_clock;

    static constexpr qint64 DefaultMaxBodySize = 4 * 1024 * 1024;
    static constexpr int MaxRedirects = 3;

    TRdapClient();
    ~TRdapClient();
    TRdapClient(const TRdapClient &) = delete;
    TRdapClient &operator=(const TRdapClient &) = delete;

    // For tests: certificate authorities (PEM) trusted besides the system's,
    // and plain http:// to a loopback address (127.0.0.1, ::1).
    void SetExtraCaCertificates(const QByteArray &Pem);
    void SetAllowLoopbackHttp(bool Allow) { FAllowLoopbackHttp = Allow; }
    void SetMaxBodySize(qint64 Size) { FMaxBodySize = Size; }
    // For tests: the transport every request goes through, in place of the
    // module's.
    void SetTransport(std::unique_ptr<TRdapTransport> Transport) { FTransport = std::move(Transport); }

    // Requests to Host (any case) use what this lookup of it found, the
    // addresses a referral check saw, instead of looking the name up again:
    // a second answer could name another address than the one checked. A
    // lookup that failed, was stopped or ran late ends the request as it would
    // have ended it itself.
    void Pin(const QString &Host, const TResolver::TResult &Resolved);

    // Asks Url and returns the hop: Protocol "RDAP", Server the URL that
    // answered, Json the body as received, Reply the body rendered as text
    // (UTF-8), End how it ended and Error why, in words for the user.
    // Deadline TClock::time_point::max() means none.
    TWhoIsHop Fetch(const QUrl &Url, TCancelToken &Stop, TClock::time_point Deadline);

    // The same exchange without the rendering: Reply stays empty.
    TWhoIsHop Get(const QUrl &Url, TCancelToken &Stop, TClock::time_point Deadline);

private:
    using TExchange = TRdapTransport::TExchange;

    TExchange Exchange(const QUrl &Url, TCancelToken &Stop, TClock::time_point Deadline);
    bool Allowed(const QUrl &Url) const;
    bool RedirectAllowed(const QUrl &From, const QUrl &To) const;

    std::unique_ptr<TRdapTransport> FTransport;
    QString FTransportError; // why there is none, once a request found so
    QByteArray FExtraCa;
    bool FAllowLoopbackHttp = false;
    qint64 FMaxBodySize = DefaultMaxBodySize;
    QHash<QString, TResolver::TResult> FPinned; // by host name in lower case
};
