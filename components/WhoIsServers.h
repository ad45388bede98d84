#pragma once

#include "components/QueryText.h"

#include <QByteArray>
#include <QString>

// What some port-43 servers need beyond the bare name, and the character set
// they write their replies in. Servers not named here take the query's ASCII
// form and answer in UTF-8 (or ASCII).
namespace WhoIsServers {

// The line sent to Host for Query, without the closing CR LF: "domain NAME"
// for the Verisign registries, "-T dn,ace NAME" for DENIC, "NAME/e" for JPRS,
// "n + ADDRESS" and "a NUMBER" for ARIN, "--charset=utf-8 NAME" for Punktum;
// the query's ASCII form for every other server.
QString Request(const QString &Host, const TQueryText &Query);

// The character set Host's replies come in ("ISO-8859-1", "ISO-8859-9",
// "ISO-2022-JP", "CP1251"); empty for UTF-8.
QByteArray Charset(const QString &Host);

} // namespace WhoIsServers
