#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Turning a WHOIS reply into memo lines: every line feed ends a line and is
// not part of it, the text after the last line feed is the last line, and
// carriage returns stay in their lines.
namespace WhoIsReply {

QList<QByteArray> SplitLines(const QByteArray &reply);

// The lines as the memo shows them: UTF-8 when the whole reply is valid
// UTF-8, otherwise one character per byte in the memo's Cyrillic code page.
// A carriage return shows as nothing, as it does in a line of the memo.
QStringList MemoLines(const QByteArray &reply);

} // namespace WhoIsReply
