/*
 * Parses an RDAP reply and renders it as WHOIS-like lines, in one pass started by the constructor.
 * An object being shown is wrapped in a TMembers, which notes the members taken from it; Rest then
 * flattens the remaining ones to path lines, so it has to run after the calls that take members of
 * the same object. Named fields go through Add and AddLine into FLines, leftovers through AddRest
 * into FRest, and Record appends the second list to the first at the end. Both lists share one
 * budget of lines and characters, tested by Full, and what no longer fits is counted in FDropped.
 */
#include "query/RdapText.h"

#include "query/WhoIsReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

namespace {

// A value shown on one line: line breaks inside it would pass for fields of
// their own.
QString OneLine(QString Text)
{
    // The pair goes first, so that a CR LF becomes one space; the two single replacements would
    // turn it into two.
    Text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    Text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return Text;
}

// Gives a plain value as text, strings without their quotes. An array, an object or an undefined
// value gives an empty string, which Add then leaves out.
QString Scalar(const QJsonValue &Value)
{
    switch (Value.type()) {
    case QJsonValue::String:
        return OneLine(Value.toString());
    case QJsonValue::Bool:
        return Value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return Value.toVariant().toString();
    case QJsonValue::Null:
        return QStringLiteral("null");
    default:
        return {};
    }
}

// Null counts as a plain value, undefined does not: a lookup of an absent key is therefore neither
// plain nor a container, and CollectStrings adds nothing for it.
bool IsScalar(const QJsonValue &Value)
{
    return !Value.isArray() && !Value.isObject() && !Value.isUndefined();
}

// "last update of rdap database" -> "Last Update Of RDAP Database"
QString TitleCase(const QString &Words)
{
    // Skipping empty parts also keeps Part[0] below valid, since no part can be empty. Only the
    // first letter is raised; the rest of a word stays as sent.
    QStringList Parts = Words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &Part : Parts) {
        if (Part.compare(QLatin1String("rdap"), Qt::CaseInsensitive) == 0
            || Part.compare(QLatin1String("dns"), Qt::CaseInsensitive) == 0)
            Part = Part.toUpper();
        else
            Part[0] = Part[0].toUpper();
    }
    return Parts.join(QLatin1Char(' '));
}

// Short names for some roles, title case for the others. Entity compares the result with
// "Registrar", so a change to how that role comes out also changes which entity has its name and
// IANA number left out.
QString RoleName(const QString &Role)
{
    static const QHash<QString, QString> Names = {
        {QStringLiteral("administrative"), QStringLiteral("Admin")},
        {QStringLiteral("technical"), QStringLiteral("Tech")},
        {QStringLiteral("noc"), QStringLiteral("NOC")},
    };
    return Names.value(Role.toLower(), TitleCase(Role));
}

// The strings of a vCard value, which may be one string, an array of them, or
// arrays within arrays (a structured address).
void CollectStrings(const QJsonValue &Value, QStringList &Into, int Depth = 0)
{
    // The depth bound limits the recursion, which follows the nesting the server chose.
    if (Value.isArray() && Depth < 4) {
        for (const QJsonValue &Item : Value.toArray())
            CollectStrings(Item, Into, Depth + 1);
    } else if (IsScalar(Value)) {
        const QString Text = Scalar(Value).trimmed();
        if (!Text.isEmpty())
            Into << Text;
    }
}

} // namespace

// The members of one JSON object, with the ones the record has shown marked,
// so that the rest can be listed. A member of an unexpected type is not
// taken, and so ends up in the list as it came.
class TRdapText::TMembers
{
public:
    TMembers(const QJsonObject &Object, const QString &Path) : FObject(Object), FPath(Path) {}

    // Take gives a null value when the member is missing or of another type, and the conversions
    // turn that into an empty result. Callers cannot tell the two apart, but the wrongly typed
    // member stays unmarked and is listed by Rest.
    QString String(const char *Key) { return Take(Key, QJsonValue::String).toString(); }
    QJsonArray Array(const char *Key) { return Take(Key, QJsonValue::Array).toArray(); }
    QJsonObject Object(const char *Key) { return Take(Key, QJsonValue::Object).toObject(); }
    QString Text(const char *Key) // a string or a number, on one line
    {
        // Not done through Take, because two types are accepted here: an AS number or an error
        // code may come as a number or as a string.
        const QJsonValue Value = FObject.value(QLatin1String(Key));
        if (!Value.isString() && !Value.isDouble())
            return {};
        FUsed.insert(QLatin1String(Key));
        return Scalar(Value);
    }
    // Marks a member without showing it, either to leave it out on purpose or because the caller
    // has read its value another way.
    void Skip(const char *Key) { FUsed.insert(QLatin1String(Key)); }
    QString Path(const char *Key) const { return Join(FPath, QLatin1String(Key)); }

    // A path is never longer than the line that shows it may be.
    static QString Join(const QString &Path, const QString &Key)
    {
        // Once a path is full, deeper keys no longer change it. Without the bound, long keys in
        // nested objects would make each level's path longer and have it copied for every member
        // below.
        if (Path.size() >= MaxLineLength)
            return Path;
        QString Joined = Path.isEmpty() ? Key.left(MaxLineLength) : Path + QLatin1Char('.') + Key.left(MaxLineLength);
        Joined.truncate(MaxLineLength);
        return Joined;
    }

    // Visits what is unmarked at the moment of the call and marks nothing itself, so a second call
    // would visit the same members again.
    template <typename F> void ForRest(F Visit) const
    {
        for (auto It = FObject.constBegin(); It != FObject.constEnd(); ++It)
            if (!FUsed.contains(It.key()))
                Visit(Join(FPath, It.key()), It.value());
    }

private:
    // The mark is set only when the type fits. Marking before the check would make a member of an
    // unexpected type vanish from the output.
    QJsonValue Take(const char *Key, QJsonValue::Type Type)
    {
        const QJsonValue Value = FObject.value(QLatin1String(Key));
        if (Value.type() != Type)
            return {};
        FUsed.insert(QLatin1String(Key));
        return Value;
    }

    QJsonObject FObject;
    QString FPath;
    QSet<QString> FUsed;
};

TRdapText::TRdapText(const QByteArray &Json)
{
    // A failed parse also yields a document that is not an object, so the parse error is tested
    // first to keep the more precise message with its byte offset.
    QJsonParseError Error;
    const QJsonDocument Document = QJsonDocument::fromJson(Json, &Error);
    if (Error.error != QJsonParseError::NoError)
        FProblem = QStringLiteral("invalid JSON at byte %1 (%2)").arg(Error.offset).arg(Error.errorString());
    else if (!Document.isObject())
        FProblem = QStringLiteral("the JSON is not an object");
    // An empty FProblem is what IsValid reports as success. On failure the one line added here is
    // the whole output, and Record does not run.
    if (!FProblem.isEmpty()) {
        FLines << QStringLiteral("The RDAP reply could not be read: %1.").arg(FProblem);
        return;
    }
    Record(Document.object());
}

// The order of the calls is the order of the lines in the output, except for what Rest and Flatten
// produce: that gathers in FRest and comes last.
void TRdapText::Record(const QJsonObject &Object)
{
    TMembers Members(Object, {});
    Members.Skip("objectClassName");
    Names(Members);
    Status(Members, {});
    Events(Members, {});
    // Taken once and used twice: Registrar picks out the summary lines at the top, then the loop
    // shows each entity in full. An element that is not an object is listed by its path, such as
    // "entities[2]".
    const QJsonArray Entities = Members.Array("entities");
    Registrar(Entities);
    for (int I = 0; I < Entities.size(); ++I) {
        const QString Path = QStringLiteral("entities[%1]").arg(I);
        if (Entities[I].isObject())
            Entity(Entities[I].toObject(), Path, {}, 0);
        else
            Flatten(Entities[I], Path, 0);
    }
    Nameservers(Members);
    SecureDns(Members);
    Remarks(Members, "remarks", QStringLiteral("Remark"));
    Remarks(Members, "notices", QStringLiteral("Notice"));
    Links(Members, QStringLiteral("Link"));
    Rest(Members);
    // FLength is left alone here, as the lines of FRest were counted when AddRest stored them.
    for (const QString &Line : qAsConst(FRest)) {
        if (FLines.size() >= MaxLines)
            ++FDropped;
        else
            FLines << Line;
    }
    // Appended directly rather than through AddLine, which would refuse it and count it as
    // dropped, since the output is full by then. It may thus be one line more than MaxLines.
    if (FDropped > 0)
        FLines << QStringLiteral("(%1 more lines not shown)").arg(FDropped);
}

// What the record is about: a domain's names, an address block's range, an AS
// number's range, or an error's code and title.
void TRdapText::Names(TMembers &Members)
{
    // Add writes nothing for an empty value, so the same list serves every kind of record without
    // asking which kind it is.
    Add(QStringLiteral("Domain Name"), Members.String("ldhName"));
    Add(QStringLiteral("Unicode Name"), Members.String("unicodeName"));
    const QString Start = Members.Text("startAddress"), EndAddress = Members.Text("endAddress");
    Add(QStringLiteral("Network"), EndAddress.isEmpty() ? Start : Start + QLatin1String(" - ") + EndAddress);
    // A range of one number is shown once: 64496 to 64496 gives "AS Number: 64496", while 64496 to
    // 64511 gives "AS Number: 64496 - 64511".
    const QString First = Members.Text("startAutnum"), Last = Members.Text("endAutnum");
    Add(QStringLiteral("AS Number"), Last.isEmpty() || Last == First ? First : First + QLatin1String(" - ") + Last);
    Add(QStringLiteral("Name"), Members.String("name"));
    Add(QStringLiteral("IP Version"), Members.String("ipVersion"));
    Add(QStringLiteral("Type"), Members.String("type"));
    Add(QStringLiteral("Country"), Members.String("country"));
    Add(QStringLiteral("Parent Handle"), Members.String("parentHandle"));
    Add(QStringLiteral("Error"), Members.Text("errorCode"));
    Add(QStringLiteral("Title"), Members.String("title"));
    for (const QString &Line : Strings(Members, "description"))
        Add(QStringLiteral("Description"), Line);
    Add(QStringLiteral("Handle"), Members.String("handle"));
}

// An empty label stands for the record itself and gives "Status"; an entity passes its own, giving
// for example "Registrant Status".
void TRdapText::Status(TMembers &Members, const QString &Label)
{
    for (const QString &Value : Strings(Members, "status"))
        Add(Label.isEmpty() ? QStringLiteral("Status") : Label + QLatin1String(" Status"), Value);
}

// Visits each object of an array member; what is not an object, and the
// members the visit did not show, are listed as sent.
template <typename F> void TRdapText::EachObject(TMembers &Members, const char *Key, F Visit)
{
    // If the member is not an array, the list is empty and the member stays unmarked, so the Rest
    // call of the enclosing object shows it.
    const QJsonArray List = Members.Array(Key);
    for (int I = 0; I < List.size(); ++I) {
        const QString Path = Members.Path(Key) + QStringLiteral("[%1]").arg(I);
        if (!List[I].isObject()) {
            Flatten(List[I], Path, 0);
            continue;
        }
        // Each element gets its own set of marks, so a member the visit took from one element is
        // still listed for another where its type did not fit. Rest follows the visit because the
        // visit sets the marks.
        TMembers Item(List[I].toObject(), Path);
        Visit(Item);
        Rest(Item);
    }
}

void TRdapText::Events(TMembers &Members, const QString &Label)
{
    EachObject(Members, "events", [&](TMembers &Event) {
        QString Action = TitleCase(Event.String("eventAction"));
        QString Date = Event.String("eventDate");
        // Add drops empty values, so without this text an event that has an action but no date
        // would disappear.
        if (Date.isEmpty() && !Action.isEmpty())
            Date = QStringLiteral("(no date)");
        if (Action.isEmpty())
            Action = QStringLiteral("Event");
        const QString Actor = Event.String("eventActor");
        if (!Actor.isEmpty())
            Date += QStringLiteral(" (by %1)").arg(Actor);
        Add(Label.isEmpty() ? Action : Label + QLatin1Char(' ') + Action, Date);
    });
}

// The registrar first, by name and IANA number, as WHOIS records put it.
void TRdapText::Registrar(const QJsonArray &Entities)
{
    for (const QJsonValue &Value : Entities) {
        const QJsonObject Object = Value.toObject();
        if (!Object.value(QLatin1String("roles")).toArray().contains(QJsonValue(QStringLiteral("registrar"))))
            continue;
        QStringList Names;
        // Missing members and indexes out of range give undefined values, which convert to empty
        // arrays and strings. That is why this chain needs no size checks and simply finds no
        // names in a malformed card.
        for (const QJsonValue &Property : Object.value(QLatin1String("vcardArray")).toArray().at(1).toArray()) {
            const QJsonArray Fields = Property.toArray();
            if (Fields.at(0).toString() == QLatin1String("fn"))
                CollectStrings(Fields.at(3), Names);
        }
        Add(QStringLiteral("Registrar"), Names.join(QLatin1String(", ")));
        for (const QJsonValue &Id : Object.value(QLatin1String("publicIds")).toArray())
            if (Id.toObject().value(QLatin1String("type")).toString() == QLatin1String("IANA Registrar ID"))
                Add(QStringLiteral("Registrar IANA ID"), Scalar(Id.toObject().value(QLatin1String("identifier"))));
    }
}

// One entity by its roles ("Registrant", "Tech", "Registrar Abuse" for one
// nested in the registrar), with its card, then its own entities.
void TRdapText::Entity(const QJsonObject &Object, const QString &Path, const QString &Parent, int Depth)
{
    TMembers Members(Object, Path);
    Members.Skip("objectClassName");
    // Several roles share one label: "administrative" and "technical" give "Admin/Tech". The label
    // prefixes this entity's lines and is passed down as the parent of nested entities.
    QStringList Roles;
    for (const QString &Role : Strings(Members, "roles"))
        Roles << RoleName(Role);
    // Only a top-level registrar has had its name and IANA number shown by Registrar. For a nested
    // entity, whose parent label is not empty, they must still be printed.
    const bool IsRegistrar = Parent.isEmpty() && Roles.contains(QStringLiteral("Registrar"));
    QString Label = Roles.isEmpty() ? QStringLiteral("Contact") : Roles.join(QLatin1Char('/'));
    if (!Parent.isEmpty())
        Label = Parent + QLatin1Char(' ') + Label;

    Add(Label + QLatin1String(" Handle"), Members.String("handle"));
    const QJsonArray Card = Members.Array("vcardArray");
    // The expected shape is the word "vcard" followed by an array of properties. Any other
    // non-empty array is listed as sent.
    if (Card.size() == 2 && Card[0].toString() == QLatin1String("vcard") && Card[1].isArray())
        this->Card(Card[1].toArray(), Members.Path("vcardArray") + QLatin1String("[1]"), Label, IsRegistrar);
    else if (!Card.isEmpty())
        Flatten(Card, Members.Path("vcardArray"), 0);
    PublicIds(Members, Label, IsRegistrar);
    Status(Members, Label);
    Events(Members, Label);
    Remarks(Members, "remarks", Label + QLatin1String(" Remark"));
    Links(Members, Label + QLatin1String(" Link"));
    const QJsonArray Nested = Members.Array("entities");
    for (int I = 0; I < Nested.size(); ++I) {
        const QString NestedPath = Members.Path("entities") + QStringLiteral("[%1]").arg(I);
        // Entities are rendered at depths 0 to 7; one nested deeper is flattened instead. The
        // depth is handed on, so an element at depth 8 starts Flatten with 8 of its MaxDepth
        // levels used up.
        if (Depth + 1 < 8 && Nested[I].isObject())
            Entity(Nested[I].toObject(), NestedPath, Label, Depth + 1);
        else
            Flatten(Nested[I], NestedPath, Depth + 1);
    }
    Rest(Members);
}

void TRdapText::Card(const QJsonArray &Properties, const QString &Path, const QString &Label, bool SkipName)
{
    static const QHash<QString, QString> Names = {
        {QStringLiteral("fn"), QStringLiteral("Name")},
        {QStringLiteral("org"), QStringLiteral("Organisation")},
        {QStringLiteral("email"), QStringLiteral("Email")},
        {QStringLiteral("tel"), QStringLiteral("Phone")},
        {QStringLiteral("adr"), QStringLiteral("Address")},
    };
    // A property is an array of name, parameters, value type and then one or more values, hence
    // the minimum of four fields and the loop from index 3. One that does not fit is listed by its
    // index in the card.
    for (int I = 0; I < Properties.size(); ++I) {
        const QJsonArray Fields = Properties[I].toArray();
        const QString Name = Fields.at(0).toString().toLower();
        if (Fields.size() < 4 || Name.isEmpty() || !Fields.at(1).isObject()) {
            Flatten(Properties[I], Path + QStringLiteral("[%1]").arg(I), 0);
            continue;
        }
        // The name is left out where Registrar has already printed it, and the card's format
        // version is never shown.
        if (Name == QLatin1String("version") || (SkipName && Name == QLatin1String("fn")))
            continue;
        const QJsonObject Parameters = Fields.at(1).toObject();
        QStringList Values;
        // A label parameter holds the address as ready text, and is preferred to the structured
        // parts. Its lines are joined like other values, so "A\nB" is shown as "A, B".
        if (Name == QLatin1String("adr") && Parameters.value(QLatin1String("label")).isString())
            Values = Parameters.value(QLatin1String("label")).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        else
            for (int V = 3; V < Fields.size(); ++V)
                CollectStrings(Fields.at(V), Values);
        QString Value = Values.join(QLatin1String(", "));
        // The number may come as a URI; the four characters removed are its "tel:" scheme.
        if (Name == QLatin1String("tel") && Value.startsWith(QLatin1String("tel:")))
            Value.remove(0, 4);
        QString Field = Names.value(Name, TitleCase(Name));
        QStringList Types;
        // The type parameter may be one string or an array of them, and CollectStrings takes both
        // as well as a missing one.
        CollectStrings(Parameters.value(QLatin1String("type")), Types);
        if (Name == QLatin1String("tel") && Types.contains(QStringLiteral("fax")))
            Field = QStringLiteral("Fax");
        Add(Label + QLatin1Char(' ') + Field, OneLine(Value.trimmed()));
    }
}

void TRdapText::PublicIds(TMembers &Members, const QString &Label, bool IanaIdShown)
{
    EachObject(Members, "publicIds", [&](TMembers &Id) {
        QString Type = Id.String("type");
        // The number was already printed by Registrar. Skipping it rather than just returning
        // matters: EachObject calls Rest next, which would list an unmarked identifier.
        if (IanaIdShown && Type == QLatin1String("IANA Registrar ID"))
            Id.Skip("identifier");
        else
            Add(Label + QLatin1Char(' ') + (Type.isEmpty() ? QStringLiteral("ID") : Type), Id.Text("identifier"));
    });
}

void TRdapText::Nameservers(TMembers &Members)
{
    EachObject(Members, "nameservers", [&](TMembers &Server) {
        Server.Skip("objectClassName");
        QString Line = Server.String("ldhName");
        const QString Unicode = Server.String("unicodeName");
        // Host names are compared without regard to case, so the Unicode form is added in
        // parentheses only when it really differs from the ASCII one.
        if (!Unicode.isEmpty() && Unicode.compare(Line, Qt::CaseInsensitive) != 0)
            Line += QStringLiteral(" (%1)").arg(Unicode);
        QStringList Addresses;
        const QJsonObject Ips = Server.Object("ipAddresses");
        CollectStrings(Ips.value(QLatin1String("v4")), Addresses);
        CollectStrings(Ips.value(QLatin1String("v6")), Addresses);
        if (!Addresses.isEmpty())
            Line += QLatin1Char(' ') + Addresses.join(QLatin1Char(' '));
        Add(QStringLiteral("Name Server"), Line);
    });
}

void TRdapText::SecureDns(TMembers &Members)
{
    const QJsonObject Dnssec = Members.Object("secureDNS");
    if (Dnssec.isEmpty())
        return;
    // A nested object needs its own marks and path: a member not shown below is listed as
    // "secureDNS." and its name.
    TMembers Secure(Dnssec, Members.Path("secureDNS"));
    // TMembers has no accessor for a boolean, so the value is read from the object and marked by
    // hand. Marking it only when it is a boolean leaves any other type for Rest to list.
    const QJsonValue Signed = Dnssec.value(QLatin1String("delegationSigned"));
    if (Signed.isBool()) {
        Secure.Skip("delegationSigned");
        Add(QStringLiteral("DNSSEC"), Signed.toBool() ? QStringLiteral("signedDelegation") : QStringLiteral("unsigned"));
    }
    Fields(Secure, "dsData", QStringLiteral("DS Data"), {"keyTag", "algorithm", "digestType", "digest"});
    Fields(Secure, "keyData", QStringLiteral("DNSKEY"), {"flags", "protocol", "algorithm", "publicKey"});
    Rest(Secure);
}

// An array of records shown one per line, their fields in the given order
// (a DS or DNSKEY record); other members of them are listed as sent.
void TRdapText::Fields(TMembers &Members, const char *Key, const QString &Label, std::initializer_list<const char *> Names)
{
    EachObject(Members, Key, [&](TMembers &Record) {
        QStringList Parts;
        for (const char *Name : Names)
            Parts << Record.Text(Name);
        // A missing field leaves an empty part and so a double space, which simplified() reduces
        // to one. Key tag 12345, algorithm 13, digest type 2 and digest AB give "DS Data: 12345 13
        // 2 AB"; without the algorithm it is "DS Data: 12345 2 AB".
        Add(Label, Parts.join(QLatin1Char(' ')).simplified());
    });
}

void TRdapText::Remarks(TMembers &Members, const char *Key, const QString &Label)
{
    EachObject(Members, Key, [&](TMembers &Remark) {
        const QString Title = Remark.String("title");
        const QString Type = Remark.String("type");
        // Both texts are passed to one arg() call, which fills the places in a single pass: a "%2"
        // inside the title is not taken for a placeholder.
        Add(Label, Title.isEmpty() ? Type : Type.isEmpty() ? Title : QStringLiteral("%1 (%2)").arg(Title, Type));
        // Add has written nothing in this case, so a bare heading is added to keep the description
        // from appearing to belong to the remark before it.
        if (Title.isEmpty() && Type.isEmpty())
            AddLine(Label + QLatin1Char(':'));
        const QJsonArray Description = Remark.Array("description");
        for (int L = 0; L < Description.size(); ++L) {
            if (!IsScalar(Description[L]))
                Flatten(Description[L], Remark.Path("description") + QStringLiteral("[%1]").arg(L), 0);
            // A string is taken raw because Scalar would turn its line breaks into spaces, and the
            // split below needs them to give each line of the text its own. For an array or object
            // Scalar is empty, so nothing follows the flattened lines.
            const QString Text = Description[L].isString() ? Description[L].toString() : Scalar(Description[L]);
            // With CR LF breaks the split leaves a CR at the end of a part; OneLine makes it a
            // space and trimmed() removes it. The indent is added after the trimming and so
            // survives.
            for (const QString &Part : Text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                AddLine(QLatin1String("  ") + OneLine(Part).trimmed());
        }
        Links(Remark, QStringLiteral("  Link"));
    });
}

// Each link as its target with its relation and media type; the context
// URI ("value") is the address asked and is left out.
void TRdapText::Links(TMembers &Members, const QString &Label)
{
    EachObject(Members, "links", [&](TMembers &Link) {
        Link.Skip("value");
        QStringList About;
        for (const char *Key : {"rel", "type"}) {
            const QString Text = Link.String(Key);
            if (!Text.isEmpty())
                About << Text;
        }
        const QString Href = Link.String("href");
        Add(Label, About.isEmpty() ? Href : QStringLiteral("%1 (%2)").arg(Href, About.join(QLatin1String(", "))));
    });
}

// The plain values of an array member; anything else in it is listed as sent.
QStringList TRdapText::Strings(TMembers &Members, const char *Key)
{
    QStringList Found;
    const QJsonArray List = Members.Array(Key);
    for (int I = 0; I < List.size(); ++I) {
        if (IsScalar(List[I]))
            Found << Scalar(List[I]);
        else
            Flatten(List[I], Members.Path(Key) + QStringLiteral("[%1]").arg(I), 0);
    }
    return Found;
}

// The depth starts at 0 for each member listed, so MaxDepth counts from that member and not from
// the top of the reply.
void TRdapText::Rest(TMembers &Members)
{
    Members.ForRest([this](const QString &Path, const QJsonValue &Value) { Flatten(Value, Path, 0); });
}

// A member the record does not name, as `path: value` lines. Arrays of plain
// values share one line; the depth is bounded so that no input can exhaust
// the stack.
void TRdapText::Flatten(const QJsonValue &Value, const QString &Path, int Depth)
{
    // Tested before the value is walked, so a large remainder costs little once the output is
    // full. A whole object or array refused here adds just one to the count.
    if (Full()) {
        ++FDropped;
        return;
    }
    if (Depth >= MaxDepth) {
        AddRest(Path, QStringLiteral("(nested too deep to show)"));
        return;
    }
    if (Value.isObject()) {
        const QJsonObject Object = Value.toObject();
        // An empty object has no members to produce a line, so it is given one of its own;
        // otherwise it would be missing from the output.
        if (Object.isEmpty())
            AddRest(Path, QStringLiteral("{}"));
        for (auto It = Object.constBegin(); It != Object.constEnd(); ++It)
            Flatten(It.value(), TMembers::Join(Path, It.key()), Depth + 1);
    } else if (Value.isArray()) {
        const QJsonArray Array = Value.toArray();
        QStringList Plain;
        for (const QJsonValue &Item : Array)
            if (IsScalar(Item))
                Plain << Scalar(Item);
        // Also true for an empty array, which is shown as "[]". An array with any object or array
        // in it goes on to the loop, one path per element: ["a", {"b": 2}] at x gives "x[0]: a"
        // and "x[1].b: 2".
        if (Plain.size() == Array.size()) {
            AddRest(Path, Array.isEmpty() ? QStringLiteral("[]") : Plain.join(QLatin1String(", ")));
            return;
        }
        for (int I = 0; I < Array.size(); ++I)
            Flatten(Array[I], Path + QStringLiteral("[%1]").arg(I), Depth + 1);
    } else {
        AddRest(Path, Scalar(Value));
    }
}

// A label (a member name, a role, an event's action) is part of the line's
// key: a line break in it is marked, so that it cannot start a line of its own.
void TRdapText::Add(const QString &Label, const QString &Value)
{
    // Callers rely on an empty value giving no line at all, and pass members without checking that
    // they were present.
    if (!Value.isEmpty())
        AddLine(WhoIsReply::OneLine(Label) + QLatin1String(": ") + OneLine(Value));
}

// Takes the line as it is, so the caller must have removed any line breaks. The length counted is
// that after shortening, as this is what the output holds.
void TRdapText::AddLine(const QString &Line)
{
    if (Full()) {
        ++FDropped;
        return;
    }
    FLines << Bounded(Line);
    FLength += FLines.last().size();
}

// Keeps to the same budget as AddLine but stores into the other list. The value must already be on
// one line, which the results of Scalar are.
void TRdapText::AddRest(const QString &Path, const QString &Value)
{
    if (Full()) {
        ++FDropped;
        return;
    }
    FRest << Bounded(WhoIsReply::OneLine(Path) + QLatin1String(": ") + Value);
    FLength += FRest.last().size();
}

bool TRdapText::Full() const
{
    // Both lists count, since they end up as one. The test is made before a line is added, so the
    // total length can pass MaxLength by the last line; nothing is removed from either list, so
    // once full the output stays full.
    return FLines.size() + FRest.size() >= MaxLines || FLength >= MaxLength;
}

// A line past MaxLineLength ends with how much of it is not shown.
QString TRdapText::Bounded(QString Line)
{
    if (Line.size() <= MaxLineLength)
        return Line;
    const qsizetype Total = Line.size();
    qsizetype Kept = MaxLineLength;
    // A cut between the two halves of a surrogate pair would leave a broken character, so the
    // first half is given up too.
    if (Line.at(Kept - 1).isHighSurrogate())
        --Kept;
    Line.truncate(Kept);
    // The note comes on top of MaxLineLength. A line of 2500 characters keeps 2000 and ends with
    // "(500 more characters)", or keeps 1999 and says 501 if the cut would have split a pair.
    return Line + QStringLiteral("\u2026 (%1 more characters)").arg(Total - Kept);
}
