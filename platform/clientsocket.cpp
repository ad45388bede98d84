#include "platform/clientsocket.h"

#include "platform/guarded.h"

#include <QSocketNotifier>

#include "platform/cancel.h"
#include "platform/resolver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

QString SystemErrorText(int errorCode)
{
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

// The outcome of a connect that was under way: 0 or the error it ended with.
int PendingError(int handle)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
        error = errno;
    return error;
}

// What a name lookup shares with the thread that runs it. Whoever lets go of
// it last frees it, so a lookup the waiter has given up on cleans up after
// itself when the resolver finally returns.
struct TLookupState
{
    QByteArray Name;
    QByteArray Service;
    addrinfo Hints{};
    int Done = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); // readable once the result is in
    std::mutex Mutex;
    int Rc = EAI_SYSTEM;
    int Errno = 0;
    addrinfo *List = nullptr;

    ~TLookupState()
    {
        if (List)
            ::freeaddrinfo(List);
        if (Done >= 0)
            ::close(Done);
    }

    void Run()
    {
        addrinfo *list = nullptr;
        const int rc = TResolver::LookupFunction()(Name.constData(), Service.constData(), &Hints, &list);
        const int error = errno;
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            Rc = rc;
            Errno = error;
            List = list;
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(Done, &one, sizeof one);
    }
};

} // namespace

bool IsLoopbackAddress(const QString &Host)
{
    const QByteArray Text = Host.toLatin1();
    in_addr V4{};
    if (inet_pton(AF_INET, Text.constData(), &V4) == 1)
        return (ntohl(V4.s_addr) >> 24) == 127;
    in6_addr V6{};
    if (inet_pton(AF_INET6, Text.constData(), &V6) != 1)
        return false;
    return IN6_IS_ADDR_LOOPBACK(&V6) || (IN6_IS_ADDR_V4MAPPED(&V6) && V6.s6_addr[12] == 127);
}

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

ESocketInterrupted::ESocketInterrupted(bool stopped)
    : ESocketError(stopped ? QStringLiteral("Stopped") : QStringLiteral("Deadline reached"),
                   stopped ? ECANCELED : ETIME),
      FStopped(stopped)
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

template <typename TError>
void TClientSocket::Fail(const TError &Error)
{
    Notify(OnDisconnect);
    CloseHandle();
    throw Error;
}

void TClientSocket::Interrupted(TWaitEnd End)
{
    Fail(ESocketInterrupted(End == weStopped));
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
    FReadAfterEnd = false;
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

    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(Lookup(name, hints), &::freeaddrinfo);

    Notify(OnConnecting);

    const TConnectResult connected = ConnectAny(list.get());
    if (connected.Handle < 0) {
        if (connected.Error == ETIMEDOUT)
            Fail(ESocketError(QStringLiteral("Socket error: %1 (%2), on API 'connect': %3 port %4 did not answer "
                                             "within %5 ms")
                                  .arg(SystemErrorText(ETIMEDOUT))
                                  .arg(ETIMEDOUT)
                                  .arg(QString::fromUtf8(name))
                                  .arg(FPort)
                                  .arg(FTimeout),
                              ETIMEDOUT, QStringLiteral("connect")));
        Fail(ESocketError(connected.Error, QStringLiteral("connect")));
    }

    FHandle = connected.Handle;
    if (!connected.Pending)
        ConnectionMade();
    if (FClientType == ctNonBlocking && Active())
        StartNotifiers();
}

// A numeric address is read at once. A name goes to the system resolver on a
// thread of its own, since the resolver cannot be interrupted: the wait for
// it is bounded like any other, and a lookup given up on runs out unobserved.
addrinfo *TClientSocket::Lookup(const QByteArray &Name, const addrinfo &Hints)
{
    const QByteArray service = QByteArray::number(FPort);
    int rc = 0;
    int error = 0;
    addrinfo *list = nullptr;
    if (Hints.ai_flags & AI_NUMERICHOST) {
        rc = ::getaddrinfo(Name.constData(), service.constData(), &Hints, &list);
        error = errno;
    } else {
        auto state = std::make_shared<TLookupState>();
        state->Name = Name;
        state->Service = service;
        state->Hints = Hints;
        if (state->Done < 0)
            Fail(ESocketError(errno, QStringLiteral("eventfd")));
        try {
            std::thread([state] { state->Run(); }).detach();
        } catch (const std::system_error &e) {
            Fail(ESocketError(e.code().value(), QStringLiteral("getaddrinfo")));
        }
        const TWaitEnd end = Wait(state->Done, POLLIN);
        if (end == weTimedOut)
            Fail(ESocketError(ETIMEDOUT, QStringLiteral("getaddrinfo")));
        if (end != weReady)
            Interrupted(end);
        const std::lock_guard<std::mutex> lock(state->Mutex);
        rc = state->Rc;
        error = state->Errno;
        list = std::exchange(state->List, nullptr);
    }
    if (rc == EAI_SYSTEM)
        Fail(ESocketError(error, QStringLiteral("getaddrinfo")));
    if (rc != 0)
        Fail(ESocketError(rc, QStringLiteral("getaddrinfo"), QString::fromLocal8Bit(::gai_strerror(rc))));
    return list;
}

// Tries every address in turn, each with its own time limit. In non-blocking
// mode the first connect that is under way is left Pending for the event loop.
TClientSocket::TConnectResult TClientSocket::ConnectAny(const addrinfo *List)
{
    TConnectResult result;
    for (const addrinfo *ai = List; ai; ai = ai->ai_next) {
        const int handle = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (handle < 0) {
            result.Error = errno;
            continue;
        }
        int rc;
        do {
            rc = ::connect(handle, ai->ai_addr, ai->ai_addrlen);
        } while (rc < 0 && errno == EINTR);
        int error = rc == 0 ? 0 : errno;
        if (error == EINPROGRESS && FClientType == ctNonBlocking)
            return {handle, 0, true};
        if (error == EINPROGRESS)
            error = AwaitConnect(handle);
        if (error == 0)
            return {handle, 0, false};
        ::close(handle);
        result.Error = error;
    }
    return result;
}

// The end of a blocking connect under way: 0, its error, or ETIMEDOUT.
int TClientSocket::AwaitConnect(int Handle)
{
    const TWaitEnd end = Wait(Handle, POLLOUT);
    if (end == weReady)
        return PendingError(Handle);
    if (end == weTimedOut)
        return ETIMEDOUT;
    ::close(Handle);
    Interrupted(end);
}

// Waits until the descriptor is ready, the per-wait Timeout or the deadline
// has passed, or the stop token fires, whichever comes first. The token is
// watched through its descriptor, so a stop wakes the wait at once.
TClientSocket::TWaitEnd TClientSocket::Wait(int Handle, short Events) const
{
    const TClock::time_point limit =
        FTimeout > 0 ? TClock::now() + std::chrono::milliseconds(FTimeout) : TClock::time_point::max();
    const TClock::time_point until = std::min(limit, FDeadline);
    for (;;) {
        int wait = -1;
        if (until != TClock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - TClock::now()).count();
            wait = int(std::clamp<decltype(left)>(left, 0, INT_MAX));
        }
        pollfd p[2] = {{Handle, Events, 0}, {FStopToken ? FStopToken->Fd() : -1, POLLIN, 0}};
        const int n = ::poll(p, 2, wait);
        if (n < 0 && errno == EINTR)
            continue;
        // Bytes that came in with the stop have arrived: the read goes first,
        // and ReceiveBuf ends the exchange after it.
        const bool readable = (Events & POLLIN) && p[0].revents;
        if (n > 0 && p[1].revents && !readable)
            return weStopped;
        if (n != 0)
            return weReady; // an error is left to the following call to report
        if (TClock::now() >= FDeadline)
            return weDeadline;
        if (TClock::now() >= limit)
            return weTimedOut;
    }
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

// The wait of send and receive. A stop or the deadline closes the connection
// and throws; a time-out is an error like any other.
bool TClientSocket::WaitFor(short Events, int &ErrorCode)
{
    const TWaitEnd end = Wait(FHandle, Events);
    if (end == weTimedOut)
        ErrorCode = ETIMEDOUT;
    else if (end != weReady)
        Interrupted(end);
    return end == weReady;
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
    // A stop or the deadline ends the exchange even with a server that never
    // pauses: what is already here is read once more, then the read ends.
    const bool stopped = FStopToken && FStopToken->Cancelled();
    if (stopped || TClock::now() >= FDeadline) {
        const TWaitEnd end = stopped ? weStopped : weDeadline;
        if (FReadAfterEnd)
            Interrupted(end);
        FReadAfterEnd = true;
        const ssize_t n = ::recv(FHandle, Buf, size_t(Count), MSG_DONTWAIT);
        if (n > 0)
            return int(n);
        Interrupted(end);
    }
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
        const int error = PendingError(FHandle);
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
