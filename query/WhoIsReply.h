#pragma once

#include "query/WhoIsHop.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Turning WHOIS replies into memo text. Every line feed ends a line and is not
// part of it, the text after the last line feed is the last line, and carriage
// returns stay in their lines (and show as nothing).
//
// The text is shown faithfully but safely: C0 control characters other than
// tab, CR, LF and NUL, and DEL, become their control pictures (U+2400 + code,
// U+2421), and the C1 controls and the invisible characters that reorder or break the text around them (bidi
// embeddings, overrides, isolates and marks, line and paragraph separators)
// become "<U+XXXX>", so that no reply can draw one thing and hold another.
namespace WhoIsReply {

QList<QByteArray> SplitLines(const QByteArray &reply);

// The reply as the memo shows it, lines joined by LF: UTF-8 when the whole
// reply is valid UTF-8, otherwise one character per byte in the memo's
// Cyrillic code page. A reply that was broken off (Complete false) may end
// inside a UTF-8 sequence; that last piece is left out.
QString MemoText(const QByteArray &reply, bool Complete = true);
// The reply of a server that writes in Charset ("ISO-8859-1", "ISO-8859-9",
// "ISO-2022-JP", "CP1251"; empty for UTF-8): read in that set, except that an
// 8-bit reply that is valid UTF-8 with bytes above 127 is UTF-8, and
// ISO-2022-JP is taken only where its escape sequences are.
QString MemoText(const QByteArray &reply, bool Complete, const QByteArray &Charset);
QStringList MemoLines(const QByteArray &reply);

// Text for one line of the memo, the status line or a message, shown as the
// memo shows a reply, with every line break (LF, CR, VT, FF, NEL, U+2028,
// U+2029) and NUL marked too: whatever a server put into a header, a reason
// or a URL stays on its line.
QString OneLine(const QString &Text);

// How the memo and the status line name a server: "whois.iana.org",
// "RDAP https://...".
QString ServerName(const QString &Protocol, const QString &Server);
// The line above a hop's reply: "[WHOIS whois.iana.org]", "[RDAP https://...]",
// with the request where it is not the typed name:
// "[WHOIS whois.denic.de, asked "-T dn,ace example.de"]".
QString HeaderLine(const TWhoIsHop &Hop);
// The line below a hop's reply that says how it ended; empty for heDone.
QString EndLine(const TWhoIsHop &Hop);
// One hop: its header, its reply, how it ended and what the query learnt.
QString HopText(const TWhoIsHop &Hop);
// What stands between two hops' texts: an empty line.
inline const QString HopSeparator = QStringLiteral("\n\n");
// All hops in the order asked, each under its header and an empty line
// between two hops.
QString MemoText(const QList<TWhoIsHop> &Hops);
// A query that brought no answer: its last hop failed, and every other one
// failed too or was IANA's record leading on.
bool NoAnswer(const QList<TWhoIsHop> &Hops);
// The failure lines of all hops that failed, one a line.
QString FailureText(const QList<TWhoIsHop> &Hops);
// A query whose one and only hop failed: the page shows the error in a box
// and leaves the memo empty.
bool IsLoneFailure(const QList<TWhoIsHop> &Hops);

} // namespace WhoIsReply
