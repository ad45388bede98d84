/*
 * Plays scripted TCP exchanges over the loopback interface, so that a client under test talks to
 * real sockets. The constructor binds, listens and starts one thread, on which Run accepts a
 * connection, opens a record for it and lets Play go through the script before the next accept.
 * The test's thread follows along through FReceived and FSteps, which FMutex guards and FChanged
 * announces. Stop writes one byte into a pipe that is never read back, so each later poll on it
 * returns at once.
 */
#include "loopbackserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

constexpr int SafetyLimitMs = 10000; // a script step never waits longer

// Returns a bound socket that the caller must close, or -1 with port left as it was.
int BoundSocket(bool ipv6, int &port)
{
    const int handle = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return -1;
    const int on = 1;
    ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Zeroed storage leaves the port at 0, which asks the system for a free one; getsockname below
    // tells which it chose.
    sockaddr_storage storage{};
    socklen_t length;
    if (ipv6) {
        auto *a = reinterpret_cast<sockaddr_in6 *>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        length = sizeof *a;
    } else {
        auto *a = reinterpret_cast<sockaddr_in *>(&storage);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof *a;
    }
    if (::bind(handle, reinterpret_cast<sockaddr *>(&storage), length) < 0
        || ::getsockname(handle, reinterpret_cast<sockaddr *>(&storage), &length) < 0) {
        ::close(handle);
        return -1;
    }
    port = ipv6 ? ntohs(reinterpret_cast<sockaddr_in6 *>(&storage)->sin6_port)
                : ntohs(reinterpret_cast<sockaddr_in *>(&storage)->sin_port);
    return handle;
}

bool SendAll(int handle, const QByteArray &data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, hence the loop. Without MSG_NOSIGNAL, a client that
        // has gone would raise SIGPIPE and end the test process.
        const ssize_t n = ::send(handle, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace

TServerScript SendInPieces(const QByteArray &reply, const QList<int> &pieceSizes)
{
    TServerScript script;
    if (pieceSizes.isEmpty()) {
        if (!reply.isEmpty())
            script.push_back(TServerStep::Write(reply));
        return script;
    }
    qsizetype at = 0;
    // With 9 bytes and sizes {3, 4} the pieces are 3, 4 and 2: the third takes size 3 again and
    // mid stops at the end. The minimum of 1 keeps a size of 0 from looping forever.
    for (int i = 0; at < reply.size(); ++i) {
        const int size = qMax(1, pieceSizes[i % pieceSizes.size()]);
        script.push_back(TServerStep::Write(reply.mid(at, size)));
        script.push_back(TServerStep::Wait(1));
        at += size;
    }
    return script;
}

TServerScript ReplyScript(const QByteArray &reply, const QList<int> &pieceSizes)
{
    TServerScript script{TServerStep::Read()};
    for (const TServerStep &step : SendInPieces(reply, pieceSizes))
        script.push_back(step);
    script.push_back(TServerStep::Finish());
    return script;
}

TServerScript TrickleScript(const QByteArray &reply, int milliseconds)
{
    TServerScript script{TServerStep::Read()};
    for (const char byte : reply) {
        script.push_back(TServerStep::Write(QByteArray(1, byte)));
        script.push_back(TServerStep::Wait(milliseconds));
    }
    script.push_back(TServerStep::Finish());
    return script;
}

TLoopbackServer::TLoopbackServer(const TServerScript &script, TFamily family)
    : FScript(script), FFamily(family)
{
    // A failure here or below leaves FListen at -1, so IsListening is false and no thread runs.
    if (::pipe2(FStopPipe, O_CLOEXEC) < 0)
        return;
    FListen = BoundSocket(family == IPv6, FPort);
    if (FListen >= 0 && ::listen(FListen, 16) < 0) {
        ::close(FListen);
        FListen = -1;
    }
    // Started last, in the body, because Run uses the listening socket and members declared after
    // FThread, such as FMutex.
    if (FListen >= 0)
        FThread = std::thread([this] { Run(); });
}

TLoopbackServer::~TLoopbackServer()
{
    // The thread polls the pipe, so it must have ended before the pipe is closed.
    Stop();
    for (int handle : FStopPipe)
        if (handle >= 0)
            ::close(handle);
}

QString TLoopbackServer::AddressText() const
{
    return FFamily == IPv6 ? QStringLiteral("::1") : QStringLiteral("127.0.0.1");
}

void TLoopbackServer::Stop()
{
    // After a join the thread is no longer joinable, so the destructor may call this again after a
    // test has. The listening socket is closed only after the join, since Run still uses it until
    // then.
    if (FThread.joinable()) {
        const char byte = 0;
        [[maybe_unused]] ssize_t n = ::write(FStopPipe[1], &byte, 1);
        FThread.join();
    }
    if (FListen >= 0)
        ::close(FListen);
    FListen = -1;
}

int TLoopbackServer::Connections() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return int(FReceived.size());
}

QByteArray TLoopbackServer::Received(int connection) const
{
    std::lock_guard<std::mutex> lock(FMutex);
    // Returns a copy made under the lock, as the server's thread may be appending to the record.
    return connection >= 0 && connection < int(FReceived.size()) ? FReceived[size_t(connection)] : QByteArray();
}

bool TLoopbackServer::WaitForReceived(int connection, int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(FMutex);
    // The connection may not have been accepted yet, so the size is checked before its record is
    // looked at.
    return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return connection < int(FReceived.size()) && FReceived[size_t(connection)].size() >= count;
    });
}

bool TLoopbackServer::WaitForSteps(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(FMutex);
    return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return FSteps >= count; });
}

void TLoopbackServer::StepDone()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        ++FSteps;
    }
    FChanged.notify_all();
}

// Sends until the client closes or the server is being stopped; never blocks
// in a send that no reader will end.
bool TLoopbackServer::SendEndlessly(int handle, const QByteArray &data)
{
    for (;;) {
        pollfd p[2] = {{handle, POLLOUT, 0}, {FStopPipe[0], POLLIN, 0}};
        // A client that stays connected but stops reading lets the buffers fill up; the poll then
        // runs out after SafetyLimitMs and ends the loop.
        if (::poll(p, 2, SafetyLimitMs) <= 0 || p[1].revents || (p[0].revents & (POLLERR | POLLHUP)))
            return false;
        const ssize_t n = ::send(handle, data.constData(), size_t(data.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
    }
}

bool TLoopbackServer::Stopping() const
{
    // A timeout of 0 only looks and leaves the byte in the pipe for the next check.
    pollfd p{FStopPipe[0], POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

void TLoopbackServer::Run()
{
    for (;;) {
        pollfd p[2] = {{FListen, POLLIN, 0}, {FStopPipe[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR)
            return;
        // Checked before the listening socket, so a stop wins over a client that is waiting.
        if (p[1].revents)
            return;
        if (!(p[0].revents & POLLIN))
            continue;
        const int handle = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (handle < 0)
            continue;
        // Otherwise small pieces could be held back and merged, and the client would not get them
        // separately.
        const int on = 1;
        ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        int connection;
        {
            // The new record and the step count change under one lock, so no waiter sees the new
            // connection with the steps of the previous one.
            std::lock_guard<std::mutex> lock(FMutex);
            connection = int(FReceived.size());
            FReceived.emplace_back();
            FSteps = 0;
        }
        FChanged.notify_all();
        Play(handle, connection);
    }
}

// Reads what the client sends into the connection's record. Returns false
// when the client closed, the time ran out or the server is being stopped.
bool TLoopbackServer::ReadInto(int handle, int connection, int timeoutMs, bool untilLineFeed)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Also keeps a negative timeout from poll, which would wait without limit. The deadline is
        // set once, so a slowly sending client cannot extend it.
        if (left.count() <= 0)
            return false;
        pollfd p[2] = {{handle, POLLIN, 0}, {FStopPipe[0], POLLIN, 0}};
        if (::poll(p, 2, int(left.count())) <= 0 || p[1].revents)
            return false;
        char buffer[65536];
        const ssize_t n = ::recv(handle, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FReceived[size_t(connection)].append(buffer, n);
        }
        FChanged.notify_all();
        // Searching the newest bytes is enough: a line feed in an earlier piece would already have
        // ended this call.
        if (untilLineFeed && std::memchr(buffer, '\n', size_t(n)))
            return true;
    }
}

void TLoopbackServer::Play(int handle, int connection)
{
    for (const TServerStep &step : FScript) {
        if (Stopping())
            break;
        switch (step.Kind) {
        case TServerStep::ReadRequest:
            // The result is not used: the script goes on even if no line feed came.
            ReadInto(handle, connection, SafetyLimitMs, true);
            break;
        case TServerStep::Send:
            if (!SendAll(handle, step.Data)) {
                ::close(handle);
                return;
            }
            break;
        case TServerStep::Pause:
            std::this_thread::sleep_for(std::chrono::milliseconds(step.Milliseconds));
            break;
        case TServerStep::ShutdownWrite:
            ::shutdown(handle, SHUT_WR);
            break;
        case TServerStep::Close:
            // Unread input would turn the close into a reset: read until the
            // client closes its side too.
            ::shutdown(handle, SHUT_WR);
            ReadInto(handle, connection, SafetyLimitMs, false);
            ::close(handle);
            return;
        case TServerStep::Reset: {
            // Lingering for zero seconds makes close discard unsent data and send a reset.
            const linger hard{1, 0};
            ::setsockopt(handle, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            ::close(handle);
            return;
        }
        case TServerStep::Hold:
            ReadInto(handle, connection, SafetyLimitMs, false);
            break;
        case TServerStep::Respond:
            // Responder runs on the server's thread, outside the lock, and gets everything read on
            // this connection, not just the latest request.
            if (!SendAll(handle, step.Responder(Received(connection)))) {
                ::close(handle);
                return;
            }
            break;
        case TServerStep::Repeat:
            SendEndlessly(handle, step.Data);
            ::close(handle);
            return;
        }
        // Close, Reset and Repeat return before this and are not counted: a ReplyScript with a
        // non-empty reply and no sizes reaches 2 steps, the read and the send.
        StepDone();
    }
    ::close(handle);
}

TRefusedPort::TRefusedPort()
{
    // Holding the bound socket keeps the port from being given to another server while the object
    // lives.
    FHandle = BoundSocket(false, FPort);
}

TRefusedPort::~TRefusedPort()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

TFullBacklogListener::TFullBacklogListener()
{
    FListen = BoundSocket(false, FPort);
    if (FListen < 0 || ::listen(FListen, 0) < 0)
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(quint16(FPort));
    // Connect until one stays unanswered: from then on the queue is full.
    for (int i = 0; i < 16 && !FReady; ++i) {
        const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (handle < 0)
            return;
        // Stored before the connect, so that the destructor closes it whichever way the loop ends.
        FFillers.push_back(handle);
        if (::connect(handle, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0)
            continue;
        if (errno != EINPROGRESS)
            return;
        pollfd p{handle, POLLOUT, 0};
        // A poll result of 0 means that nothing came of the connect within 100 ms, so the queue is
        // full. Any other result leads to the next attempt, up to 16 in all.
        FReady = ::poll(&p, 1, 100) == 0;
    }
}

TFullBacklogListener::~TFullBacklogListener()
{
    for (int handle : FFillers)
        ::close(handle);
    if (FListen >= 0)
        ::close(FListen);
}
