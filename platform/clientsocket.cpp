#include "platform/clientsocket.h"

#include "platform/guarded.h"

#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

QString SystemErrorText(int errorCode)
{
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

// Waits on one descriptor; false when the time limit ran out. A limit of 0
// waits for ever. Interrupted waits go on with the time that is left.
bool PollFor(int handle, short events, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = left.count() > 0 ? int(left.count()) : 0;
        }
        pollfd p{handle, events, 0};
        const int n = ::poll(&p, 1, wait);
        if (n > 0)
            return true;
        if (n == 0)
            return false;
        if (errno != EINTR)
            return true; // let the following call report the error
    }
}

} // namespace

ESocketError::ESocketError(const QString &message, int errorCode, const QString &api)
    : Exception(message), FErrorCode(errorCode), FApi(api)
{
}

ESocketError::ESocketError(int errorCode, const QString &api, const QString &systemText)
    : Exception(QStringLiteral("Socket error: %1 (%2), on API '%3'")
                    .arg(systemText.isEmpty() ? SystemErrorText(errorCode) : systemText)
                    .arg(errorCode)
                    .arg(api)),
      FErrorCode(errorCode), FApi(api)
{
}

TClientSocket::TClientSocket(QObject *AOwner)
    : QObject(AOwner)
{
}

TClientSocket::~TClientSocket()
{
    // No events from a dying object: just release the endpoint.
    CloseHandle();
}

void TClientSocket::CheckInactive() const
{
    if (Active())
        throw ESocketError(QStringLiteral("Can't change value while socket is active"));
}

void TClientSocket::SetHost(const QString &Value)
{
    if (Value.compare(FHost, Qt::CaseInsensitive) == 0)
        return;
    CheckInactive();
    FHost = Value;
}

void TClientSocket::SetAddress(const QString &Value)
{
    if (Value.compare(FAddress, Qt::CaseInsensitive) == 0)
        return;
    CheckInactive();
    FAddress = Value;
}

void TClientSocket::SetPort(int Value)
{
    if (Value == FPort)
        return;
    CheckInactive();
    FPort = Value;
}

void TClientSocket::SetClientType(TClientType Value)
{
    if (Value == FClientType)
        return;
    CheckInactive();
    FClientType = Value;
}

void TClientSocket::SetTimeout(int Milliseconds)
{
    FTimeout = Milliseconds < 0 ? 0 : Milliseconds;
}

void TClientSocket::SetActive(bool Value)
{
    if (Value == Active())
        return;
    if (Value) {
        DoOpen();
        return;
    }
    try {
        Notify(OnDisconnect);
    } catch (...) {
        CloseHandle();
        throw;
    }
    CloseHandle();
}

void TClientSocket::Notify(const TSocketNotifyEvent &Event)
{
    if (Event)
        Event(this, this);
}

void TClientSocket::DoOpen()
{
    Notify(OnLookup);

    QByteArray name;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    if (!FHost.isEmpty()) {
        name = FHost.toUtf8();
    } else if (!FAddress.isEmpty()) {
        // The numeric-address test accepts leading blanks; the resolver does not.
        name = FAddress.trimmed().toUtf8();
        hints.ai_flags |= AI_NUMERICHOST;
    } else {
        Fail(ESocketError(QStringLiteral("No address specified")));
    }

    addrinfo *list = nullptr;
    const int rc = ::getaddrinfo(name.constData(), QByteArray::number(FPort).constData(), &hints, &list);
    if (rc != 0) {
        if (rc == EAI_SYSTEM)
            Fail(ESocketError(errno, QStringLiteral("getaddrinfo")));
        Fail(ESocketError(rc, QStringLiteral("getaddrinfo"), QString::fromLocal8Bit(::gai_strerror(rc))));
    }

    try {
        Notify(OnConnecting);
    } catch (...) {
        ::freeaddrinfo(list);
        throw;
    }

    int lastError = 0;
    bool timedOut = false;
    bool pending = false;
    const int handle = ConnectAny(list, lastError, timedOut, pending);
    ::freeaddrinfo(list);

    if (handle < 0) {
        if (timedOut)
            Fail(ESocketError(QStringLiteral("Socket error: %1 (%2), on API 'connect': %3 port %4 did not answer "
                                             "within %5 ms")
                                  .arg(SystemErrorText(ETIMEDOUT))
                                  .arg(ETIMEDOUT)
                                  .arg(QString::fromUtf8(name))
                                  .arg(FPort)
                                  .arg(FTimeout),
                              ETIMEDOUT, QStringLiteral("connect")));
        Fail(ESocketError(lastError, QStringLiteral("connect")));
    }

    FHandle = handle;
    if (!pending)
        ConnectionMade();
    if (FClientType == ctNonBlocking && Active())
        StartNotifiers();
}

// Tries every address in turn, each with its own time limit. In non-blocking
// mode the first connect that is under way is left Pending for the event loop.
int TClientSocket::ConnectAny(addrinfo *List, int &LastError, bool &TimedOut, bool &Pending)
{
    for (addrinfo *ai = List; ai; ai = ai->ai_next) {
        const int handle = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (handle < 0) {
            LastError = errno;
            TimedOut = false;
            continue;
        }
        int rc;
        do {
            rc = ::connect(handle, ai->ai_addr, ai->ai_addrlen);
        } while (rc < 0 && errno == EINTR);
        if (rc == 0)
            return handle;
        if (errno == EINPROGRESS && FClientType == ctNonBlocking) {
            Pending = true;
            return handle;
        }
        if (errno == EINPROGRESS) {
            if (!PollFor(handle, POLLOUT, FTimeout)) {
                ::close(handle);
                LastError = ETIMEDOUT;
                TimedOut = true;
                continue;
            }
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
                error = errno;
            if (error == 0)
                return handle;
            errno = error;
        }
        LastError = errno;
        TimedOut = false;
        ::close(handle);
    }
    return -1;
}

void TClientSocket::Fail(const ESocketError &Error)
{
    Notify(OnDisconnect);
    CloseHandle();
    throw Error;
}

void TClientSocket::ConnectionMade()
{
    FConnected = true;
    Notify(OnConnect);
}

// The notifiers go later: the close may come from one of their own signals.
void TClientSocket::CloseHandle()
{
    for (QSocketNotifier *notifier : {FReadNotifier, FWriteNotifier}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    FReadNotifier = nullptr;
    FWriteNotifier = nullptr;
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    FConnected = false;
}

bool TClientSocket::WaitFor(short Events, int &ErrorCode)
{
    if (PollFor(FHandle, Events, FTimeout))
        return true;
    ErrorCode = ETIMEDOUT;
    return false;
}

// The error path of send and receive: the handler may clear the code to
// suppress the exception; the connection is closed either way.
int TClientSocket::SocketFailed(TErrorEvent Kind, int ErrorCode, const char *Api)
{
    int code = ErrorCode;
    if (OnError)
        OnError(this, this, Kind, code);
    SetActive(false);
    if (code != 0)
        throw ESocketError(code, QString::fromLatin1(Api));
    return -1;
}

int TClientSocket::SendBuf(const char *Buf, int Count)
{
    if (!FConnected || Count <= 0)
        return 0;
    int sent = 0;
    while (sent < Count) {
        const ssize_t n = ::send(FHandle, Buf + sent, size_t(Count - sent), MSG_NOSIGNAL);
        if (n >= 0) {
            sent += int(n);
            continue;
        }
        int error = errno;
        if (error == EINTR)
            continue;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            if (FClientType == ctNonBlocking)
                return sent;
            if (WaitFor(POLLOUT, error))
                continue;
        }
        return SocketFailed(eeSend, error, "send");
    }
    return sent;
}

int TClientSocket::ReceiveBuf(char *Buf, int Count)
{
    if (!FConnected || Count <= 0)
        return 0;
    for (;;) {
        // Read first and wait only when nothing is there: one call per chunk
        // while data keeps coming.
        const ssize_t n = ::recv(FHandle, Buf, size_t(Count), 0);
        if (n >= 0)
            return int(n);
        int error = errno;
        if (error == EINTR)
            continue;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            if (FClientType == ctNonBlocking)
                return 0;
            if (WaitFor(POLLIN, error))
                continue;
        }
        return SocketFailed(eeReceive, error, "recv");
    }
}

void TClientSocket::StartNotifiers()
{
    FWriteNotifier = new QSocketNotifier(FHandle, QSocketNotifier::Write, this);
    connect(FWriteNotifier, &QSocketNotifier::activated, this, [this] { Guarded([this] { NonBlockingWritable(); }); });
    if (FConnected)
        StartReadNotifier();
}

void TClientSocket::StartReadNotifier()
{
    FReadNotifier = new QSocketNotifier(FHandle, QSocketNotifier::Read, this);
    connect(FReadNotifier, &QSocketNotifier::activated, this, [this] { Guarded([this] { NonBlockingReadable(); }); });
}

// Non-blocking mode: the first writable event completes the connect; after
// that the socket reports that it can send once.
void TClientSocket::NonBlockingWritable()
{
    FWriteNotifier->setEnabled(false);
    if (!FConnected) {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(FHandle, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
            error = errno;
        if (error != 0) {
            SocketFailed(eeConnect, error, "connect");
            return;
        }
        ConnectionMade();
        if (!Active())
            return;
        StartReadNotifier();
    }
    Notify(OnWrite);
}

void TClientSocket::NonBlockingReadable()
{
    char probe;
    const ssize_t n = ::recv(FHandle, &probe, 1, MSG_PEEK);
    if (n == 0) {
        SetActive(false);
        return;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        SocketFailed(eeReceive, errno, "recv");
        return;
    }
    Notify(OnRead);
}
