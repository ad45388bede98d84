#pragma once

// Loopback TCP servers for tests and benchmarks of the query components.
//
// TLoopbackServer listens on 127.0.0.1 (or ::1) on a free port and plays one
// script on every connection it accepts, one connection after another, on a
// thread of its own: read the request, send bytes in given pieces, pause,
// half-close, close, reset, or hold the connection open in silence. Every byte
// it reads is recorded per connection. Point a component at it with
// SetAddress(AddressText()) (or SetHost) and SetPort(Port()).
//
// TRefusedPort and TFullBacklogListener give a port that refuses connections
// and one whose connects never complete.

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct TServerStep
{
    enum TKind {
        ReadRequest,   // read until a line feed has come (or the client closed)
        Send,          // send Data, all of it
        Pause,         // wait Milliseconds
        ShutdownWrite, // half-close: the client sees the end of the reply
        Close,         // orderly close (after reading what the client still sends)
        Reset,         // close with a reset (SO_LINGER 0)
        Hold,          // say nothing; read until the client closes
        Respond,       // send what Responder makes of the bytes read so far
        Repeat,        // send Data again and again until the client goes away
    };

    TKind Kind;
    QByteArray Data;
    int Milliseconds = 0;
    std::function<QByteArray(const QByteArray &received)> Responder = {};

    static TServerStep Read() { return {ReadRequest, {}, 0}; }
    static TServerStep Write(const QByteArray &data) { return {Send, data, 0}; }
    static TServerStep Wait(int ms) { return {Pause, {}, ms}; }
    static TServerStep HalfClose() { return {ShutdownWrite, {}, 0}; }
    static TServerStep Finish() { return {Close, {}, 0}; }
    static TServerStep Abort() { return {Reset, {}, 0}; }
    static TServerStep Silence() { return {Hold, {}, 0}; }
    static TServerStep Answer(std::function<QByteArray(const QByteArray &received)> responder)
    {
        return {Respond, {}, 0, std::move(responder)};
    }
    static TServerStep Endless(const QByteArray &data) { return {Repeat, data, 0}; }
};

using TServerScript = std::vector<TServerStep>;

// Sends Reply cut into pieces of the given sizes, cycling through them, with a
// short pause after each so that they arrive separately. No sizes: all at once.
TServerScript SendInPieces(const QByteArray &reply, const QList<int> &pieceSizes);

// The usual exchange: read the request, send the reply in pieces, close.
TServerScript ReplyScript(const QByteArray &reply, const QList<int> &pieceSizes = {});

// Reads the request, then sends the reply one byte every Milliseconds.
TServerScript TrickleScript(const QByteArray &reply, int milliseconds);

class TLoopbackServer
{
public:
    enum TFamily { IPv4, IPv6 };

    explicit TLoopbackServer(const TServerScript &script, TFamily family = IPv4);
    ~TLoopbackServer();

    TLoopbackServer(const TLoopbackServer &) = delete;
    TLoopbackServer &operator=(const TLoopbackServer &) = delete;

    bool IsListening() const { return FListen >= 0; }
    int Port() const { return FPort; }
    QString AddressText() const;

    int Connections() const;
    // The bytes read on one connection so far (empty for a connection not made).
    QByteArray Received(int connection = 0) const;
    // Waits until the connection has brought at least count bytes; false on time-out.
    bool WaitForReceived(int connection, int count, int timeoutMs = 2000) const;
    // Waits until the script has played count steps on the latest connection.
    bool WaitForSteps(int count, int timeoutMs = 2000) const;

    void Stop();

private:
    void Run();
    void Play(int handle, int connection);
    bool ReadInto(int handle, int connection, int timeoutMs, bool untilLineFeed);
    bool Stopping() const;
    bool SendEndlessly(int handle, const QByteArray &data);
    void StepDone();

    TServerScript FScript;
    TFamily FFamily;
    int FListen = -1;
    int FPort = 0;
    int FStopPipe[2] = {-1, -1};
    std::thread FThread;
    mutable std::mutex FMutex;
    mutable std::condition_variable FChanged;
    std::vector<QByteArray> FReceived;
    int FSteps = 0;
};

// A loopback port that is bound but not listening: connects are refused.
class TRefusedPort
{
public:
    TRefusedPort();
    ~TRefusedPort();
    int Port() const { return FPort; }

private:
    int FHandle = -1;
    int FPort = 0;
};

// A listener that never accepts, with its backlog filled, so that a further
// connect gets no answer. IsReady() is false where the system answers anyway.
class TFullBacklogListener
{
public:
    TFullBacklogListener();
    ~TFullBacklogListener();
    int Port() const { return FPort; }
    bool IsReady() const { return FReady; }

private:
    int FListen = -1;
    int FPort = 0;
    bool FReady = false;
    std::vector<int> FFillers;
};
