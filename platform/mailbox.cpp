#include "platform/mailbox.h"

#include <QMetaObject>

void TMailbox::Post(std::function<void()> Call)
{
    {
        const std::lock_guard<std::mutex> lock(FLock);
        FCalls.push_back(std::move(Call));
    }
    // By name, so that the queued event holds no value made on this thread.
    QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
}

void TMailbox::Deliver()
{
    std::deque<std::function<void()>> calls;
    {
        const std::lock_guard<std::mutex> lock(FLock);
        calls.swap(FCalls);
    }
    for (const std::function<void()> &call : calls)
        call();
}
