#include "components/QueryText.h"

#include <QUrl>

#include <arpa/inet.h>

namespace {

bool IsAscii(QStringView Text)
{
    for (QChar c : Text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// A fully qualified name may end in the root's empty label: "example.de." is
// the same name as "example.de", and servers expect the latter.
QString WithoutRootDot(const QString &Text)
{
    return Text.endsWith(u'.') ? Text.chopped(1) : Text;
}

QString AceOf(const QString &Name)
{
    if (IsAscii(Name))
        return Name;
    const QByteArray ace = QUrl::toAce(Name);
    return ace.isEmpty() ? Name : QString::fromLatin1(ace);
}

// Line breaks, tabs and the other C0 and C1 controls, and the Unicode line
// and paragraph separators: none belongs in a one-line request.
bool HasControl(QStringView Text)
{
    for (QChar c : Text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

bool HasBlank(QStringView Text)
{
    for (QChar c : Text)
        if (c.isSpace())
            return true;
    return false;
}

// An address, or an address block with a prefix length: "192.0.2.0/24".
TQueryText::TKind AddressKind(const QString &Name)
{
    const qsizetype slash = Name.indexOf(u'/');
    if (slash >= 0 && !TQueryText::IsDigits(QStringView(Name).mid(slash + 1)))
        return TQueryText::qkEmpty;
    const QByteArray address = Name.left(slash).toLatin1();
    unsigned char parsed[16];
    if (::inet_pton(AF_INET, address.constData(), parsed) == 1)
        return TQueryText::qkIPv4;
    if (::inet_pton(AF_INET6, address.constData(), parsed) == 1)
        return TQueryText::qkIPv6;
    return TQueryText::qkEmpty;
}

// Why a text is no query, and what to ask instead; empty for a query.
QString RefusalOf(const QString &Typed)
{
    const QString ask = QStringLiteral("ask about one name, address or AS number");
    if (HasControl(Typed))
        return QStringLiteral("The text holds a line break or another control character; %1, on one line.").arg(ask);
    if (Typed.contains(QLatin1String("://"))) {
        const QString host = QUrl(Typed).host();
        return host.isEmpty() ? QStringLiteral("%1 is a web address; %2.").arg(Typed, ask)
                              : QStringLiteral("%1 is a web address; ask about %2").arg(Typed, host);
    }
    if (HasBlank(Typed))
        return QStringLiteral("\u201c%1\u201d has blanks inside; %2.").arg(Typed, ask);
    const qsizetype at = Typed.lastIndexOf(u'@');
    if (at >= 0) {
        const QString domain = WithoutRootDot(Typed.mid(at + 1));
        return domain.isEmpty() ? QStringLiteral("%1 is an e-mail address; %2.").arg(Typed, ask)
                                : QStringLiteral("%1 is an e-mail address; ask about %2").arg(Typed, domain);
    }
    const qsizetype slash = Typed.indexOf(u'/');
    if (slash > 0 && AddressKind(WithoutRootDot(Typed)) == TQueryText::qkEmpty)
        return QStringLiteral("%1 is a web address; ask about %2").arg(Typed, Typed.left(slash));
    return {};
}

} // namespace

bool TQueryText::IsDigits(QStringView Text)
{
    if (Text.isEmpty())
        return false;
    for (QChar c : Text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

TQueryText TQueryText::Parse(const QString &Typed)
{
    TQueryText query;
    query.FTyped = Typed.trimmed();
    if (query.FTyped.isEmpty())
        return query;
    query.FRefusal = RefusalOf(query.FTyped);
    if (!query.FRefusal.isEmpty()) {
        // A component told to send such a text anyway sends it as one line.
        query.FKind = qkNotAQuery;
        if (!HasControl(query.FTyped))
            query.FName = query.FAce = WithoutRootDot(query.FTyped);
        return query;
    }
    query.FName = WithoutRootDot(query.FTyped);
    query.FAce = AceOf(query.FName);
    if (!AsDigits(query.FName).isEmpty()) {
        query.FKind = qkAsNumber;
        return query;
    }
    query.FKind = AddressKind(query.FName);
    if (query.FKind != qkEmpty)
        return query;
    query.FKind = query.FName.contains(u'.') ? qkName : qkTopLevel;
    query.FTld = query.FAce.section(u'.', -1).toLower();
    return query;
}

QString TQueryText::AsDigits(QStringView Text)
{
    if (Text.size() < 3 || !Text.startsWith(QLatin1String("as"), Qt::CaseInsensitive) || !IsDigits(Text.mid(2)))
        return {};
    return Text.mid(2).toString();
}

QString TQueryText::Key(const QString &Text)
{
    QString key = WithoutRootDot(Text.trimmed());
    if (key.startsWith(u'.'))
        key.remove(0, 1);
    return AceOf(key).toLower();
}
