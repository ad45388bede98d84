/*
 * Splits reply bytes at line feeds, then decodes each line with one encoding chosen for the whole
 * reply.
 */
#include "app/WhoIsReply.h"

#include "platform/codepage.h"

namespace WhoIsReply {

QList<QByteArray> SplitLines(const QByteArray &reply)
{
    QList<QByteArray> lines;
    QByteArray current;
    for (qsizetype i = 0; i < reply.size(); ++i) {
        const char c = reply.at(i);
        if (c != '\n')
            current.append(c);
        // A closing line feed adds no empty last line: "a\n" gives one line, "a\n\nb" three, an
        // empty reply none.
        if (c == '\n' || i == reply.size() - 1) {
            lines.append(current);
            current.clear();
        }
    }
    return lines;
}

QStringList MemoLines(const QByteArray &reply)
{
    const bool utf8 = IsValidUtf8(reply);
    QStringList shown;
    for (QByteArray line : SplitLines(reply)) {
        line.replace('\r', QByteArray());
        shown.append(utf8 ? QString::fromUtf8(line) : FromWindows1251(line));
    }
    return shown;
}

} // namespace WhoIsReply
