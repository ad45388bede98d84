#include "query/WhoIsReply.h"

#include "components/PXWhoIs.h"
#include "platform/codepage.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// Characters that change the order or the lines of the text around them
// without a glyph of their own.
bool IsHiddenFormat(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F
        || c == 0x061C || c == 0x2028 || c == 0x2029;
}

bool HasHighBytes(const QByteArray &reply)
{
    return std::any_of(reply.cbegin(), reply.cend(), [](char c) { return uchar(c) > 127; });
}

bool IsUtf8(const QByteArray &reply, bool complete)
{
    QStringDecoder::Flags flags = QStringDecoder::Flag::ConvertInitialBom;
    if (complete)
        flags |= QStringDecoder::Flag::Stateless;
    QStringDecoder decoder(QStringDecoder::Utf8, flags);
    const QString text = decoder.decode(reply); // decodes only when it becomes a string
    return !decoder.hasError();
}

// ISO-2022-JP switches into its double-byte sets with ESC $ @ or ESC $ B.
bool HasIso2022JpEscapes(const QByteArray &reply)
{
    return reply.contains("\x1b$B") || reply.contains("\x1b$@");
}

// Latin-5 is Latin-1 with six Turkish letters in the place of Icelandic ones.
QString FromLatin5(const QByteArray &reply)
{
    QString text = QString::fromLatin1(reply);
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0xD0: c = QChar(0x011E); break;
        case 0xDD: c = QChar(0x0130); break;
        case 0xDE: c = QChar(0x015E); break;
        case 0xF0: c = QChar(0x011F); break;
        case 0xFD: c = QChar(0x0131); break;
        case 0xFE: c = QChar(0x015F); break;
        default: break;
        }
    }
    return text;
}

QString FromCharset(const QByteArray &reply, const QByteArray &charset)
{
    if (charset == "ISO-8859-1")
        return QString::fromLatin1(reply);
    if (charset == "ISO-8859-9")
        return FromLatin5(reply);
    if (charset == "CP1251")
        return FromWindows1251(reply);
    QStringDecoder decoder(charset.constData());
    return decoder.isValid() ? decoder.decode(reply) : QString::fromLatin1(reply);
}

// A server's own character set holds unless the reply shows otherwise: an
// 8-bit reply that is valid UTF-8 with bytes above 127 is UTF-8 (servers move
// to it), and ISO-2022-JP, being 7-bit, is taken only where its escapes are.
bool InServerCharset(const QByteArray &reply, const QByteArray &charset, bool complete)
{
    if (charset.isEmpty())
        return false;
    if (charset == "ISO-2022-JP")
        return HasIso2022JpEscapes(reply);
    return !(HasHighBytes(reply) && IsUtf8(reply, complete));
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

QString MemoText(const QByteArray &reply, bool Complete, const QByteArray &Charset)
{
    if (InServerCharset(reply, Charset, Complete))
        return Shown(FromCharset(reply, Charset));
    return MemoText(reply, Complete);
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
    if (!Hop.Request.isEmpty())
        return OneLine(u'[' + Hop.Protocol + u' ' + Hop.Server + QStringLiteral(", asked \"") + Hop.Request + QStringLiteral("\"]"));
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
        if (Hop.Protocol == TWhoIsHop::Rdap && !Hop.Server.contains(QLatin1String("://")))
            return QStringLiteral("[RDAP: %1]").arg(Hop.Error); // no service was found to ask
        return QStringLiteral("[%1 failed: %2]").arg(Hop.Server, Hop.Error);
    case TWhoIsHop::heStopped:
        return QStringLiteral("[query stopped]");
    case TWhoIsHop::heDeadline:
        return QStringLiteral("[the server did not finish in time]");
    case TWhoIsHop::heCut:
        // RDAP keeps the JSON as it came and renders none of a cut one.
        return QStringLiteral("[reply cut at %1]")
            .arg(SizeText(Hop.Protocol == TWhoIsHop::Rdap ? Hop.Json.size() : Hop.Reply.size()));
    case TWhoIsHop::heRefused:
        return QStringLiteral("[referral to %1 not followed: %2]").arg(Hop.Server, Hop.Error);
    }
    return QString();
}

QString HopText(const TWhoIsHop &Hop)
{
    QString text = HeaderLine(Hop);
    if (!Hop.Reply.isEmpty())
        text += u'\n' + MemoText(Hop.Reply, Hop.End == TWhoIsHop::heDone, Hop.Charset);
    const QString end = EndLine(Hop);
    if (!end.isEmpty())
        text += u'\n' + end;
    if (!Hop.Note.isEmpty())
        text += u'\n' + Hop.Note;
    return text;
}

QString MemoText(const QList<TWhoIsHop> &Hops)
{
    QString text;
    for (const TWhoIsHop &hop : Hops) {
        if (!text.isEmpty())
            text += HopSeparator;
        text += HopText(hop);
    }
    return text;
}

// IANA's record only leads to the answer; any other reply is one.
bool NoAnswer(const QList<TWhoIsHop> &Hops)
{
    if (Hops.isEmpty() || Hops.last().End != TWhoIsHop::heFailed)
        return false;
    return std::all_of(Hops.cbegin(), Hops.cend(), [](const TWhoIsHop &hop) {
        return hop.End == TWhoIsHop::heFailed
            || (hop.Protocol == TWhoIsHop::Whois
                && hop.Server.compare(TPXWhoIs::FallbackHost, Qt::CaseInsensitive) == 0);
    });
}

QString FailureText(const QList<TWhoIsHop> &Hops)
{
    QStringList lines;
    for (const TWhoIsHop &hop : Hops)
        if (hop.End == TWhoIsHop::heFailed)
            lines << EndLine(hop);
    return lines.join(u'\n');
}

bool IsLoneFailure(const QList<TWhoIsHop> &Hops)
{
    return Hops.size() == 1 && Hops.first().End == TWhoIsHop::heFailed;
}

} // namespace WhoIsReply
