#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>

// The HTTPS exchange under the RDAP client: one GET, no redirects followed.
// It lives in a module of its own (quillon-rdap), loaded on the first RDAP
// request, so that the program does not load the network and TLS libraries
// at start for a fallback most queries never reach. Only Qt Core types
// cross between the program and the module, and the module checks that it
// was built for this interface before it hands out a transport.
class TRdapTransport
{
public:
    using TClock = std::chrono::steady_clock;

    // Raised whenever the exchange or the transport's calls change.
    static constexpr int InterfaceVersion = 2;

    // The module's one entry point, a TFactory: null unless it is given the
    // module's own InterfaceVersion.
    static constexpr const char EntryPoint[] = "QuillonRdapTransport";
    using TFactory = TRdapTransport *(*)(int Version);

    // What one GET brought.
    struct TExchange
    {
        enum TOutcome { exAnswer, exStopped, exDeadline, exCut, exNetworkError };

        TOutcome Outcome = exAnswer;
        int Status = 0; // the HTTP status; 0 when no answer came
        QString Reason;
        QUrl Location;
        QByteArray RetryAfter;
        QByteArray Body;
        bool TlsFailure = false; // the handshake failed or the peer was not trusted
        QString ErrorText;
        QStringList TlsErrors;
    };

    virtual ~TRdapTransport() = default;

    // Certificate authorities (PEM) trusted besides the system's.
    virtual void SetExtraCaCertificates(const QByteArray &Pem) = 0;

    // Asks Url with "Accept: application/rdap+json", connecting to Address
    // (numeric: what the URL's host resolved to). A read on StopFd, the
    // deadline, a body over MaxBody bytes and a header section past its
    // bound end the request at once. Runs a local event loop on the calling
    // thread: a transport belongs to the thread of its first request.
    virtual TExchange Get(const QUrl &Url, const QString &Address, int StopFd, TClock::time_point Deadline,
                          qint64 MaxBody) = 0;

    // A transport from the program's module, or null with Error saying why
    // (the module is missing, or was built for another interface). A module,
    // once loaded, stays loaded.
    static std::unique_ptr<TRdapTransport> Create(QString *Error);
    static std::unique_ptr<TRdapTransport> CreateFrom(const QString &ModulePath, QString *Error);
    static QString ModulePath();
};
