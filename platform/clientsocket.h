#pragma once

#include "platform/events.h"
#include "platform/exceptions.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QSocketNotifier;
class TCancelToken;

// A TCP client socket over POSIX sockets. In blocking mode every call does its
// work before it returns and needs no event loop; each wait is bounded by
// Timeout, by an optional deadline for the whole open-send-receive, and by an
// optional stop token; a wait that the deadline or the token ends throws
// ESocketInterrupted after closing the connection. In non-blocking mode the open only starts the connect, and the
// connect, read and write events come from the event loop.
//
// The socket is also its own connection object: event handlers get it both as
// Sender and as Socket.

enum TClientType { ctNonBlocking, ctBlocking };

// A failed socket call: "Socket error: <system text> (<code>), on API '<call>'".
class ESocketError : public Exception
{
public:
    explicit ESocketError(const QString &message, int errorCode = 0, const QString &api = QString());
    ESocketError(int errorCode, const QString &api, const QString &systemText = QString());

    int ErrorCode() const { return FErrorCode; }
    QString Api() const { return FApi; }

private:
    int FErrorCode;
    QString FApi;
};

// A wait ended by the stop token or by the deadline, not by the network.
class ESocketInterrupted : public ESocketError
{
public:
    explicit ESocketInterrupted(bool stopped);
    bool Stopped() const { return FStopped; }

private:
    bool FStopped;
};

// Host is a numeric loopback address: 127.0.0.0/8, ::1, or 127.x.y.z mapped
// into IPv6. Names (even "localhost") are not: they resolve elsewhere.
bool IsLoopbackAddress(const QString &Host);

class TClientSocket : public QObject
{
    Q_OBJECT

public:
    explicit TClientSocket(QObject *AOwner = nullptr);
    ~TClientSocket() override;

    QString Host() const { return FHost; }
    void SetHost(const QString &Value);
    QString Address() const { return FAddress; }
    void SetAddress(const QString &Value);
    int Port() const { return FPort; }
    void SetPort(int Value);
    TClientType ClientType() const { return FClientType; }
    void SetClientType(TClientType Value);
    int Timeout() const { return FTimeout; }
    void SetTimeout(int Milliseconds);
    using TClock = std::chrono::steady_clock;
    // No deadline: TClock::time_point::max().
    TClock::time_point Deadline() const { return FDeadline; }
    void SetDeadline(TClock::time_point Value) { FDeadline = Value; }
    TCancelToken *StopToken() const { return FStopToken; }
    void SetStopToken(TCancelToken *Token) { FStopToken = Token; }

    bool Active() const { return FHandle >= 0; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool Connected() const { return FConnected; }

    int SendBuf(const char *Buf, int Count);
    int ReceiveBuf(char *Buf, int Count);

    TSocketNotifyEvent OnLookup;
    TSocketNotifyEvent OnConnecting;
    TSocketNotifyEvent OnConnect;
    TSocketNotifyEvent OnDisconnect;
    TSocketErrorEvent OnError;
    TSocketNotifyEvent OnRead;
    TSocketNotifyEvent OnWrite;

private:
    void CheckInactive() const;
    void DoOpen();
    template <typename TError>
    [[noreturn]] void Fail(const TError &Error);
    struct TConnectResult
    {
        int Handle = -1; // the connected (or, Pending, connecting) endpoint
        int Error = 0;   // when no address took: the last failure; ETIMEDOUT when the wait ran out
        bool Pending = false;
    };
    TConnectResult ConnectAny(const struct addrinfo *List);
    int AwaitConnect(int Handle);
    struct addrinfo *Lookup(const QByteArray &Name, const struct addrinfo &Hints);
    enum TWaitEnd { weReady, weTimedOut, weStopped, weDeadline };
    TWaitEnd Wait(int Handle, short Events) const;
    [[noreturn]] void Interrupted(TWaitEnd End);
    bool WaitFor(short Events, int &ErrorCode);
    int SocketFailed(TErrorEvent Kind, int ErrorCode, const char *Api);
    void CloseHandle();
    void ConnectionMade();
    void StartNotifiers();
    void StartReadNotifier();
    void NonBlockingWritable();
    void NonBlockingReadable();
    void Notify(const TSocketNotifyEvent &Event);

    QString FHost;
    QString FAddress;
    int FPort = 0;
    TClientType FClientType = ctNonBlocking;
    int FTimeout = 0;
    TClock::time_point FDeadline = TClock::time_point::max();
    TCancelToken *FStopToken = nullptr;
    bool FReadAfterEnd = false; // the one read after a stop or the deadline is done
    int FHandle = -1;
    bool FConnected = false;
    QSocketNotifier *FReadNotifier = nullptr;
    QSocketNotifier *FWriteNotifier = nullptr;
};
