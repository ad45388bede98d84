#pragma once

// A loopback HTTP(S) server with canned RDAP answers, for tests and
// benchmarks. It runs on a thread of its own with its own event loop and
// answers each request by its path: a status, headers and a body, or
// silence (the connection is held open until the client goes away).
// With TLS it presents the test certificate for 127.0.0.1 issued by the test
// CA (tests/rdap/tls); TestCa() gives that CA (PEM) to trust.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSemaphore>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <atomic>

struct TRdapRoute
{
    int Status = 200;
    QByteArray Body;
    QList<QPair<QByteArray, QByteArray>> Headers;
    bool Silent = false; // read the request, never answer
    // A streamed answer: Head as it stands (status line included), then
    // Piece again and again up to Total bytes in all (-1: until the client
    // goes), sent as the connection drains, so that the server holds no more
    // than a few pieces however long the answer is.
    bool Streamed = false;
    QByteArray Piece;
    qint64 Total = 0;

    static TRdapRoute Json(const QByteArray &Body) { return {200, Body, {}, false}; }
    static TRdapRoute Error(int Status, QList<QPair<QByteArray, QByteArray>> Headers = {})
    {
        return {Status, QByteArrayLiteral("{\"errorCode\":") + QByteArray::number(Status) + '}', Headers, false};
    }
    static TRdapRoute Redirect(int Status, const QByteArray &Location)
    {
        return {Status, {}, {{"Location", Location}}, false};
    }
    static TRdapRoute Silence() { return {0, {}, {}, true}; }
    static TRdapRoute Stream(const QByteArray &Head, const QByteArray &Piece, qint64 Total)
    {
        return {0, Head, {}, false, true, Piece, Total};
    }
};

class TRdapServer : public QThread
{
public:
    enum TScheme { Https, Http };

    explicit TRdapServer(TScheme Scheme = Https);
    ~TRdapServer() override;

    static QByteArray TestCa(); // PEM
    static QByteArray TestFile(const QString &Name); // a file of tests/rdap

    void Route(const QString &Path, const TRdapRoute &Route);
    int Port() const { return FPort; }
    QUrl Url(const QString &Path) const; // https://127.0.0.1:PORT/Path
    QString Base() const { return Url(QStringLiteral("/")).toString(); }

    // What the clients asked so far: "GET /path" lines and the Accept header
    // of the last request.
    QStringList Requests() const;
    QByteArray LastAccept() const;

private:
    class TListener;
    friend class TListener;

    void run() override;
    bool Answer(const QByteArray &Head, QByteArray &Response, TRdapRoute &Route);

    TScheme FScheme;
    QSemaphore FReady;
    std::atomic<int> FPort{0};
    mutable QMutex FMutex;
    QMap<QString, TRdapRoute> FRoutes;
    QStringList FRequests;
    QByteArray FLastAccept;
};
