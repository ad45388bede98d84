// How a summary reads: the lines of the page and the terminal, the JSON of
// scripts, the statuses in words.
#include "query/Summary.h"

#include "query/WhoIsDates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

using F = TSummaryField;

// EPP statuses (RFC 5731, RFC 3915), their RDAP names (RFC 8056) written as
// one word, and the words ccTLD registries use.
const std::pair<const char *, const char *> StatusTexts[] = {
    {"ok", "active"},
    {"active", "active"},
    {"clienttransferprohibited", "transfer locked by the registrar"},
    {"servertransferprohibited", "transfer locked by the registry"},
    {"transferprohibited", "transfer locked"},
    {"clientupdateprohibited", "changes locked by the registrar"},
    {"serverupdateprohibited", "changes locked by the registry"},
    {"updateprohibited", "changes locked"},
    {"clientdeleteprohibited", "deletion locked by the registrar"},
    {"serverdeleteprohibited", "deletion locked by the registry"},
    {"deleteprohibited", "deletion locked"},
    {"clientrenewprohibited", "renewal locked by the registrar"},
    {"serverrenewprohibited", "renewal locked by the registry"},
    {"renewprohibited", "renewal locked"},
    {"clienthold", "not published in DNS, held by the registrar"},
    {"serverhold", "not published in DNS, held by the registry"},
    {"pendingdelete", "being deleted"},
    {"redemptionperiod", "deleted, can still be restored"},
    {"pendingrestore", "being restored"},
    {"pendingtransfer", "being transferred"},
    {"pendingcreate", "being created"},
    {"pendingrenew", "being renewed"},
    {"pendingupdate", "being changed"},
    {"addperiod", "newly registered, grace period"},
    {"autorenewperiod", "renewed automatically, grace period"},
    {"renewperiod", "renewed, grace period"},
    {"transferperiod", "newly transferred, grace period"},
    {"inactive", "not delegated"},
    {"locked", "locked"},
    {"connect", "registered and delegated"},
    {"registered", "registered"},
    {"delegated", "delegated"},
    {"verified", "verified"},
    {"published", "published"},
};

QString Joined(const QStringList &Values)
{
    return Values.join(QStringLiteral(", "));
}

// An empty source gives an empty text, so a tooltip does not end in a bare "from the".
QString FromText(const QString &Source)
{
    return Source.isEmpty() ? QString() : QStringLiteral("from the ") + Source;
}

// The date in the reader's locale followed by how far it lies from Today. Text that does not parse
// as a date is shown as TWhoIsDate holds it instead of being dropped, so an odd registry format
// still reaches the reader.
QString DateText(const QString &Text, const QLocale &Locale, const QDate &Today)
{
    const TWhoIsDate date = TWhoIsDate::Parse(Text);
    if (!date.IsValid())
        return date.Text;
    return date.LocalText(Locale) + QStringLiteral(", ") + WhoIsDates::Relative(date.Date, Today);
}

// Turns codes into words one by one and keeps their order, so "ok" and "clientHold" become
// "active, not published in DNS, held by the registrar". A code that is not in the table stands as
// the registry wrote it.
QString StatusText(const QStringList &Codes)
{
    QStringList words;
    for (const QString &code : Codes)
        words << TSummaryReader::StatusWords(code);
    return Joined(words);
}

// Builds the page lines of one summary. Domain() or Number() is called once and appends to Lines
// through the smaller methods, so the order of the calls in those two is the order on the page. A
// field without a value leaves no line behind, which is why the callers need no checks of their
// own.
class TLines
{
public:
    TLines(const TWhoIsSummary &Summary, const QLocale &Locale, const QDate &Today)
        : S(Summary), L(Locale), T(Today)
    {
    }

    void Add(const QString &Label, const QString &Text, const QString &Tooltip = QString())
    {
        Lines.append({Label, Text, Tooltip});
    }

    // A field on a line of its own, where the replies hold it.
    void Field(const QString &Label, F Field)
    {
        // A value wins over the redaction mark: "redacted" is shown where the field is marked and
        // holds no value at all.
        const TWhoIsSummary::TValue &v = S.Field(Field);
        if (v.Redacted && v.Values.isEmpty())
            Add(Label, QStringLiteral("redacted"), FromText(v.Source));
        else if (!v.Values.isEmpty())
            Add(Label, Joined(v.Values), FromText(v.Source));
    }

    // A date line with the registry's raw text in the tooltip, so the reader can compare the
    // parsed date with what was sent. Without a value it adds nothing.
    void Date(const QString &Label, F Field)
    {
        const TWhoIsSummary::TValue &v = S.Field(Field);
        if (v.Values.isEmpty())
            return;
        QString text = DateText(v.First(), L, T);
        QString tip = v.First() + u' ' + FromText(v.Source);
        // Other holds a differing answer from a second source, shown here as the registrar's. It
        // goes behind the main date in brackets, without the relative part, and its raw text and
        // source join the tooltip.
        if (!v.Other.isEmpty()) {
            text += QStringLiteral(" (registrar: %1)").arg(TWhoIsDate::Parse(v.Other.first()).LocalText(L));
            tip += QStringLiteral("; %1 %2").arg(v.Other.first(), FromText(v.OtherSource));
        }
        Add(Label, text, tip);
    }

    // Picks the label by comparing the date with today: an expiry on 2025-01-31 reads "Expires" on
    // that day and "Expired" from 2025-02-01. A date that does not parse cannot be compared and
    // keeps "Expires". Date() then leaves the line out if there is no value.
    void Expiry()
    {
        const TWhoIsSummary::TValue &v = S.Field(F::Expires);
        const TWhoIsDate date = TWhoIsDate::Parse(v.First());
        Date(date.IsValid() && date.Date < T ? QStringLiteral("Expired") : QStringLiteral("Expires"), F::Expires);
    }

    // The line shows the statuses in words, while the tooltip keeps the raw codes, which are what
    // one needs to look them up or quote them to a registrar. As with dates, a differing second
    // answer follows in brackets.
    void Status()
    {
        const TWhoIsSummary::TValue &v = S.Field(F::Status);
        if (v.Values.isEmpty())
            return;
        QString text = StatusText(v.Values);
        QString tip = Joined(v.Values) + u' ' + FromText(v.Source);
        if (!v.Other.isEmpty()) {
            text += QStringLiteral(" (registrar: %1)").arg(StatusText(v.Other));
            tip += QStringLiteral("; %1 %2").arg(Joined(v.Other), FromText(v.OtherSource));
        }
        Add(QStringLiteral("Status"), text, tip);
    }

    // The name servers and whether the delegation is signed: one line, as
    // both describe the delegation and the page has few lines to spare.
    void Delegation()
    {
        const TWhoIsSummary::TValue &servers = S.Field(F::NameServers);
        const TWhoIsSummary::TValue &dnssec = S.Field(F::Dnssec);
        QString signedText;
        // TSummaryReading::Add stores the DNSSEC answer as "yes" or "no", so one comparison is
        // enough. With no answer signedText stays empty and the line says nothing about signing,
        // which is not the same as "not signed".
        if (!dnssec.Values.isEmpty())
            signedText = dnssec.First() == QLatin1String("yes") ? QStringLiteral("signed") : QStringLiteral("not signed");
        QString tip = FromText(servers.Source);
        // The source of the DNSSEC answer is named apart when it differs from that of the name
        // servers; otherwise the one "from the" covers both.
        if (!dnssec.Values.isEmpty() && dnssec.Source != servers.Source)
            tip += QStringLiteral("; DNSSEC ") + FromText(dnssec.Source);
        // Gives for example "ns1.example.com, ns2.example.com; DNSSEC signed". Without name
        // servers a known DNSSEC answer gets a line under its own label, so it is not lost.
        if (!servers.Values.isEmpty())
            Add(QStringLiteral("Name servers"),
                Joined(servers.Values) + (signedText.isEmpty() ? QString() : QStringLiteral("; DNSSEC ") + signedText),
                tip);
        else if (!signedText.isEmpty())
            Add(QStringLiteral("DNSSEC"), signedText, FromText(dnssec.Source));
    }

    // Puts name, IANA ID and web address on one line and skips what is missing, so an ID without a
    // name still makes a line: "IANA ID 9999". The tooltip names the source of the name, or that
    // of the address when the name has none.
    void Registrar()
    {
        const TWhoIsSummary::TValue &name = S.Field(F::Registrar);
        QStringList parts;
        if (!name.Values.isEmpty())
            parts << name.First();
        if (!S.Field(F::RegistrarIanaId).Values.isEmpty())
            parts << QStringLiteral("IANA ID ") + S.Field(F::RegistrarIanaId).First();
        if (!S.Field(F::RegistrarUrl).Values.isEmpty())
            parts << S.Field(F::RegistrarUrl).First();
        if (!parts.isEmpty())
            Add(QStringLiteral("Registrar"), Joined(parts),
                FromText(name.Source.isEmpty() ? S.Field(F::RegistrarUrl).Source : name.Source));
    }

    // Two related fields on one line, first values only. A redacted part keeps its place as a
    // word, so a hidden organization with a known country reads "redacted, DE". The tooltip has
    // room for one source and takes the second field's when the first has none.
    void Pair(const QString &Label, F First, F Second)
    {
        const TWhoIsSummary::TValue &a = S.Field(First);
        const TWhoIsSummary::TValue &b = S.Field(Second);
        QStringList parts;
        for (const TWhoIsSummary::TValue *v : {&a, &b})
            if (!v->Values.isEmpty())
                parts << v->First();
            else if (v->Redacted)
                parts << QStringLiteral("redacted");
        if (!parts.isEmpty())
            Add(Label, Joined(parts), FromText(a.Source.isEmpty() ? b.Source : a.Source));
    }

    // The state of the answer in words, which follows the object's name on the first line.
    // saUnknown gives "answered" and not "registered", as the reply did not settle whether the
    // object exists.
    QString Heading() const
    {
        switch (S.Answer) {
        case TWhoIsSummary::saFound:
            return QStringLiteral("registered");
        case TWhoIsSummary::saUnknown:
            return QStringLiteral("answered");
        case TWhoIsSummary::saNotFound:
            return S.Kind == TWhoIsSummary::skDomain ? QStringLiteral("no such domain")
                                                     : QStringLiteral("no such object");
        case TWhoIsSummary::saRateLimited:
            return QStringLiteral("the server refused: rate limit");
        case TWhoIsSummary::saFailed:
            return QStringLiteral("the query failed: ") + S.Reason;
        }
        return QString();
    }

    void Domain()
    {
        // Lower case is needed before the comparison below: fromAce gives lower-case text, so
        // "EXAMPLE.COM" would otherwise look like a name with a different Unicode form and be
        // shown twice.
        const QString ace = (S.Ace.isEmpty() ? S.Query : S.Ace).toLower();
        // Without IgnoreIDNWhitelist Qt decodes names under listed top-level domains and leaves
        // the others in their xn-- form. With it "xn--mnchen-3ya.de" becomes "münchen.de" and the
        // line reads "münchen.de (xn--mnchen-3ya.de)". An empty result falls back to the ASCII
        // name.
        const QString unicode = QUrl::fromAce(ace.toLatin1(), QUrl::IgnoreIDNWhitelist);
        const QString name = unicode.isEmpty() || unicode == ace ? ace : unicode + QStringLiteral(" (") + ace + u')';
        Add(QStringLiteral("Domain"), name + QStringLiteral(", ") + Heading());
        // For the other answers the first line says what there is to say; fields picked up from
        // such a reply are not shown as facts about the domain.
        if (S.Answer != TWhoIsSummary::saFound)
            return;
        Registrar();
        Date(QStringLiteral("Created"), F::Created);
        Date(QStringLiteral("Updated"), F::Updated);
        Expiry();
        Status();
        Delegation();
        Pair(QStringLiteral("Abuse"), F::AbuseEmail, F::AbusePhone);
        Pair(QStringLiteral("Registrant"), F::Organization, F::Country);
    }

    // The lines of an address or an AS, with Label naming which. Kind decides between range and
    // network on one side and number and name on the other; the fields after that are common to
    // both, and the registration date is shown for addresses alone.
    void Number(const QString &Label)
    {
        Add(Label, S.Query + QStringLiteral(", ") + Heading());
        if (S.Answer != TWhoIsSummary::saFound)
            return;
        if (S.Kind == TWhoIsSummary::skAddress) {
            Pair(QStringLiteral("Range"), F::Range, F::Cidr);
            Field(QStringLiteral("Network"), F::NetworkName);
        } else {
            Field(QStringLiteral("AS number"), F::AsNumber);
            Field(QStringLiteral("AS name"), F::AsName);
        }
        Field(QStringLiteral("Organization"), F::Organization);
        Field(QStringLiteral("Country"), F::Country);
        Field(QStringLiteral("Registry"), F::Registry);
        Pair(QStringLiteral("Abuse"), F::AbuseEmail, F::AbusePhone);
        if (S.Kind == TWhoIsSummary::skAddress)
            Date(QStringLiteral("Registered"), F::Created);
    }

    QList<TWhoIsSummary::TLine> Lines;

private:
    // References, not copies: the summary, the locale and the date have to outlive this object.
    // Lines() keeps it as a local, so they do.
    const TWhoIsSummary &S;
    const QLocale &L;
    const QDate &T;
};

// Leaves the key out when there is no value, so scripts test for the key and do not meet null or
// an empty string.
void Put(QJsonObject &Object, const char *Key, const TWhoIsSummary::TValue &Value)
{
    if (!Value.Values.isEmpty())
        Object.insert(QLatin1String(Key), Value.First());
}

// Dates go out through IsoText, free of the locale and of the relative wording that DateText adds
// for people.
void PutDate(QJsonObject &Object, const char *Key, const TWhoIsSummary::TValue &Value)
{
    if (!Value.Values.isEmpty())
        Object.insert(QLatin1String(Key), TWhoIsDate::Parse(Value.First()).IsoText());
}

} // namespace

QString TSummaryReader::StatusWords(const QString &Code)
{
    // Brings the spellings of a status to one key: "clientTransferProhibited", "client transfer
    // prohibited" and "CLIENT_TRANSFER_PROHIBITED" all become "clienttransferprohibited". The
    // table's codes have to be written the same way, in lower case without blanks or underscores,
    // or they are not found.
    const QString key = Code.toLower().remove(u' ').remove(u'_');
    for (const auto &[code, words] : StatusTexts)
        if (key == QLatin1String(code))
            return QString::fromLatin1(words);
    // An unknown code is returned unchanged, with its own case and blanks.
    return Code;
}

QList<TWhoIsSummary::TLine> TWhoIsSummary::Lines(const QLocale &Locale, const QDate &Today) const
{
    TLines lines(*this, Locale, Today);
    if (Kind == skDomain)
        lines.Domain();
    else
        lines.Number(Kind == skAddress ? QStringLiteral("Address") : QStringLiteral("AS"));
    return lines.Lines;
}

// The same lines as the page, without their tooltips being handled here; they are joined by line
// breaks with none after the last.
QString TWhoIsSummary::Text(const QLocale &Locale, const QDate &Today) const
{
    QStringList text;
    for (const TLine &line : Lines(Locale, Today))
        text << line.Line();
    return text.join(u'\n');
}

QByteArray TWhoIsSummary::Json() const
{
    QJsonObject o;
    o.insert(QLatin1String("query"), Query);
    o.insert(QLatin1String("kind"), Kind == skDomain ? QStringLiteral("domain")
                                    : Kind == skAddress ? QStringLiteral("address") : QStringLiteral("as"));
    // "found" is false for saNotFound and true for the other two answers. A failed or refused
    // query has no such key, as it tells nothing about the object; it has "error" instead.
    if (Answer == saFound || Answer == saUnknown || Answer == saNotFound)
        o.insert(QLatin1String("found"), Answer != saNotFound);
    if (Answer == saFailed || Answer == saRateLimited)
        o.insert(QLatin1String("error"), Answer == saFailed ? Reason : QStringLiteral("the server refused: rate limit"));
    if (Kind == skDomain) {
        Put(o, "name", Field(F::Name));
        const QString ace = (Ace.isEmpty() ? Query : Ace).toLower();
        const QString unicode = QUrl::fromAce(ace.toLatin1(), QUrl::IgnoreIDNWhitelist);
        // The Unicode form is given when it differs from the ASCII one and the domain was found,
        // so a script can take the key as the sign of an internationalized name.
        if (Answer == saFound && !unicode.isEmpty() && unicode != ace)
            o.insert(QLatin1String("unicode_name"), unicode);
        Put(o, "registrar", Field(F::Registrar));
        Put(o, "registrar_iana_id", Field(F::RegistrarIanaId));
        Put(o, "registrar_url", Field(F::RegistrarUrl));
        PutDate(o, "created", Field(F::Created));
        PutDate(o, "updated", Field(F::Updated));
        PutDate(o, "expires", Field(F::Expires));
        // Statuses and name servers are arrays even with a single value, so scripts need not
        // handle two types. The statuses are the raw codes, not the words of StatusWords.
        if (!Field(F::Status).Values.isEmpty())
            o.insert(QLatin1String("status"), QJsonArray::fromStringList(Field(F::Status).Values));
        if (!Field(F::NameServers).Values.isEmpty())
            o.insert(QLatin1String("name_servers"), QJsonArray::fromStringList(Field(F::NameServers).Values));
        // A real boolean. No DNSSEC answer means no key, which keeps "unknown" apart from false.
        if (!Field(F::Dnssec).Values.isEmpty())
            o.insert(QLatin1String("dnssec"), Field(F::Dnssec).First() == QLatin1String("yes"));
        Put(o, "registrant_organization", Field(F::Organization));
        Put(o, "registrant_country", Field(F::Country));
    } else {
        if (Kind == skAddress) {
            Put(o, "range", Field(F::Range));
            Put(o, "cidr", Field(F::Cidr));
            Put(o, "network_name", Field(F::NetworkName));
        } else {
            Put(o, "as_number", Field(F::AsNumber));
            Put(o, "as_name", Field(F::AsName));
        }
        Put(o, "organization", Field(F::Organization));
        Put(o, "country", Field(F::Country));
        Put(o, "registry", Field(F::Registry));
    }
    Put(o, "abuse_email", Field(F::AbuseEmail));
    Put(o, "abuse_phone", Field(F::AbusePhone));
    // Written for every answer, an empty list included, so this key can be relied on as "query"
    // and "kind" can.
    o.insert(QLatin1String("servers"), QJsonArray::fromStringList(Servers));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
