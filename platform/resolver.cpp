/*
 * Turns a host name into numeric addresses without holding the caller past its limits. Resolve
 * answers a numeric host at once; for another it starts a detached thread that runs the lookup,
 * then polls the lookup's eventfd and the caller's StopFd. Both sides hold the TLookup through a
 * shared_ptr, so either may finish first. The thread stores its results before it writes to the
 * eventfd, and Resolve reads them only after that has woken it.
 */
#include "platform/resolver.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::atomic<TResolver::TLookupFunction> Lookup{&::getaddrinfo};

// What a lookup shares with its thread; the last of the two to let go frees it.
struct TLookup
{
    QByteArray Name;
    int Done = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::mutex Mutex;
    int Rc = EAI_SYSTEM;
    int Errno = 0;
    QStringList Addresses;

    // Closes the eventfd only when neither side holds it, so a late write by the thread cannot
    // land in a descriptor number reused for something else.
    ~TLookup()
    {
        if (Done >= 0)
            ::close(Done);
    }

    void Run()
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // With a socket type given, getaddrinfo does not repeat an address for each type.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *list = nullptr;
        const int rc = TResolver::LookupFunction()(Name.constData(), nullptr, &hints, &list);
        // Taken at once, since the calls below may change errno; Resolve uses it only when rc is
        // EAI_SYSTEM.
        const int error = errno;
        QStringList addresses;
        for (const addrinfo *ai = list; ai; ai = ai->ai_next) {
            char text[INET6_ADDRSTRLEN] = {};
            const void *raw = ai->ai_family == AF_INET
                                  ? static_cast<const void *>(&reinterpret_cast<const sockaddr_in *>(ai->ai_addr)->sin_addr)
                                  : static_cast<const void *>(&reinterpret_cast<const sockaddr_in6 *>(ai->ai_addr)->sin6_addr);
            if ((ai->ai_family == AF_INET || ai->ai_family == AF_INET6) && ::inet_ntop(ai->ai_family, raw, text, sizeof text))
                if (!addresses.contains(QLatin1String(text)))
                    addresses << QLatin1String(text);
        }
        // The list goes to freeaddrinfo whichever function is set, so a replacement must return
        // one that it can free.
        if (list)
            ::freeaddrinfo(list);
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            Rc = rc;
            Errno = error;
            Addresses = addresses;
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(Done, &one, sizeof one);
    }
};

bool IsNumeric(const QByteArray &Host)
{
    in_addr v4{};
    in6_addr v6{};
    return ::inet_pton(AF_INET, Host.constData(), &v4) == 1 || ::inet_pton(AF_INET6, Host.constData(), &v6) == 1;
}

} // namespace

TResolver::TLookupFunction TResolver::LookupFunction()
{
    return Lookup.load();
}

void TResolver::SetLookupFunction(TLookupFunction Function)
{
    Lookup.store(Function ? Function : &::getaddrinfo);
}

TResolver::TResult TResolver::Resolve(const QString &Host, int TimeoutMs, int StopFd, TClock::time_point Deadline)
{
    TResult result;
    const QByteArray name = Host.toUtf8();
    if (IsNumeric(name)) {
        result.End = TResult::reDone;
        result.Addresses << Host;
        return result;
    }
    auto lookup = std::make_shared<TLookup>();
    lookup->Name = name;
    if (lookup->Done < 0) {
        result.Error = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    try {
        std::thread([lookup] { lookup->Run(); }).detach();
    } catch (const std::system_error &e) {
        result.Error = QString::fromLocal8Bit(e.what());
        return result;
    }

    const TClock::time_point limit =
        TimeoutMs > 0 ? std::min(Deadline, TClock::now() + std::chrono::milliseconds(TimeoutMs)) : Deadline;
    for (;;) {
        int wait = -1;
        if (limit != TClock::time_point::max()) {
            // Rounded up so that poll does not wake just short of the limit: 0.4 ms left waits 1
            // ms, where 0 would make the loop spin. A wait longer than INT_MAX ms is cut and taken
            // up again by the loop.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - TClock::now()).count();
            wait = int(std::clamp<decltype(left)>(left, 0, INT_MAX));
        }
        pollfd p[2] = {{lookup->Done, POLLIN, 0}, {StopFd, POLLIN, 0}};
        const int n = ::poll(p, 2, wait);
        if (n < 0 && errno == EINTR)
            continue;
        // Tested first, so a result that is ready wins over a stop arriving at the same time.
        if (n > 0 && p[0].revents)
            break;
        if (n > 0 && p[1].revents) {
            result.End = TResult::reStopped;
            return result;
        }
        // Tested before limit, which may be equal to it, so that an expired deadline is reported
        // as reDeadline and not as a timeout.
        if (n == 0 && TClock::now() >= Deadline) {
            result.End = TResult::reDeadline;
            return result;
        }
        if (n == 0 && TClock::now() >= limit) {
            result.Error = QStringLiteral("the name %1 was not resolved within %2 ms").arg(Host).arg(TimeoutMs);
            return result;
        }
    }
    const std::lock_guard<std::mutex> lock(lookup->Mutex);
    if (lookup->Rc != 0) {
        result.Error = lookup->Rc == EAI_SYSTEM ? QString::fromLocal8Bit(std::strerror(lookup->Errno))
                                                : QString::fromLocal8Bit(::gai_strerror(lookup->Rc));
        result.Error = QStringLiteral("the name %1 could not be resolved: %2").arg(Host, result.Error);
        return result;
    }
    result.End = TResult::reDone;
    result.Addresses = lookup->Addresses;
    return result;
}
