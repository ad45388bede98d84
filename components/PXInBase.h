#pragma once

#include "platform/cancel.h"
#include "platform/clientsocket.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// The base of the query components: one request-and-reply exchange with a TCP
// server over an owned blocking client socket. A derived class supplies the
// request and may edit the reply through the three hooks.
//
// Every Execute ends: each wait is bounded by Timeout, the whole exchange by
// Deadline, the reply by MaxReplySize, and a stop token handed in ends it from
// another thread. A stop, the deadline or the cap returns what had arrived and
// says so through Stopped, DeadlineReached or ReplyCut.

// True when T reads as a dotted numeric address: four pieces of 0 to 255 and
// no fifth piece that is an integer.
bool IsIPAddress(const QString &T);

class TPXInetBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(int Port READ Port WRITE SetPort)
    Q_PROPERTY(QString Host READ Host WRITE SetHost)
    Q_PROPERTY(QString Address READ Address WRITE SetAddress)
    Q_PROPERTY(bool KeepConnection READ KeepConnection WRITE SetKeepConnection)
    Q_PROPERTY(int Timeout READ Timeout WRITE SetTimeout)
    Q_PROPERTY(int Deadline READ Deadline WRITE SetDeadline)
    Q_PROPERTY(int MaxReplySize READ MaxReplySize WRITE SetMaxReplySize)
    Q_PROPERTY(bool DeadlineReached READ DeadlineReached)
    Q_PROPERTY(bool ReplyCut READ ReplyCut)
    Q_PROPERTY(bool Stopped READ Stopped)

public:
    static const QByteArray NoAnswerText;
    static const QByteArray NoConnectionText;
    static constexpr int AboutLength = 10;
    static constexpr int DefaultTimeout = 30000;
    static constexpr int DefaultDeadline = 60000;
    static constexpr int DefaultMaxReplySize = 4 << 20;
    static constexpr int ReadChunkSize = 64 << 10;

    explicit TPXInetBase(QObject *AOwner = nullptr);
    ~TPXInetBase() override;

    QString About() const { return FAbout; }
    void SetAbout(const QString &Value);
    int Port() const;
    void SetPort(int Value);
    QString Host() const;
    void SetHost(const QString &Value);
    QString Address() const;
    void SetAddress(const QString &Value);
    TClientType ClientType() const;
    void SetClientType(TClientType Value);
    bool KeepConnection() const { return FKeepConnection; }
    void SetKeepConnection(bool Value) { FKeepConnection = Value; }
    int Timeout() const;
    void SetTimeout(int Milliseconds);
    // Milliseconds from the start of Execute to its return; 0 for no limit.
    int Deadline() const { return FDeadline; }
    void SetDeadline(int Milliseconds) { FDeadline = qMax(0, Milliseconds); }
    // Bytes of reply kept; 0 for no limit.
    int MaxReplySize() const { return FMaxReplySize; }
    void SetMaxReplySize(int Bytes) { FMaxReplySize = qMax(0, Bytes); }
    // Cancel() on the token, from any thread, ends a running Execute.
    TCancelToken *StopToken() const { return FSocket->StopToken(); }
    void SetStopToken(TCancelToken *Token) { FSocket->SetStopToken(Token); }
    // How the last Execute ended, when it did not end with the server's close.
    bool DeadlineReached() const { return FDeadlineReached; }
    bool ReplyCut() const { return FReplyCut; }
    bool Stopped() const { return FStopped; }
    bool Connected() const { return FConnected; }
    TClientSocket *Socket() const { return FSocket; }

    void Connect();
    void Disconnect();
    QByteArray Execute();

    TSocketNotifyEvent OnConnect;
    TSocketNotifyEvent OnDisconnect;
    TSocketErrorEvent OnError;
    TSocketNotifyEvent OnLookup;
    TSocketNotifyEvent OnConnecting;
    TSocketNotifyEvent OnSendTextToSocket;
    TSocketNotifyEvent OnReceiveTextFromSocket;

protected:
    virtual void BeforeExecute();
    virtual void AfterExecute(QByteArray &Reply);
    virtual QByteArray GetRequest();

private:
    void SetHostOrAddress(const QString &Value);
    void Exchange(QByteArray &Reply);
    void Receive(QByteArray &Reply);
    void NoteInterruption(const ESocketInterrupted &Interruption);

    TClientSocket *FSocket;
    QString FAbout;
    bool FConnected = false;
    bool FKeepConnection = false;
    int FDeadline = DefaultDeadline;
    int FMaxReplySize = DefaultMaxReplySize;
    bool FDeadlineReached = false;
    bool FReplyCut = false;
    bool FStopped = false;
};
