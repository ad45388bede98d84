#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Calls made from any thread, run on the mailbox's own thread from its event
// loop, in the order posted. The calls wait in the mailbox under a lock of
// its own, and the event that wakes the mailbox carries nothing: whatever a
// call holds is handed over under that lock, which the thread sanitizer sees,
// rather than inside Qt's event queue, whose locks it cannot see in an
// uninstrumented Qt. A call still waiting when the mailbox goes is dropped.
class TMailbox : public QObject
{
    Q_OBJECT

public:
    explicit TMailbox(QObject *parent = nullptr) : QObject(parent) {}

    void Post(std::function<void()> Call);

private:
    Q_INVOKABLE void Deliver();

    std::mutex FLock;
    std::deque<std::function<void()>> FCalls;
};
