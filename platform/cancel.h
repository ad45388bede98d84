#pragma once

#include <atomic>

// A stop request shared between the thread that waits and the thread that
// asks it to stop. Cancel() may be called from any thread, any number of
// times. Fd() becomes readable on the first Cancel() and stays readable, so a
// waiter that polls it beside its socket (or watches it with a
// QSocketNotifier) wakes at once instead of checking a flag now and then.
class TCancelToken
{
public:
    TCancelToken();
    ~TCancelToken();
    TCancelToken(const TCancelToken &) = delete;
    TCancelToken &operator=(const TCancelToken &) = delete;

    void Cancel();
    bool Cancelled() const { return FCancelled.load(std::memory_order_acquire); }
    int Fd() const { return FFd; }

private:
    std::atomic<bool> FCancelled{false};
    int FFd = -1;
};
