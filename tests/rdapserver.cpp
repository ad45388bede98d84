/*
 * Runs a listener on the server's own thread and turns each complete request head into a canned
 * response. The constructor starts the thread and waits on FReady until run() has stored the port.
 * From then on TListener gathers a request, Answer() records it and looks up its route, and the
 * listener writes the result. Routes and the request log are shared with the test's thread, so
 * both sides take FMutex; the port is atomic.
 */
#include "rdapserver.h"

#include <QFile>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <algorithm>


namespace {

QByteArray Reason(int Status)
{
    switch (Status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

// Accepts connections on the server's thread and serves each one request.
class TRdapServer::TListener : public QTcpServer
{
public:
    TListener(TRdapServer &Owner) : FOwner(Owner)
    {
        if (Owner.FScheme == Https) {
            FTls = QSslConfiguration::defaultConfiguration();
            FTls.setLocalCertificate(QSslCertificate(TestFile(QStringLiteral("tls/server.pem"))));
            FTls.setPrivateKey(QSslKey(TestFile(QStringLiteral("tls/server.key")), QSsl::Rsa));
            // The server asks its clients for no certificate. The client's own check of the server
            // is not affected.
            FTls.setPeerVerifyMode(QSslSocket::VerifyNone);
        }
    }

protected:
    void incomingConnection(qintptr Handle) override
    {
        // The listener is the parent, so a connection still open when run() ends, such as a silent
        // one, is deleted with it.
        auto *Socket = new QSslSocket(this);
        Socket->setSocketDescriptor(Handle);
        // A request may arrive in several pieces, so its head is kept between readyRead signals
        // and freed when the socket is destroyed.
        auto *Head = new QByteArray;
        connect(Socket, &QObject::destroyed, [Head] { delete Head; });
        connect(Socket, &QSslSocket::disconnected, Socket, &QObject::deleteLater);
        connect(Socket, &QSslSocket::readyRead, Socket, [this, Socket, Head] {
            // Once the blank line is in, later bytes are read and dropped, so a connection gets at
            // most one answer.
            if (Head->contains("\r\n\r\n"))
                return (void)Socket->readAll();
            *Head += Socket->readAll();
            QByteArray Response;
            TRdapRoute Route;
            // The order matters: Answer() logs the request, so it must not run on a partial head.
            // When it returns false, the connection simply stays open.
            if (!Head->contains("\r\n\r\n") || !FOwner.Answer(*Head, Response, Route))
                return;
            Socket->write(Response);
            // Total counts the head too: with Total 1000 and a head of 200 bytes, Stream() is
            // given 800. A head longer than Total gives 0, and a negative Total is passed as -1.
            if (Route.Streamed)
                Stream(Socket, Route.Piece, Route.Total < 0 ? -1 : std::max<qint64>(0, Route.Total - Response.size()));
            else
                Socket->disconnectFromHost();
        });
        if (FOwner.FScheme == Https) {
            Socket->setSslConfiguration(FTls);
            Socket->startServerEncryption();
        }
    }

private:
    // Keeps about a mebibyte queued (before and after encryption) until Left bytes (< 0: no end) are sent.
    static void Stream(QSslSocket *Socket, const QByteArray &Piece, qint64 Left)
    {
        auto TopUp = [Socket, Piece, Left]() mutable {
            // An empty Piece has to stop the loop, because writing nothing would never fill the
            // queue.
            while (Left != 0 && Socket->bytesToWrite() + Socket->encryptedBytesToWrite() < (1 << 20) && !Piece.isEmpty()) {
                const qint64 Size = Left < 0 ? Piece.size() : std::min<qint64>(Left, Piece.size());
                Socket->write(Piece.constData(), Size);
                if (Left > 0)
                    Left -= Size;
            }
            if (Left == 0)
                Socket->disconnectFromHost();
        };
        QObject::connect(Socket, &QSslSocket::bytesWritten, Socket, TopUp);
        QObject::connect(Socket, &QSslSocket::encryptedBytesWritten, Socket, TopUp);
        TopUp();
    }

    TRdapServer &FOwner;
    QSslConfiguration FTls;
};

TRdapServer::TRdapServer(TScheme Scheme)
    : FScheme(Scheme)
{
    start();
    FReady.acquire(); // run() has the listener's port
}

// run() must have returned before the members go, since its listener holds a reference to this
// object.
TRdapServer::~TRdapServer()
{
    quit();
    wait();
}

QByteArray TRdapServer::TestCa()
{
    return TestFile(QStringLiteral("tls/ca.pem"));
}

QByteArray TRdapServer::TestFile(const QString &Name)
{
    QFile File(QStringLiteral(QUILLON_RDAP_TESTDATA "/") + Name);
    // A file that can't be opened gives an empty array, just as an empty file does.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void TRdapServer::Route(const QString &Path, const TRdapRoute &Route)
{
    QMutexLocker Lock(&FMutex);
    // A second route for a path replaces the first. Answer() takes a copy, so a request already
    // looked up keeps the old one.
    FRoutes.insert(Path, Route);
}

QUrl TRdapServer::Url(const QString &Path) const
{
    // Path is filled in last, so that an escape such as %20 in it isn't taken for a place marker
    // by a later arg().
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(FScheme == Https ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(FPort)
                    .arg(Path));
}

QStringList TRdapServer::Requests() const
{
    QMutexLocker Lock(&FMutex);
    return FRequests;
}

QByteArray TRdapServer::LastAccept() const
{
    QMutexLocker Lock(&FMutex);
    return FLastAccept;
}

void TRdapServer::run()
{
    TListener Listener(*this);
    // With no port given the system picks a free one, so several servers can run side by side.
    Listener.listen(QHostAddress::LocalHost);
    FPort = Listener.serverPort();
    FReady.release();
    exec();
}

// Builds the response for one request head; false for a silent route.
bool TRdapServer::Answer(const QByteArray &Head, QByteArray &Response, TRdapRoute &Route)
{
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    // The path is taken as sent, query string included, and must equal the key given to Route().
    const QList<QByteArray> Lines = Head.left(Head.indexOf("\r\n\r\n")).split('\n');
    const QList<QByteArray> First = Lines.value(0).trimmed().split(' ');
    const QString Path = QString::fromLatin1(First.value(1));
    // Doubles as the default for the lookup below: a path without a route gets a 404 with an empty
    // body.
    Route = TRdapRoute{404, {}, {}, false};
    {
        QMutexLocker Lock(&FMutex);
        // Logged before the route is looked at, so silent and unknown paths show up in Requests()
        // too.
        FRequests << QString::fromLatin1(First.value(0)) + QLatin1Char(' ') + Path;
        for (const QByteArray &Line : Lines)
            if (Line.toLower().startsWith("accept:"))
                FLastAccept = Line.mid(7).trimmed();
        Route = FRoutes.value(Path, Route);
    }
    if (Route.Silent)
        return false;
    // Body already holds the status line and headers here, so nothing is put around it.
    if (Route.Streamed) {
        Response = Route.Body;
        return true;
    }
    Response = "HTTP/1.1 " + QByteArray::number(Route.Status) + ' ' + Reason(Route.Status) + "\r\n"
               + "Content-Type: application/rdap+json\r\n"
               + "Content-Length: " + QByteArray::number(Route.Body.size()) + "\r\n"
               + "Connection: close\r\n";
    // These are added to the fixed headers and don't replace them.
    for (const auto &Header : Route.Headers)
        Response += Header.first + ": " + Header.second + "\r\n";
    Response += "\r\n" + Route.Body;
    return true;
}
