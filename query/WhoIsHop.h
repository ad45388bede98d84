#pragma once

#include <QByteArray>
#include <QString>

// One server asked during a WHOIS query, and how that exchange ended. A query
// is a list of hops in the order they were asked; the page turns the list into
// memo text, each hop under a header naming its protocol and server.
struct TWhoIsHop
{
    enum TEnd {
        heDone,     // the server closed the connection after its reply
        heFailed,   // nothing usable: refused, unresolvable, timed out, empty
        heStopped,  // the user stopped the query; Reply holds what had arrived
        heDeadline, // the query's deadline ran out; Reply holds what had arrived
        heCut,      // the reply passed the size cap; Reply holds the first part
        heRefused,  // a referral that was not followed; Error says why
    };

    // The protocols a hop speaks: port 43, or RDAP over HTTPS.
    static constexpr QLatin1String Whois{"WHOIS"};
    static constexpr QLatin1String Rdap{"RDAP"};

    QString Protocol = Whois;
    QString Server;   // the host asked, or for RDAP the URL fetched
    QString Request;  // port 43: the line sent (no CR LF) where it is not the name as typed
    QByteArray Charset; // port 43: the server's character set; empty for UTF-8
    QByteArray Reply; // the bytes received (for RDAP: the rendered text, UTF-8)
    QByteArray Json;  // RDAP only: the JSON body as received
    TEnd End = heDone;
    QString Error;    // heFailed: why, in words for the user
    QString Note;     // what the query learnt beyond the reply, shown under it
};
