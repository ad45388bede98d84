/*
 * Runs a WHOIS job on a thread of its own and brings its progress and result back through mailbox
 * posts. Start sets up the stop token and the deadline that the job receives, Stop cancels that
 * token, and Done joins the thread before Finished goes out. OneExchangeJob builds a job that asks
 * a single server.
 */
#include "query/WhoIsQuery.h"

#include "components/PXWhoIs.h"
#include "platform/mailbox.h"

#include <QMetaObject>

#include <algorithm>
#include <climits>

using TClock = std::chrono::steady_clock;

void BindToQuery(TPXInetBase &Client, TCancelToken &Stop, TClock::time_point Deadline)
{
    Client.SetStopToken(&Stop);
    if (Deadline == TClock::time_point::max()) {
        Client.SetDeadline(0);
        return;
    }
    // Rounded up and held to at least 1, because 0 is what the branch above passes for no limit; a
    // deadline already past becomes 1 ms.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - TClock::now()).count();
    Client.SetDeadline(int(std::clamp<decltype(left)>(left, 1, INT_MAX)));
}

TWhoIsHop::TEnd EndOfExchange(const TPXInetBase &Client)
{
    // The order decides when more than one flag is set: a cut reply is reported as cut even if the
    // deadline was reached too.
    if (Client.ReplyCut())
        return TWhoIsHop::heCut;
    if (Client.DeadlineReached())
        return TWhoIsHop::heDeadline;
    if (Client.Stopped())
        return TWhoIsHop::heStopped;
    return TWhoIsHop::heDone;
}

TWhoIsJob OneExchangeJob(const TPXWhoIs &Settings)
{
    // The settings are copied into the job, which therefore does not need Settings to outlive this
    // call.
    const QString server = Settings.Host().isEmpty() ? Settings.Address() : Settings.Host();
    const int port = Settings.Port();
    const int timeout = Settings.Timeout();
    const int maxReplySize = Settings.MaxReplySize();
    return [=](const TQueryText &Query, TCancelToken &Stop, TClock::time_point Deadline, const TWhoIsAsking &OnAsking,
               const TWhoIsHopDone &) {
        TWhoIsHop hop;
        hop.Server = server;
        OnAsking(hop.Protocol, hop.Server);
        try {
            TPXWhoIs client;
            client.SetAutoSelectServer(false);
            client.SetHost(server);
            client.SetPort(port);
            client.SetTimeout(timeout);
            client.SetMaxReplySize(maxReplySize);
            BindToQuery(client, Stop, Deadline);
            client.SetQuery(Query);
            hop.Reply = client.Execute();
            hop.End = EndOfExchange(client);
        } catch (const Exception &e) {
            // The hop is still returned, with an empty Reply.
            hop.End = TWhoIsHop::heFailed;
            hop.Error = e.Message();
        }
        return QList<TWhoIsHop>{hop};
    };
}

TWhoIsQuery::TWhoIsQuery(QObject *parent)
    : QObject(parent), FMailbox(new TMailbox(this))
{
}

TWhoIsQuery::~TWhoIsQuery()
{
    // Cancelling first lets the job end early; the join is needed because destroying a joinable
    // std::thread terminates the program.
    Stop();
    if (FThread.joinable())
        FThread.join();
}

void TWhoIsQuery::Start(const TWhoIsJob &Job, const TQueryText &Query, int DeadlineMs)
{
    // A running job holds a pointer to the token that the next line would destroy.
    if (Running())
        return;
    FStop = std::make_unique<TCancelToken>();
    const TClock::time_point deadline =
        DeadlineMs > 0 ? TClock::now() + std::chrono::milliseconds(DeadlineMs) : TClock::time_point::max();
    TCancelToken *stop = FStop.get();
    // Reports are posted to this object: Qt drops them if it is gone by then,
    // and it cannot be gone before the thread has ended.
    const TWhoIsAsking asking = [this](const QString &Protocol, const QString &Server) {
        FMailbox->Post([this, Protocol, Server] { emit Asking(Protocol, Server); });
    };
    const TWhoIsHopDone hopDone = [this](const TWhoIsHop &Hop) {
        FMailbox->Post([this, Hop] { emit HopDone(Hop); });
    };
    FThread = std::thread([this, Job, Query, stop, deadline, asking, hopDone] {
        QList<TWhoIsHop> hops;
        try {
            // An exception leaving the thread function would end the program, so it becomes a
            // single failed hop.
            hops = Job(Query, *stop, deadline, asking, hopDone);
        } catch (const std::exception &e) {
            TWhoIsHop failed;
            failed.End = TWhoIsHop::heFailed;
            failed.Error = QString::fromLocal8Bit(e.what());
            hops.append(failed);
        }
        FMailbox->Post([this, hops] { Done(hops); });
    });
}

void TWhoIsQuery::Stop()
{
    if (FStop)
        FStop->Cancel();
}

void TWhoIsQuery::Done(const QList<TWhoIsHop> &Hops)
{
    // The thread must be joined before a slot on Finished may call Start, which assigns to
    // FThread.
    FThread.join();
    emit Finished(Hops);
}
