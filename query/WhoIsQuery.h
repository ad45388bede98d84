#pragma once

#include "components/QueryText.h"
#include "query/WhoIsHop.h"
#include "platform/cancel.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class TPXInetBase;
class TPXWhoIs;
class TMailbox;

// Called on the worker each time the query turns to another server.
using TWhoIsAsking = std::function<void(const QString &Protocol, const QString &Server)>;

// Called on the worker with each hop as soon as it has ended.
using TWhoIsHopDone = std::function<void(const TWhoIsHop &Hop)>;

// A whole query, run on the worker: asks one server after another until the
// answer is complete, Stop is cancelled or Deadline has passed, and returns
// every server asked, in order. It must not throw and must not touch widgets.
using TWhoIsJob = std::function<QList<TWhoIsHop>(const TQueryText &Query, TCancelToken &Stop,
                                                 std::chrono::steady_clock::time_point Deadline,
                                                 const TWhoIsAsking &OnAsking, const TWhoIsHopDone &OnHop)>;

// One hop of a query under the query's bounds: Client gets the stop token and
// what is left of Deadline (at least 1 ms; none when Deadline is the clock's
// maximum), and after its Execute, the way the exchange ended.
void BindToQuery(TPXInetBase &Client, TCancelToken &Stop, std::chrono::steady_clock::time_point Deadline);
TWhoIsHop::TEnd EndOfExchange(const TPXInetBase &Client);

// The job of a query with one server: one Execute of a WHOIS component set up
// as Settings is now (port, host or address, time limits, reply cap). The
// components are made on the worker, so that nothing is shared with the form.
TWhoIsJob OneExchangeJob(const TPXWhoIs &Settings);

// Runs one query job at a time on a thread of its own and reports on the
// thread this object lives on. Destroying it stops a running job and waits for
// its thread, which a stop ends at once.
class TWhoIsQuery : public QObject
{
    Q_OBJECT

public:
    explicit TWhoIsQuery(QObject *parent = nullptr);
    ~TWhoIsQuery() override;

    // DeadlineMs bounds the whole query; 0 for no limit.
    void Start(const TWhoIsJob &Job, const TQueryText &Query, int DeadlineMs);
    void Stop();
    bool Running() const { return FThread.joinable(); }

signals:
    void Asking(const QString &Protocol, const QString &Server);
    // A hop has ended; Finished still brings the whole list.
    void HopDone(const TWhoIsHop &Hop);
    void Finished(const QList<TWhoIsHop> &Hops);

private:
    void Done(const QList<TWhoIsHop> &Hops);

    std::unique_ptr<TCancelToken> FStop;
    std::thread FThread;
    TMailbox *FMailbox; // the worker's reports, to this object's thread
};
