// The RDAP transport module: the GET itself, HTTP/1.1 over Qt's TLS socket.
// Built as the quillon-rdap module, the one part of the program that links
// the network and TLS libraries.
//
// The exchange is spoken here rather than through a network access manager
// so that every part of the answer is bounded as it arrives: the status line
// and the header section by size and line count, the body by the caller's
// cap. The client resolves the name itself (a lookup it can walk away from)
// and hands over the address to connect to; the name is still the one the
// certificate must carry and the one the request names.
#include "query/RdapTransport.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// What an answer's head may take at most: enough for any real server's
// headers many times over.
constexpr qsizetype MaxHeadSize = 64 * 1024;
constexpr int MaxHeadLines = 200;
constexpr qsizetype MaxChunkLine = 1024;

// Reads one HTTP/1.1 response as its bytes come, with every part bounded.
class TResponseReader
{
public:
    enum TState { rsStatus, rsHeaders, rsBody, rsChunkSize, rsChunkData, rsChunkEnd, rsTrailers, rsDone, rsFailed };

    explicit TResponseReader(qint64 MaxBody) : FMaxBody(MaxBody) {}

    // Takes what arrived; false once the answer is complete, cut or broken.
    bool Feed(const QByteArray &Data)
    {
        FPending += Data;
        while (FState != rsDone && FState != rsFailed && !Cut()) {
            if (!Step())
                break;
        }
        return FState != rsDone && FState != rsFailed && !Cut();
    }

    // The connection closed: a body read to the end of the connection is complete.
    void Closed()
    {
        if (FState == rsBody && FLength < 0)
            FState = rsDone;
        else if (FState != rsDone && FState != rsFailed && !Cut())
            Fail(FState == rsStatus && FHeadSize == 0 && FPending.isEmpty()
                     ? QStringLiteral("the server closed the connection without an answer")
                     : QStringLiteral("the server closed the connection before the answer was complete"));
    }

    TState State() const { return FState; }
    bool Cut() const { return FCut; }
    QString Problem() const { return FProblem; }
    int Status() const { return FStatus; }
    QString Reason() const { return FReason; }
    QByteArray Header(const QByteArray &Name) const { return FHeaders.value(Name.toLower()); }
    const QByteArray &Body() const { return FBody; }

private:
    bool Step()
    {
        switch (FState) {
        case rsStatus:
        case rsHeaders:
        case rsTrailers:
            return HeadLine();
        case rsBody:
            return BodyBytes();
        case rsChunkSize:
            return ChunkSize();
        case rsChunkData:
            return ChunkData();
        case rsChunkEnd:
            return ChunkEnd();
        case rsDone:
        case rsFailed:
            break;
        }
        return false;
    }

    // One line of the head (or of the trailers after a chunked body).
    bool HeadLine()
    {
        const qsizetype end = FPending.indexOf('\n');
        const qsizetype available = end < 0 ? FPending.size() : end + 1;
        if (FHeadSize + available > MaxHeadSize)
            return Fail(QStringLiteral("the answer's header section is longer than %1 KiB").arg(MaxHeadSize / 1024));
        if (end < 0)
            return false;
        FHeadSize += available;
        if (++FHeadLines > MaxHeadLines)
            return Fail(QStringLiteral("the answer's header section has more than %1 lines").arg(MaxHeadLines));
        QByteArray line = FPending.left(end);
        FPending.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (FState == rsStatus)
            return StatusLine(line);
        if (!line.isEmpty())
            return HeaderLine(line);
        return FState == rsTrailers ? Done() : HeadEnded();
    }

    bool StatusLine(const QByteArray &Line)
    {
        const QList<QByteArray> parts = Line.split(' ');
        bool ok = false;
        const int status = parts.size() >= 2 ? parts[1].toInt(&ok) : 0;
        if (!Line.startsWith("HTTP/1.") || !ok || status < 100 || status > 999)
            return Fail(QStringLiteral("the server's answer is not HTTP"));
        FStatus = status;
        FReason = QString::fromLatin1(Line.mid(parts[0].size() + parts[1].size() + 2));
        FState = rsHeaders;
        return true;
    }

    bool HeaderLine(const QByteArray &Line)
    {
        const qsizetype colon = Line.indexOf(':');
        if (colon <= 0)
            return Fail(QStringLiteral("the server's answer has a malformed header line"));
        const QByteArray name = Line.left(colon).trimmed().toLower();
        if (FState == rsHeaders && !FHeaders.contains(name))
            FHeaders.insert(name, Line.mid(colon + 1).trimmed());
        return true;
    }

    // An interim answer (100 Continue) is followed by the real one; the real
    // one's body is framed by chunks, by its length, or by the close.
    bool HeadEnded()
    {
        if (FStatus < 200) {
            FState = rsStatus;
            FHeaders.clear();
            return true;
        }
        if (FStatus == 204 || FStatus == 304)
            return Done();
        if (Header("transfer-encoding").toLower().contains("chunked")) {
            FState = rsChunkSize;
            return true;
        }
        const QByteArray length = Header("content-length");
        if (!length.isEmpty()) {
            bool ok = false;
            FLength = length.toLongLong(&ok);
            if (!ok || FLength < 0)
                return Fail(QStringLiteral("the server's answer has a malformed length"));
        }
        FState = rsBody;
        return FLength == 0 ? Done() : true;
    }

    bool BodyBytes()
    {
        if (FPending.isEmpty())
            return false;
        const qsizetype take = FLength < 0 ? FPending.size() : qsizetype(std::min<qint64>(FLength - FRead, FPending.size()));
        if (!Append(FPending.left(take)))
            return false;
        FPending.remove(0, take);
        FRead += take;
        return FLength >= 0 && FRead == FLength ? Done() : true;
    }

    bool ChunkSize()
    {
        const qsizetype end = FPending.indexOf('\n');
        if ((end < 0 ? FPending.size() : end) > MaxChunkLine)
            return Fail(QStringLiteral("the server's answer has a malformed chunk"));
        if (end < 0)
            return false;
        QByteArray line = FPending.left(end).trimmed();
        FPending.remove(0, end + 1);
        line = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed();
        bool ok = false;
        FChunkLeft = line.toLongLong(&ok, 16);
        if (!ok || FChunkLeft < 0)
            return Fail(QStringLiteral("the server's answer has a malformed chunk"));
        FState = FChunkLeft == 0 ? rsTrailers : rsChunkData;
        return true;
    }

    bool ChunkData()
    {
        if (FPending.isEmpty())
            return false;
        const qsizetype take = qsizetype(std::min<qint64>(FChunkLeft, FPending.size()));
        if (!Append(FPending.left(take)))
            return false;
        FPending.remove(0, take);
        FChunkLeft -= take;
        if (FChunkLeft == 0)
            FState = rsChunkEnd;
        return true;
    }

    bool ChunkEnd()
    {
        if (FPending.size() < 2 && !FPending.startsWith('\n'))
            return false;
        const qsizetype skip = FPending.startsWith("\r\n") ? 2 : FPending.startsWith('\n') ? 1 : -1;
        if (skip < 0)
            return Fail(QStringLiteral("the server's answer has a malformed chunk"));
        FPending.remove(0, skip);
        FState = rsChunkSize;
        return true;
    }

    bool Append(const QByteArray &Data)
    {
        // The cap may be "no limit" (the largest qint64): one byte past it
        // tells a cut body, and nothing here adds to the cap.
        const qint64 Room = FMaxBody - FBody.size();
        FBody += Room >= Data.size() ? Data : Data.left(qsizetype(Room + 1));
        if (FBody.size() > FMaxBody) {
            FBody.truncate(qsizetype(FMaxBody));
            FCut = true;
            return false;
        }
        return true;
    }

    bool Done()
    {
        FState = rsDone;
        return false;
    }

    bool Fail(const QString &Problem)
    {
        FState = rsFailed;
        FProblem = Problem;
        return false;
    }

    qint64 FMaxBody;
    TState FState = rsStatus;
    QByteArray FPending;
    qsizetype FHeadSize = 0;
    int FHeadLines = 0;
    int FStatus = 0;
    QString FReason;
    QHash<QByteArray, QByteArray> FHeaders;
    qint64 FLength = -1; // -1: up to the close
    qint64 FRead = 0;
    qint64 FChunkLeft = 0;
    QByteArray FBody;
    bool FCut = false;
    QString FProblem;
};

QByteArray RequestFor(const QUrl &Url, bool Secure)
{
    QByteArray target = Url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (Url.hasQuery())
        target += '?' + Url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = Url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = Url.port(Secure ? 443 : 80);
    if (port != (Secure ? 443 : 80))
        host += ':' + QByteArray::number(port);
    return "GET " + target + " HTTP/1.1\r\nHost: " + host
           + "\r\nAccept: application/rdap+json\r\nUser-Agent: Quillon\r\nConnection: close\r\n\r\n";
}

} // namespace

class TRdapHttpTransport : public TRdapTransport
{
public:
    TRdapHttpTransport() { SetExtraCaCertificates({}); }

    void SetExtraCaCertificates(const QByteArray &Pem) override
    {
        FTls = QSslConfiguration::defaultConfiguration();
        FTls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!Pem.isEmpty())
            FTls.addCaCertificates(QSslCertificate::fromData(Pem, QSsl::Pem));
    }

    TExchange Get(const QUrl &Url, const QString &Address, int StopFd, TClock::time_point Deadline,
                  qint64 MaxBody) override;

private:
    QSslConfiguration FTls; // the system's authorities (and a test's), peers always verified
};

// The loop ends when the answer is complete or broken, or the connection
// ends; Stop, the deadline and the size cap end it at once.
TRdapTransport::TExchange TRdapHttpTransport::Get(const QUrl &Url, const QString &Address, int StopFd,
                                                  TClock::time_point Deadline, qint64 MaxBody)
{
    TExchange Answer;
    const bool Secure = Url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const QString Host = Url.host(QUrl::FullyDecoded);
    TResponseReader Reader(MaxBody);
    QSslSocket Socket;
    Socket.setSslConfiguration(FTls);
    Socket.setPeerVerifyName(Host);
    Socket.setReadBufferSize(64 * 1024);
    QEventLoop Loop;
    bool SocketFailed = false;

    auto End = [&](TExchange::TOutcome Outcome) {
        if (Answer.Outcome == TExchange::exAnswer)
            Answer.Outcome = Outcome;
        Loop.quit();
    };
    const QByteArray Request = RequestFor(Url, Secure);
    QObject::connect(&Socket, Secure ? &QSslSocket::encrypted : &QSslSocket::connected, [&] { Socket.write(Request); });
    QObject::connect(&Socket, &QSslSocket::readyRead, [&] {
        if (!Reader.Feed(Socket.readAll()))
            Loop.quit();
    });
    QObject::connect(&Socket, &QSslSocket::sslErrors, [&](const QList<QSslError> &Errors) {
        for (const QSslError &Error : Errors)
            Answer.TlsErrors << Error.errorString();
    });
    QObject::connect(&Socket, &QSslSocket::errorOccurred, [&](QAbstractSocket::SocketError Error) {
        if (Error == QAbstractSocket::RemoteHostClosedError)
            return; // the disconnect that follows ends the answer
        SocketFailed = true;
        Answer.ErrorText = Socket.errorString();
        Answer.TlsFailure = Answer.TlsFailure || Error == QAbstractSocket::SslHandshakeFailedError
                            || !Answer.TlsErrors.isEmpty();
        Loop.quit();
    });
    QObject::connect(&Socket, &QSslSocket::disconnected, [&] {
        Reader.Feed(Socket.readAll());
        Reader.Closed();
        Loop.quit();
    });

    QSocketNotifier StopNotifier(StopFd, QSocketNotifier::Read);
    QObject::connect(&StopNotifier, &QSocketNotifier::activated, [&] { End(TExchange::exStopped); });
    QTimer DeadlineTimer;
    DeadlineTimer.setSingleShot(true);
    DeadlineTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&DeadlineTimer, &QTimer::timeout, [&] { End(TExchange::exDeadline); });
    if (Deadline != TClock::time_point::max()) {
        const auto Left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - TClock::now()).count();
        DeadlineTimer.start(int(std::clamp<long long>(Left, 0, std::numeric_limits<int>::max())));
    }

    const quint16 Port = quint16(Url.port(Secure ? 443 : 80));
    if (Secure)
        Socket.connectToHostEncrypted(Address, Port, Host);
    else
        Socket.connectToHost(Address, Port);
    Loop.exec(QEventLoop::ExcludeUserInputEvents);
    Socket.abort();

    Answer.Body = Reader.Body();
    if (Answer.Outcome != TExchange::exAnswer)
        return Answer;
    if (Reader.Cut()) {
        Answer.Outcome = TExchange::exCut;
        return Answer;
    }
    if (Reader.State() != TResponseReader::rsDone) {
        Answer.Outcome = TExchange::exNetworkError;
        if (!SocketFailed)
            Answer.ErrorText = Reader.Problem();
        return Answer;
    }
    Answer.Status = Reader.Status();
    Answer.Reason = Reader.Reason();
    Answer.Location = QUrl(QString::fromUtf8(Reader.Header("location")));
    Answer.RetryAfter = Reader.Header("retry-after");
    return Answer;
}

extern "C" Q_DECL_EXPORT TRdapTransport *QuillonRdapTransport(int Version)
{
    if (Version != TRdapTransport::InterfaceVersion)
        return nullptr;
    return new TRdapHttpTransport;
}
