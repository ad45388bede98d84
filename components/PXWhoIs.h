#pragma once

#include "components/PXInBase.h"
#include "components/QueryText.h"

#include <QStringList>

// The WHOIS client: writing Domain chooses the server by the longest key of
// ServerList that ends the domain in whole labels; Execute sends the domain
// and CR LF to port 43 and returns the whole reply. One exchange with one
// server: following referrals to further servers is TWhoIsChain's work.
//
// ServerList holds "key=host" lines, unsorted. A look-up compares keys
// without regard to case and takes the first line that matches; lines without
// "=" never match. The key "*" names the server for everything else.

class TPXWhoIs : public TPXInetBase
{
    Q_OBJECT
    Q_PROPERTY(QString Domain READ Domain WRITE SetDomain)
    Q_PROPERTY(bool AutoSelectServer READ AutoSelectServer WRITE SetAutoSelectServer)
    Q_PROPERTY(QStringList ServerList READ ServerList WRITE SetServerList)

public:
    static constexpr int WhoisPort = 43;
    static const QString FallbackHost;

    explicit TPXWhoIs(QObject *AOwner = nullptr);
    ~TPXWhoIs() override;

    static QStringList BuiltInServerList();

    QString Domain() const { return FDomain; }
    void SetDomain(const QString &Value);
    // Domain as the query engine has already parsed it.
    void SetQuery(const TQueryText &Query);
    bool AutoSelectServer() const { return FAutoSelectServer; }
    void SetAutoSelectServer(bool Value) { FAutoSelectServer = Value; }
    const QStringList &ServerList() const { return FServerList; }
    void SetServerList(const QStringList &Value);
    // What Execute sends instead of Domain, for servers that want more than
    // the name; empty: the domain's ASCII form.
    const QString &Request() const { return FRequest; }
    void SetRequest(const QString &Value) { FRequest = Value; }
    QString ServerFor(const QString &Key) const { return ServerIn(FServerList, Key); }
    static QString ServerIn(const QStringList &Lines, const QString &Key);
    // The host that writing Domain chooses from Lines, with AutoSelectServer on.
    static QString ChooseServer(const TQueryText &Query, const QStringList &Lines);

protected:
    QByteArray GetRequest() override;

private:
    QString FDomain;
    TQueryText FQuery; // FDomain, parsed
    QString FRequest;
    QStringList FServerList;
    bool FAutoSelectServer = true;
};
