#pragma once

// Scripted WHOIS servers that answer the way the real ones write, each reached
// by its host name through a chain's address map: enough of the WHOIS world
// for tests of the hop chain and of the WhoIs page.
#include "query/WhoIsChain.h"
#include "query/WhoIsHop.h"
#include "loopbackserver.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

QByteArray FirstLine(const QByteArray &received);

// IANA's answer names the registry of the top-level domain, or for an
// address or AS number the address registry, the way whois.iana.org writes it.
QByteArray IanaAnswer(const QByteArray &received);
// A thin .com/.net record naming the registrar's server.
QByteArray VerisignAnswer(const QByteArray &received);
// An address registry's answer, referring on to another registry.
QByteArray ArinAnswer(const QByteArray &received);

TServerScript Answering(std::function<QByteArray(const QByteArray &)> responder);

// The servers a test's chain can reach, each by its host name.
class TServers
{
public:
    void Add(const QString &host, const TServerScript &script);
    void Add(const QString &host, const QByteArray &reply);
    void Refuse(const QString &host);

    TLoopbackServer &operator[](const QString &host) { return *FServers.at(host); }

    QHash<QString, TWhoIsChain::TEndpoint> Map() const;

private:
    std::map<QString, std::unique_ptr<TLoopbackServer>> FServers;
    std::map<QString, std::unique_ptr<TRefusedPort>> FRefused;
};

// The servers of the choice table, answering as the real ones write.
void AddTheInternet(TServers &servers);

QStringList ServersOf(const QList<TWhoIsHop> &hops);
