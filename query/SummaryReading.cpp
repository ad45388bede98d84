/*
 * Turns one reply, port-43 text or RDAP JSON, into the field values a summary is made of. For
 * text, FromText hands the lines one by one to a TScan, which remembers the block it stands in and
 * asks the TSummaryFormat what a label means; FromRdap walks the JSON object instead. Both pass
 * raw values to Add, which bounds, checks and normalizes them before AddOne stores them. A
 * single-valued field keeps the first value that gets through, so the order of the Add calls
 * decides between rivals. NotFound and RateLimited are set beside the values and do not end the
 * reading.
 */
#include "query/SummaryReading.h"

#include "query/WhoIsReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

using F = TSummaryField;

// The fields that collect several values. AddOne takes its limit from this, Add lets later values
// through by it, and TScan::Bare accepts indented continuation lines for these fields alone.
bool IsList(F Field)
{
    return Field == F::Status || Field == F::NameServers;
}

// What registries write in place of a value they do not publish.
bool IsRedaction(const QString &Value)
{
    // Static, so the expression is compiled once and not for each value. It matches anywhere in
    // the value: "REDACTED FOR PRIVACY" and "Data protected, not disclosed" both count.
    static const QRegularExpression marker(
        QStringLiteral("redacted|not disclosed|data protected|non-public|withheld|privacy|gdpr|"
                       "not shown|hidden upon|statutory masking|private person|\\*\\*\\*n/a\\*\\*\\*"),
        QRegularExpression::CaseInsensitiveOption);
    return marker.match(Value).hasMatch();
}

// Limits the redaction test to contact data. Elsewhere the words may be part of a real value, such
// as a registrar or a network with "privacy" in its name.
bool CanBeRedacted(F Field)
{
    return Field == F::Organization || Field == F::Country || Field == F::AbuseEmail || Field == F::AbusePhone;
}

// The phrases by which registries say there is no such object. Compared
// with the start of a line in lower case, without its comment marks.
const char *const NotFoundStarts[] = {
    "no match", "not found", "no entries found", "no data found", "no object found", "object does not exist",
    "domain not found", "no matching record", "nothing found", "the queried object does not exist",
    "error:101: no entries found", "no information available", "this domain name has not been registered",
    "domain name not found", "we do not have an entry in our database matching your query", "status: free",
    "status: available", "no found", "the requested domain was not found", "the domain has not been registered",
    "no such domain", "nothing found for this query",
};
// Looked for anywhere in a line, unlike the phrases above, because servers put them in the middle
// of a sentence. They have to be lower case, as the line is lowered before the comparison.
const char *const RateLimitPhrases[] = {
    "rate limit", "query rate", "limit exceeded", "too many queries", "too many requests",
    "exceeded the maximum", "quota exceeded", "you have exceeded", "error:201: access denied",
    "queries exceeded", "limit reached",
};

// A line without its comment marks and leading blanks.
QStringView Plain(QStringView Line)
{
    // Steps over marks and blanks in any mix, so "%% No match" and "# No match" both give "No
    // match". A line of nothing but marks gives an empty view.
    qsizetype i = 0;
    while (i < Line.size() && (Line[i] == u'%' || Line[i] == u'#' || Line[i] == u'>' || Line[i].isSpace()))
        ++i;
    return Line.mid(i);
}

// The comparison is case-sensitive: the caller lowers Text, and the phrases are lower case
// already.
bool StartsWithAny(QStringView Text, const char *const *Phrases, size_t Count)
{
    for (size_t i = 0; i < Count; ++i)
        if (Text.startsWith(QLatin1String(Phrases[i])))
            return true;
    return false;
}

bool ContainsAny(QStringView Text, const char *const *Phrases, size_t Count)
{
    for (size_t i = 0; i < Count; ++i)
        if (Text.contains(QLatin1String(Phrases[i])))
            return true;
    return false;
}

// A label as the tables write it: lower case, no leader dots, one space
// between words.
QString NormalLabel(QStringView Label)
{
    QString label = Label.trimmed().toString().toLower();
    // Dots and blanks may alternate, as in "Domain Name . . . :", so both are taken off in one
    // loop. Dots inside the label stay.
    while (label.endsWith(u'.') || label.endsWith(u' '))
        label.chop(1);
    return label.simplified();
}

// Asks for a dot inside the name and for host name characters alone. That keeps words such as
// "none" and remarks with blanks or brackets out of the name servers. Letters of other scripts
// pass, so Unicode host names are kept.
bool IsHostName(const QString &Text)
{
    if (!Text.contains(u'.') || Text.startsWith(u'.'))
        return false;
    for (QChar c : Text)
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_'))
            return false;
    return true;
}

// Brings RDAP's spaced statuses to the EPP spelling: "client transfer prohibited" becomes
// "clientTransferProhibited", and "active" stays as it is. Statuses from RDAP and from port 43 can
// then be compared as text.
QString CamelCase(const QString &Status)
{
    const QStringList words = Status.simplified().split(u' ', Qt::SkipEmptyParts);
    QString code;
    for (int i = 0; i < words.size(); ++i)
        code += i == 0 ? words[i].toLower() : words[i].left(1).toUpper() + words[i].mid(1).toLower();
    return code;
}

// How many lines from the top are searched for "not found" and "rate limit" phrases. Blank lines
// are not counted.
constexpr int PhraseLines = 60;

// The port-43 reader's state while it goes through a reply.
struct TScan
{
    // Both are references to what FromText holds; the scan writes its results straight into
    // Reading.
    const TSummaryFormat &Format;
    TSummaryReading &Reading;
    // Stays set after a blank line, so labels further down are still looked up under this heading
    // until another one replaces it.
    QString Block;            // the heading the lines stand under
    bool BlockOpen = false;   // bare lines are the block's own values
    // Whether the open block has given a bare value yet. A blank line closes the block only after
    // that, so a heading may be followed by a blank line before its first value.
    bool BlockTook = false;
    F Last = F::None;         // the field an indented line continues
    int Lines = 0;

    // Enters a block. Last is cleared so that an indented line under the new heading is not added
    // to the list that stood above it.
    void Heading(const QString &Label)
    {
        Block = Label;
        BlockOpen = true;
        BlockTook = false;
        Last = F::None;
    }

    // Takes one raw line. The phrases and the abuse contact are looked for before comment lines
    // are dropped, since registries write both in comments. What is left is read as a label with a
    // value or as a bare line.
    void Line(QStringView Raw)
    {
        const QStringView text = Raw.trimmed();
        if (text.isEmpty()) {
            if (BlockTook)
                BlockOpen = false;
            Last = F::None;
            return;
        }
        // Registries say "no such object" or "too many queries" at the top of
        // their reply, after a notice at most; a record's remarks further down
        // may quote such phrases.
        if (++Lines <= PhraseLines && text.size() < 200)
            Phrases(text);
        if (text.startsWith(u'%'))
            AbuseComment(text);
        QStringView line = text;
        // In most formats a comment ends here. Where comments open blocks, one mark is taken off
        // and "% Registrar:" is read on as "Registrar:".
        if (line.startsWith(u'%') || line.startsWith(u'#')) {
            if (!Format.CommentBlocks())
                return;
            line = line.mid(1).trimmed();
        }
        // Asked of Raw, because trimming has already removed the indent from text.
        const bool indented = Raw.startsWith(u' ') || Raw.startsWith(u'\t');
        QStringView label, value;
        if (Split(line, label, value))
            Labelled(NormalLabel(label), value.trimmed().toString());
        else
            Bare(line.toString(), indented);
    }

    static bool Split(QStringView Line, QStringView &Label, QStringView &Value)
    {
        // "[Domain Name] EXAMPLE.JP" gives "Domain Name" and " EXAMPLE.JP". Empty brackets are no
        // label, and such a line goes on to the search for a colon.
        if (Line.startsWith(u'[')) {
            const qsizetype close = Line.indexOf(u']');
            if (close > 1) {
                Label = Line.mid(1, close - 1);
                Value = Line.mid(close + 1);
                return true;
            }
        }
        const qsizetype colon = Line.indexOf(u':');
        if (colon <= 0 || colon > 64 || Line.mid(colon + 1).startsWith(u"//"))
            return false;
        Label = Line.left(colon);
        Value = Line.mid(colon + 1);
        return true;
    }

    void Labelled(const QString &Label, const QString &Value)
    {
        if (Value.isEmpty()) {
            // Inside a block the table knows, an empty label is a value left
            // out ("State:"), unless it heads a block of its own.
            if (Format.IsBlock(Block) && !Format.IsBlock(Label)) {
                // Later bare lines no longer count as the block's values, but Block stays, so the
                // next labels are still read as part of it.
                BlockOpen = false;
                Last = F::None;
            } else {
                // Labels the table does not know become headings too. Lines below an unknown
                // heading are then looked up under it, and not under the block before.
                Heading(Label);
            }
            return;
        }
        F field = F::None;
        if (Format.StartsNewerRecord(Label) && Reading.HasRecord()) {
            // Restart drops the values of the record above, so the later, narrower record is the
            // one that remains. The two flags describe the whole reply and are carried over.
            // Without the HasRecord test the first such label would restart a reading that has
            // nothing to drop.
            const bool notFound = Reading.NotFound, rateLimited = Reading.RateLimited;
            Reading.Restart();
            Reading.NotFound = notFound;
            Reading.RateLimited = rateLimited;
        }
        if (Format.Find(Block, Label, field)) {
            Reading.Add(field, Value);
            Last = field;
        } else {
            // Indented lines below an unknown label belong to that label, so they must not
            // continue the list before it.
            Last = F::None;
        }
    }

    // Tries a line without a label in a fixed order: a heading, a value of the open block, the
    // continuation of a list, a known phrase. The first that fits takes the line.
    void Bare(const QString &Line, bool Indented)
    {
        F field = F::None;
        // An indented line is no heading, since it can be a value that happens to read like one.
        if (!Indented && Line.size() <= 64 && Format.IsBlock(NormalLabel(Line))) {
            Heading(NormalLabel(Line));
            return;
        }
        // The empty label asks for the field of the block's own lines. Under a registrar heading
        // the name comes first and address lines may follow; they are passed to Add as well, where
        // the first name stands.
        if (BlockOpen && Format.Find(Block, QString(), field)) {
            Reading.Add(field, Line);
            BlockTook = true;
            return;
        }
        // Reads "Name Servers: ns1.example.com" with an indented "ns2.example.com" below it as two
        // servers. Fields with one value are left out, as their further lines are not a second
        // value.
        if (Indented && IsList(Last)) {
            Reading.Add(Last, Line);
            return;
        }
        QString rest;
        if (Format.FindPhrase(Line, field, rest))
            Reading.Add(field, rest);
    }

    void Phrases(QStringView Text)
    {
        // Simplified so that tabs and repeated blanks do not hide a phrase, and lowered for the
        // tables. "% No match for EXAMPLE.COM" is compared as "no match for example.com".
        const QString plain = Plain(Text).toString().simplified().toLower();
        if (StartsWithAny(plain, NotFoundStarts, std::size(NotFoundStarts)) || plain.endsWith(QLatin1String(" is free")))
            Reading.NotFound = true;
        if (ContainsAny(plain, RateLimitPhrases, std::size(RateLimitPhrases)))
            Reading.RateLimited = true;
    }

    // RIPE NCC's database names the abuse mailbox in a comment.
    void AbuseComment(QStringView Text)
    {
        // A cheap test of the start, which spares other comment lines the regular expression.
        if (!Plain(Text).startsWith(QLatin1String("abuse contact for"), Qt::CaseInsensitive))
            return;
        static const QRegularExpression abuse(QStringLiteral(R"(abuse contact for .* is '([^'\s]+@[^'\s]+)')"),
                                              QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = abuse.match(Text.toString());
        if (m.hasMatch())
            Reading.Add(F::AbuseEmail, m.captured(1));
    }
};

// jCard (RFC 7095) properties: [name, parameters, type, value...].
QString CardValue(const QJsonArray &Card, const char *Name)
{
    // Returns the value of the first property called Name that holds a string or an array. The
    // parts of an array are joined without the empty ones: ["Example Ltd", "", "Sales"] gives
    // "Example Ltd Sales". A card without the property gives an empty string, which Add ignores.
    for (const QJsonValue &property : Card) {
        const QJsonArray p = property.toArray();
        if (p.size() >= 4 && p.at(0).toString() == QLatin1String(Name)) {
            const QJsonValue value = p.at(3);
            if (value.isString())
                return value.toString();
            if (value.isArray()) {
                const QJsonArray parts = value.toArray();
                QStringList strings;
                for (const QJsonValue &part : parts)
                    if (!part.toString().isEmpty())
                        strings << part.toString();
                return strings.join(u' ');
            }
        }
    }
    return QString();
}

// Prefers the "cc" parameter of an address, which holds a country code, and falls back to the
// seventh part of the address, the country's name. An address with neither is passed over for the
// next one.
QString CardCountry(const QJsonArray &Card)
{
    for (const QJsonValue &property : Card) {
        const QJsonArray p = property.toArray();
        if (p.size() < 4 || p.at(0).toString() != QLatin1String("adr"))
            continue;
        const QString cc = p.at(1).toObject().value(QLatin1String("cc")).toString();
        if (!cc.isEmpty())
            return cc;
        const QJsonArray parts = p.at(3).toArray();
        if (parts.size() >= 7 && !parts.at(6).toString().isEmpty())
            return parts.at(6).toString();
    }
    return QString();
}

QJsonArray CardOf(const QJsonObject &Entity)
{
    // The card is ["vcard", [properties]]. Qt's JSON types answer a missing key or index with an
    // undefined value that converts to an empty array, so an entity without a card gives an empty
    // one and needs no check here.
    return Entity.value(QLatin1String("vcardArray")).toArray().at(1).toArray();
}

bool HasRole(const QJsonObject &Entity, const char *Role)
{
    return Entity.value(QLatin1String("roles")).toArray().contains(QJsonValue(QLatin1String(Role)));
}

void ReadAbuse(TSummaryReading &Reading, const QJsonObject &Entity)
{
    const QJsonArray card = CardOf(Entity);
    Reading.Add(F::AbuseEmail, CardValue(card, "email"));
    Reading.Add(F::AbusePhone, CardValue(card, "tel"));
}

// Entities nest: an abuse contact is commonly listed inside its registrar. An entity is read
// before those inside it, so for single fields the outer value wins. One entity may hold several
// roles, hence the separate tests.
void ReadEntities(TSummaryReading &Reading, const QJsonArray &Entities, int Depth)
{
    // Depth starts at 0, so four levels are read. The limit keeps a deeply nested reply from
    // driving the recursion on.
    if (Depth > 3)
        return;
    for (const QJsonValue &value : Entities) {
        const QJsonObject entity = value.toObject();
        const QJsonArray card = CardOf(entity);
        if (HasRole(entity, "registrar")) {
            Reading.Add(F::Registrar, CardValue(card, "fn"));
            // An entity can carry several public identifiers; the type picks out the IANA number.
            for (const QJsonValue &id : entity.value(QLatin1String("publicIds")).toArray())
                if (id.toObject().value(QLatin1String("type")).toString() == QLatin1String("IANA Registrar ID"))
                    Reading.Add(F::RegistrarIanaId, id.toObject().value(QLatin1String("identifier")).toString());
            Reading.Add(F::RegistrarUrl, CardValue(card, "url"));
        }
        if (HasRole(entity, "abuse"))
            ReadAbuse(Reading, entity);
        if (HasRole(entity, "registrant")) {
            const QString org = CardValue(card, "org");
            // A registrant without an organization is shown by the full name of the card.
            Reading.Add(F::Organization, org.isEmpty() ? CardValue(card, "fn") : org);
            Reading.Add(F::Country, CardCountry(card));
        }
        ReadEntities(Reading, entity.value(QLatin1String("entities")).toArray(), Depth + 1);
    }
}

// Redaction as RFC 9537 lists it: by the name of what was left out.
void ReadRedacted(TSummaryReading &Reading, const QJsonArray &Redacted)
{
    for (const QJsonValue &value : Redacted) {
        const QJsonObject name = value.toObject().value(QLatin1String("name")).toObject();
        // The name of a redaction comes as a "type" or as a "description", so both are joined and
        // searched as one lower-case text.
        const QString what = (name.value(QLatin1String("type")).toString() + u' '
                              + name.value(QLatin1String("description")).toString()).toLower();
        if (what.contains(QLatin1String("registrant organization")) || what.contains(QLatin1String("registrant name")))
            Reading.SetRedacted(F::Organization);
        if (what.contains(QLatin1String("registrant country")))
            Reading.SetRedacted(F::Country);
    }
}

void ReadNetwork(TSummaryReading &Reading, const QJsonObject &Object)
{
    const QString start = Object.value(QLatin1String("startAddress")).toString();
    const QString end = Object.value(QLatin1String("endAddress")).toString();
    // A range needs both ends; half of one is not added.
    if (!start.isEmpty() && !end.isEmpty())
        Reading.Add(F::Range, start + QStringLiteral(" - ") + end);
    for (const QJsonValue &value : Object.value(QLatin1String("cidr0_cidrs")).toArray()) {
        const QJsonObject cidr = value.toObject();
        const QString prefix = cidr.contains(QLatin1String("v4prefix")) ? cidr.value(QLatin1String("v4prefix")).toString()
                                                                        : cidr.value(QLatin1String("v6prefix")).toString();
        if (!prefix.isEmpty())
            Reading.Add(F::Cidr, prefix + u'/' + QString::number(cidr.value(QLatin1String("length")).toInt()));
    }
    Reading.Add(F::NetworkName, Object.value(QLatin1String("name")).toString());
}

} // namespace

// Splits the text into views of its lines, without copying them, and runs them through one TScan.
// The order of the lines matters, because the meaning of a line depends on the headings before it.
TSummaryReading TSummaryReading::FromText(const QString &Text, const TSummaryFormat &Format)
{
    TSummaryReading reading;
    // The initializers follow the order in which TScan declares its members, so a member added
    // there in between has to be added here as well.
    TScan scan{Format, reading, QString(), false, false, TSummaryField::None, 0};
    qsizetype start = 0;
    // With "<=" a text that ends in a line break yields one more, empty line, which does no harm.
    // The step past "end" makes the loop finish after the last line.
    while (start <= Text.size()) {
        qsizetype end = Text.indexOf(u'\n', start);
        if (end < 0)
            end = Text.size();
        scan.Line(QStringView(Text).mid(start, end - start));
        start = end + 1;
    }
    return reading;
}

// Reads an RDAP answer. Bytes that are not a JSON object give an empty object, so the lookups
// below find nothing and the reading stays empty.
TSummaryReading TSummaryReading::FromRdap(const QByteArray &Json)
{
    TSummaryReading reading;
    const QJsonObject object = QJsonDocument::fromJson(Json).object();
    // RDAP repeats the HTTP status in the body of an error: 404 for no such object, 429 for too
    // many queries.
    const int error = object.value(QLatin1String("errorCode")).toInt();
    if (error == 404)
        reading.NotFound = true;
    if (error == 429)
        reading.RateLimited = true;
    const QString cls = object.value(QLatin1String("objectClassName")).toString();
    if (cls == QLatin1String("domain"))
        reading.Add(F::Name, object.value(QLatin1String("ldhName")).toString().toLower());
    if (cls == QLatin1String("ip network"))
        ReadNetwork(reading, object);
    if (cls == QLatin1String("autnum")) {
        const QJsonValue start = object.value(QLatin1String("startAutnum"));
        // JSON numbers are doubles, which hold 32-bit AS numbers exactly. The step through qint64
        // keeps large ones such as 4200000000 from being written with an exponent. Add puts "AS"
        // in front.
        if (start.isDouble())
            reading.Add(F::AsNumber, QString::number(qint64(start.toDouble())));
        reading.Add(F::AsName, object.value(QLatin1String("name")).toString());
    }
    // Added before the entities are read, so a network's own country stands and the registrant's
    // is used only where the object names none.
    reading.Add(F::Country, object.value(QLatin1String("country")).toString());
    for (const QJsonValue &value : object.value(QLatin1String("events")).toArray()) {
        const QString action = value.toObject().value(QLatin1String("eventAction")).toString();
        const QString date = value.toObject().value(QLatin1String("eventDate")).toString();
        if (action == QLatin1String("registration"))
            reading.Add(F::Created, date);
        else if (action == QLatin1String("last changed"))
            reading.Add(F::Updated, date);
        else if (action == QLatin1String("expiration"))
            reading.Add(F::Expires, date);
    }
    for (const QJsonValue &value : object.value(QLatin1String("status")).toArray())
        reading.Add(F::Status, CamelCase(value.toString()));
    for (const QJsonValue &value : object.value(QLatin1String("nameservers")).toArray())
        reading.Add(F::NameServers, value.toObject().value(QLatin1String("ldhName")).toString());
    const QJsonValue signed_ = object.value(QLatin1String("secureDNS")).toObject().value(QLatin1String("delegationSigned"));
    // A missing "delegationSigned" adds nothing, which leaves the answer unknown instead of "no".
    if (signed_.isBool())
        reading.Add(F::Dnssec, signed_.toBool() ? QStringLiteral("yes") : QStringLiteral("no"));
    ReadEntities(reading, object.value(QLatin1String("entities")).toArray(), 0);
    ReadRedacted(reading, object.value(QLatin1String("redacted")).toArray());
    return reading;
}

// Values are kept the way the memo shows them, and only as much of them as
// a value can be: the rest of a huge line is neither copied nor read.
QString TSummaryReading::Bounded(const QString &Raw)
{
    const QString trimmed = Raw.trimmed();
    qsizetype kept = std::min<qsizetype>(trimmed.size(), MaxValueLength);
    // A cut between the two halves of a surrogate pair would leave half a character, so the first
    // half goes too.
    if (kept < trimmed.size() && trimmed.at(kept - 1).isHighSurrogate())
        --kept;
    QString value = WhoIsReply::MemoText(QStringView(trimmed).left(kept).toUtf8()).trimmed();
    // Checked again because MemoText may return more characters than it was given.
    if (kept == trimmed.size() && value.size() <= MaxValueLength)
        return value;
    kept = std::min<qsizetype>(value.size(), MaxValueLength);
    if (kept < value.size() && value.at(kept - 1).isHighSurrogate())
        --kept;
    value.truncate(kept);
    // Reached when something was cut. The ellipsis tells the reader so, and makes the text up to
    // one character longer than MaxValueLength.
    return value + QChar(0x2026);
}

// The gate for values from both kinds of reply. It turns away fields that hold something already,
// bounds the text, sorts out redactions, and then brings the value to the form of its field. A
// value that does not fit its field is dropped without a trace, which leaves the place free for a
// later one.
void TSummaryReading::Add(TSummaryField Field, const QString &Raw)
{
    if (Field == F::None || Field == F::Count)
        return;
    // The first value of a single field stands; later ones need no reading.
    const bool redirected = Field == F::Range || Field == F::Cidr || Field == F::DnssecKey || Field == F::Registrar;
    if (!IsList(Field) && !redirected && (!Values(Field).isEmpty() || Redacted(Field)))
        return;
    const QString value = Bounded(Raw);
    if (value.isEmpty())
        return;
    if (CanBeRedacted(Field) && (IsRedaction(value) || Redacted(Field))) {
        // What follows a redaction in its block (a web address to go to) is no value.
        SetRedacted(Field);
        return;
    }
    switch (Field) {
    case F::Status:
        AddStatus(value);
        return;
    case F::NameServers: {
        QString host = value.section(u' ', 0, 0, QString::SectionSkipEmpty).section(u'\t', 0, 0).toLower();
        while (host.endsWith(u'.'))
            host.chop(1);
        if (IsHostName(host))
            AddOne(Field, host);
        return;
    }
    case F::Dnssec:
    case F::DnssecKey: {
        const QString v = value.toLower();
        // A key or DS record counts as signed whatever its text. Wording that fits neither list
        // adds nothing, so the answer stays unknown.
        if (Field == F::DnssecKey || v.startsWith(QLatin1String("signed")) || v == QLatin1String("yes")
            || v == QLatin1String("y") || v == QLatin1String("true") || v.startsWith(QLatin1String("signeddelegation")))
            AddOne(F::Dnssec, QStringLiteral("yes"));
        else if (v.startsWith(QLatin1String("unsigned")) || v == QLatin1String("no") || v == QLatin1String("n")
                 || v == QLatin1String("false") || v == QLatin1String("inactive"))
            AddOne(F::Dnssec, QStringLiteral("no"));
        return;
    }
    case F::Registrar: {
        // "Example Ltd [Tag = EXAMPLE]", "Example GmbH ( https://… )", "Example, Inc.(http://…)"
        QString name = value;
        const qsizetype tag = name.indexOf(QLatin1String("[Tag ="));
        // The tag has to follow a name; at the very start there would be nothing left of the
        // value.
        if (tag > 0)
            name = name.left(tag).trimmed();
        static const QRegularExpression url(QStringLiteral(R"(\(\s*(https?://[^\s)]+)\s*\)\s*$)"));
        // The address is taken only from brackets at the end, so "Example (UK) Ltd" keeps its name
        // whole.
        const QRegularExpressionMatch m = url.match(name);
        if (m.hasMatch()) {
            AddOne(F::RegistrarUrl, m.captured(1));
            name = name.left(m.capturedStart()).trimmed();
        }
        AddOne(Field, name);
        return;
    }
    case F::Name:
        AddOne(Field, value.toLower());
        return;
    case F::RegistrarUrl:
        AddOne(Field, value.section(QRegularExpression(QStringLiteral("\\s")), 0, 0));
        return;
    case F::RegistrarIanaId:
        // Text such as "not applicable" is no ID. The value is not empty here, so the test has at
        // least one character to look at.
        if (std::all_of(value.begin(), value.end(), [](QChar c) { return c.isDigit(); }))
            AddOne(Field, value);
        return;
    case F::AbuseEmail:
    case F::AbusePhone: {
        QString contact = value;
        // RDAP gives contacts as URIs: "tel:+1.5555550100" is kept as "+1.5555550100".
        for (const QLatin1String scheme : {QLatin1String("mailto:"), QLatin1String("tel:")})
            if (contact.startsWith(scheme, Qt::CaseInsensitive))
                contact = contact.mid(scheme.size());
        AddOne(Field, contact);
        return;
    }
    case F::Range:
    case F::Cidr:
        AddOne(value.contains(u'/') && !value.contains(QLatin1String(" - ")) ? F::Cidr : F::Range, value);
        return;
    case F::Registry:
        AddOne(Field, value.section(u' ', 0, 0));
        return;
    case F::AsNumber: {
        QString number = value.section(u' ', 0, 0).toUpper();
        if (number.startsWith(QLatin1String("AS")))
            number = number.mid(2);
        // "64500", "as64500" and "AS64500 Example" all become "AS64500". The empty test is needed
        // because all_of is true for an empty text, and "AS" alone would pass.
        if (!number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }))
            AddOne(Field, QStringLiteral("AS") + number);
        return;
    }
    default:
        // Dates, organization, country and names are kept as written; dates are parsed when the
        // summary is shown.
        AddOne(Field, value);
    }
}

// "clientTransferProhibited https://icann.org/epp#…", "ok (paid and in zone)",
// "REGISTERED, DELEGATED, VERIFIED", "clientHold - …".
void TSummaryReading::AddStatus(const QString &Value)
{
    QString value = Value;
    // Remarks are cut off before the split at commas, or "ok (paid, in zone)" would give two
    // statuses. The dash needs its blanks, so a hyphen inside a status does not end it.
    for (const QLatin1String cut : {QLatin1String(" http"), QLatin1String(" ("), QLatin1String(" - "),
                                    QLatin1String("(")}) {
        const qsizetype at = value.indexOf(cut);
        if (at > 0)
            value = value.left(at);
    }
    for (const QString &part : value.split(u',', Qt::SkipEmptyParts)) {
        const QString code = part.trimmed();
        const QString lower = code.toLower();
        // Such a status says that the object does not exist, so it sets the flag and is not listed
        // as a status.
        if (lower == QLatin1String("free") || lower == QLatin1String("available")) {
            NotFound = true;
            continue;
        }
        if (!code.isEmpty())
            AddOne(F::Status, code);
    }
}

void TSummaryReading::AddOne(TSummaryField Field, const QString &Value)
{
    // The enum value is the index, which is why Add turns away None and Count first. Lists hold up
    // to MaxValues entries, other fields one; a full field and a repeated value are passed over
    // without a word.
    QStringList &values = FValues[size_t(Field)];
    if (Value.isEmpty() || values.size() >= (IsList(Field) ? MaxValues : 1) || values.contains(Value))
        return;
    values.append(Value);
}

// Whether something that describes an object was read, redacted fields included. Name is not among
// the fields, so a name alone does not count as a record.
bool TSummaryReading::HasRecord() const
{
    for (F field : {F::Registrar, F::Created, F::Updated, F::Expires, F::Status, F::NameServers, F::Range,
                    F::Cidr, F::AsNumber, F::Organization, F::NetworkName})
        if (!Values(field).isEmpty() || Redacted(field))
            return true;
    return false;
}
