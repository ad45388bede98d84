#include "query/WhoIsReply.h"

#include "platform/codepage.h"

#include <QStringDecoder>

namespace {

// Characters that change the order or the lines of the text around them
// without a glyph of their own.
bool IsHiddenFormat(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F
        || c == 0x061C || c == 0x2028 || c == 0x2029;
}

QString Decoded(const QByteArray &reply, bool complete)
{
    // A byte-order mark is a character like any other here: the one at the
    // start is kept, as are those that start later lines.
    QStringDecoder::Flags flags = QStringDecoder::Flag::ConvertInitialBom;
    if (complete)
        flags |= QStringDecoder::Flag::Stateless; // a cut-off sequence at the end is an error
    QStringDecoder decoder(QStringDecoder::Utf8, flags);
    QString text = decoder.decode(reply);
    if (decoder.hasError())
        text = FromWindows1251(reply);
    return text;
}

bool IsC1(char16_t c)
{
    return c >= 0x80 && c <= 0x9F;
}

QString CodeMark(char16_t c)
{
    return QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// One character that is not a line break of the memo, as the memo shows it:
// C0 controls and DEL as their control pictures, C1 controls and the hidden
// format characters as "<U+XXXX>".
void AppendShown(QString &shown, char16_t c)
{
    if (c < 0x20 && c != u'\t')
        shown.append(QChar(char16_t(0x2400 + c)));
    else if (c == 0x7F)
        shown.append(QChar(char16_t(0x2421)));
    else if (IsC1(c) || IsHiddenFormat(c))
        shown.append(CodeMark(c));
    else
        shown.append(QChar(c));
}

// Drops CRs and the final LF, and makes hidden and control characters visible.
QString Shown(const QString &text)
{
    qsizetype end = text.size();
    if (end > 0 && text.at(end - 1) == u'\n')
        --end;
    QString shown;
    shown.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r')
            continue;
        if (c == u'\n' || c == 0)
            shown.append(QChar(c));
        else
            AppendShown(shown, c);
    }
    return shown;
}

QString SizeText(qsizetype bytes)
{
    const qsizetype MiB = 1 << 20;
    if (bytes > 0 && bytes % MiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / MiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

namespace WhoIsReply {

QList<QByteArray> SplitLines(const QByteArray &reply)
{
    QList<QByteArray> lines;
    QByteArray current;
    for (qsizetype i = 0; i < reply.size(); ++i) {
        const char c = reply.at(i);
        if (c != '\n')
            current.append(c);
        if (c == '\n' || i == reply.size() - 1) {
            lines.append(current);
            current.clear();
        }
    }
    return lines;
}

QString MemoText(const QByteArray &reply, bool Complete)
{
    return Shown(Decoded(reply, Complete));
}

QStringList MemoLines(const QByteArray &reply)
{
    if (reply.isEmpty())
        return {};
    return MemoText(reply).split(u'\n');
}

QString OneLine(const QString &Text)
{
    QString shown;
    shown.reserve(Text.size());
    for (QChar c : Text)
        AppendShown(shown, c.unicode());
    return shown;
}

QString ServerName(const QString &Protocol, const QString &Server)
{
    return OneLine(Protocol == TWhoIsHop::Whois ? Server : Protocol + u' ' + Server);
}

QString HeaderLine(const TWhoIsHop &Hop)
{
    return OneLine(u'[' + Hop.Protocol + u' ' + Hop.Server + u']');
}

QString EndText(const TWhoIsHop &Hop);

QString EndLine(const TWhoIsHop &Hop)
{
    const QString line = EndText(Hop);
    return line.isEmpty() ? line : OneLine(line);
}

QString EndText(const TWhoIsHop &Hop)
{
    switch (Hop.End) {
    case TWhoIsHop::heDone:
        break;
    case TWhoIsHop::heFailed:
        return QStringLiteral("[%1 failed: %2]").arg(Hop.Server, Hop.Error);
    case TWhoIsHop::heStopped:
        return QStringLiteral("[query stopped]");
    case TWhoIsHop::heDeadline:
        return QStringLiteral("[the server did not finish in time]");
    case TWhoIsHop::heCut:
        return QStringLiteral("[reply cut at %1]").arg(SizeText(Hop.Reply.size()));
    case TWhoIsHop::heRefused:
        return QStringLiteral("[referral to %1 not followed: %2]").arg(Hop.Server, Hop.Error);
    }
    return QString();
}

QString MemoText(const QList<TWhoIsHop> &Hops)
{
    QString text;
    for (const TWhoIsHop &hop : Hops) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += HeaderLine(hop);
        if (!hop.Reply.isEmpty())
            text += u'\n' + MemoText(hop.Reply, hop.End == TWhoIsHop::heDone);
        const QString end = EndLine(hop);
        if (!end.isEmpty())
            text += u'\n' + end;
    }
    return text;
}

bool IsLoneFailure(const QList<TWhoIsHop> &Hops)
{
    return Hops.size() == 1 && Hops.first().End == TWhoIsHop::heFailed;
}

} // namespace WhoIsReply
