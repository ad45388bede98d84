#pragma once

#include "platform/clientsocket.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// The base of the query components: one request-and-reply exchange with a TCP
// server over an owned blocking client socket. A derived class supplies the
// request and may edit the reply through the three hooks.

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

public:
    static const QByteArray NoAnswerText;
    static const QByteArray NoConnectionText;
    static constexpr int AboutLength = 10;
    static constexpr int DefaultTimeout = 30000;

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
    QByteArray Exchange();

    TClientSocket *FSocket;
    QString FAbout;
    bool FConnected = false;
    bool FKeepConnection = false;
};
