/*
 * Writes a component's properties as indented text and reads them back, and copies collections
 * item by item. TWriter appends to one string, keeping the nesting depth and whether a property
 * name still waits for its value. TReader cuts tokens from the text at a single position: its Read
 * methods consume them and throw EReadError on one they do not expect, while NextValue and the
 * EndOf tests only look ahead. WriteComponent and ReadComponent run the two over a component, and
 * each Begin call needs its matching End.
 */
#include "platform/stream.h"

#include <map>

TPersistent::~TPersistent() = default;

// The fallback for a source that a derived class cannot copy: it throws in every case, and a null
// Source is named nil.
void TPersistent::Assign(const TPersistent *Source)
{
    throw EConvertError(Source ? Source->ClassName() : QStringLiteral("nil"), ClassName());
}

TCollectionItem::TCollectionItem(TCollection *Collection)
    : FCollection(Collection)
{
}

TCollection::TCollection(TItemFactory Factory)
    : FFactory(std::move(Factory))
{
}

TCollection::~TCollection() = default;

void TCollection::Assign(const TPersistent *Source)
{
    auto *source = dynamic_cast<const TCollection *>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Without this test Clear would destroy the very items that are to be copied.
    if (source == this)
        return;
    Clear();
    // Items come from this collection's own factory and then take over the source's values; if an
    // Assign throws, the old items are already gone.
    for (int i = 0; i < source->Count(); ++i)
        Add()->Assign(source->Items(i));
}

// The collection owns the item. The pointer stays valid while more items are added, since the
// vector moves only its unique_ptrs, and ends with Clear.
TCollectionItem *TCollection::Add()
{
    FItems.emplace_back(FFactory(this));
    return FItems.back().get();
}

TCollectionItem *TCollection::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FItems[size_t(Index)].get();
}

void TCollection::Clear()
{
    FItems.clear();
}

EReadError::EReadError(const QString &message)
    : Exception(message)
{
}

// --- writer ---

void TWriter::Line(const QString &text)
{
    FText += QString(FDepth * 2, QLatin1Char(' ')) + text + QLatin1Char('\n');
}

// A value follows its property name on the same line; alone it has a line of its own.
void TWriter::Value(const QString &text)
{
    // WritePropertyName has already written the indent, so the value only completes that line. The
    // flag is cleared so that just the opening bracket of a list shares the name's line and the
    // values below get their own.
    if (FAfterName) {
        FText += text + QLatin1Char('\n');
        FAfterName = false;
    } else {
        Line(text);
    }
}

void TWriter::WriteObjectBegin(const QString &ClassName)
{
    Line(QStringLiteral("object ") + ClassName);
    ++FDepth;
}

void TWriter::WriteObjectEnd()
{
    --FDepth;
    Line(QStringLiteral("end"));
}

void TWriter::WritePropertyName(const QString &Name)
{
    FText += QString(FDepth * 2, QLatin1Char(' ')) + Name + QStringLiteral(" = ");
    FAfterName = true;
}

void TWriter::WriteListBegin()
{
    Value(QStringLiteral("("));
    ++FDepth;
}

void TWriter::WriteListEnd()
{
    --FDepth;
    Line(QStringLiteral(")"));
}

void TWriter::WriteString(const QString &Value)
{
    QString quoted = Value;
    // Quotes are doubled first, since the two replacements below add quotes that must stay single.
    // The text it's, a line feed and ok becomes 'it''s'#10'ok', which ScanString reads back as one
    // string.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    quoted.replace(QLatin1Char('\n'), QStringLiteral("'#10'"));
    quoted.replace(QLatin1Char('\r'), QStringLiteral("'#13'"));
    this->Value(QLatin1Char('\'') + quoted + QLatin1Char('\''));
}

void TWriter::WriteInteger(int Value)
{
    this->Value(QString::number(Value));
}

void TWriter::WriteBoolean(bool Value)
{
    this->Value(Value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TWriter::WriteColor(const QColor &Value)
{
    // rgb() has the alpha in its top byte; masking it off keeps the number non-negative. Red 255,
    // green 128 and blue 0 give 0xFF8000, written as 16744448.
    WriteInteger(int(Value.rgb() & 0xffffffu));
}

// Written without quotes, so Ident must scan as a single word; NextValue would take True, False,
// item or end for something other than an identifier.
void TWriter::WriteIdent(const QString &Ident)
{
    Value(Ident);
}

void TWriter::WriteCollectionBegin()
{
    Value(QStringLiteral("<"));
    ++FDepth;
}

void TWriter::WriteItemBegin()
{
    Line(QStringLiteral("item"));
    ++FDepth;
}

void TWriter::WriteItemEnd()
{
    --FDepth;
    Line(QStringLiteral("end"));
}

void TWriter::WriteCollectionEnd()
{
    --FDepth;
    Line(QStringLiteral(">"));
}

// --- reader ---

TReader::TReader(const QString &Text)
    : FText(Text)
{
}

void TReader::Fail(const QString &what)
{
    throw EReadError(QStringLiteral("Error reading stream: %1").arg(what));
}

TReader::TToken TReader::Peek()
{
    // Next scans the whole token before the position is put back, so a malformed string already
    // throws on looking ahead.
    const int saved = FPos;
    TToken token = Next();
    FPos = saved;
    return token;
}

TReader::TToken TReader::Next()
{
    while (FPos < FText.size() && FText.at(FPos).isSpace())
        ++FPos;
    if (FPos >= FText.size())
        return TToken();
    const QChar c = FText.at(FPos);
    if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
        return ScanString();
    // A minus sign belongs to a number only as its first character: 1-2 gives the tokens 1 and -2.
    if (c.isDigit() || c == QLatin1Char('-'))
        return ScanRun(TToken::Number, [](QChar d) { return d.isDigit(); });
    if (c.isLetter() || c == QLatin1Char('_'))
        return ScanRun(TToken::Word, [](QChar d) {
            return d.isLetterOrNumber() || d == QLatin1Char('_') || d == QLatin1Char('.');
        });
    ++FPos;
    return TToken{TToken::Symbol, QString(c)};
}

// Strings are quoted pieces, possibly joined by #code characters: 'a'#10'b'.
TReader::TToken TReader::ScanString()
{
    // No blanks are skipped between the pieces, so 'a'#10'b' is one string but 'a' 'b' are two.
    TToken token{TToken::String, QString()};
    while (FPos < FText.size()) {
        if (FText.at(FPos) == QLatin1Char('\''))
            ScanQuoted(token.text);
        else if (FText.at(FPos) == QLatin1Char('#'))
            ScanCharCode(token.text);
        else
            break;
    }
    return token;
}

// A quoted piece from its opening quote; a doubled quote stands for one.
void TReader::ScanQuoted(QString &text)
{
    ++FPos;
    for (;;) {
        if (FPos >= FText.size())
            Fail(QStringLiteral("unterminated string"));
        if (FText.at(FPos) != QLatin1Char('\'')) {
            text += FText.at(FPos++);
        } else if (FPos + 1 < FText.size() && FText.at(FPos + 1) == QLatin1Char('\'')) {
            text += QLatin1Char('\'');
            FPos += 2;
        } else {
            ++FPos;
            return;
        }
    }
}

void TReader::ScanCharCode(QString &text)
{
    int end = ++FPos;
    while (end < FText.size() && FText.at(end).isDigit())
        ++end;
    bool ok = false;
    const int code = FText.mid(FPos, end - FPos).toInt(&ok);
    if (!ok)
        Fail(QStringLiteral("bad character code"));
    text += QChar(code);
    FPos = end;
}

// A number or a word: its first character, then every following one that belongs.
template <typename Belongs>
TReader::TToken TReader::ScanRun(TToken::Kind kind, Belongs belongs)
{
    int end = FPos + 1;
    while (end < FText.size() && belongs(FText.at(end)))
        ++end;
    TToken token{kind, FText.mid(FPos, end - FPos)};
    FPos = end;
    return token;
}

void TReader::Expect(const QString &symbol)
{
    const TToken token = Next();
    if (token.kind == TToken::End)
        Fail(QStringLiteral("unexpected end of stream, expected %1").arg(symbol));
    if (token.text != symbol)
        Fail(QStringLiteral("expected %1, found %2").arg(symbol, token.text));
}

TValueType TReader::NextValue()
{
    const TToken token = Peek();
    switch (token.kind) {
    case TToken::End: return TValueType::vaEndOfStream;
    case TToken::String: return TValueType::vaString;
    case TToken::Number: return TValueType::vaInt;
    case TToken::Word:
        if (token.text == QLatin1String("True")) return TValueType::vaTrue;
        if (token.text == QLatin1String("False")) return TValueType::vaFalse;
        if (token.text == QLatin1String("item")) return TValueType::vaItem;
        // Objects and items close with the same word, so EndOfObject and EndOfItem both wait for
        // this kind.
        if (token.text == QLatin1String("end")) return TValueType::vaItemEnd;
        return TValueType::vaIdent;
    case TToken::Symbol:
        if (token.text == QLatin1String("(")) return TValueType::vaList;
        if (token.text == QLatin1String(")")) return TValueType::vaListEnd;
        if (token.text == QLatin1String("<")) return TValueType::vaCollection;
        if (token.text == QLatin1String(">")) return TValueType::vaCollectionEnd;
        return TValueType::vaNull;
    }
    return TValueType::vaNull;
}

void TReader::ReadObjectBegin(const QString &ClassName)
{
    Expect(QStringLiteral("object"));
    Expect(ClassName);
}

// Whether the next value closes what is being read; the stream must not end first.
bool TReader::EndOf(TValueType Closing, const char *Where)
{
    // The closing token is only looked at; the caller still has to consume it with the matching
    // End method.
    const TValueType next = NextValue();
    if (next == TValueType::vaEndOfStream)
        Fail(QStringLiteral("unexpected end of stream in %1").arg(QLatin1String(Where)));
    return next == Closing;
}

void TReader::ReadObjectEnd()
{
    Expect(QStringLiteral("end"));
}

// Takes the equals sign too, so the value comes next. A word may contain dots, so a name like
// Font.Size comes back whole.
QString TReader::ReadPropertyName()
{
    const TToken token = Next();
    if (token.kind != TToken::Word)
        Fail(QStringLiteral("property name expected"));
    Expect(QStringLiteral("="));
    return token.text;
}

void TReader::ReadListBegin()
{
    Expect(QStringLiteral("("));
}

void TReader::ReadListEnd()
{
    Expect(QStringLiteral(")"));
}

QString TReader::ReadString()
{
    const TToken token = Next();
    if (token.kind != TToken::String)
        Fail(QStringLiteral("string expected"));
    return token.text;
}

int TReader::ReadInteger()
{
    const TToken token = Next();
    bool ok = false;
    // toInt fails on a lone minus sign and on values outside int, such as 2147483648, so these
    // raise EReadError too.
    const int value = token.text.toInt(&ok);
    if (token.kind != TToken::Number || !ok)
        Fail(QStringLiteral("integer expected"));
    return value;
}

bool TReader::ReadBoolean()
{
    const TToken token = Next();
    if (token.kind == TToken::Word && token.text == QLatin1String("True"))
        return true;
    if (token.kind == TToken::Word && token.text == QLatin1String("False"))
        return false;
    Fail(QStringLiteral("Boolean expected"));
}

QColor TReader::ReadColor()
{
    return QColor::fromRgb(QRgb(ReadInteger()) | 0xff000000u);
}

QString TReader::ReadIdent()
{
    const TToken token = Next();
    if (token.kind != TToken::Word)
        Fail(QStringLiteral("identifier expected"));
    return token.text;
}

void TReader::ReadCollectionBegin()
{
    Expect(QStringLiteral("<"));
}

void TReader::ReadItemBegin()
{
    Expect(QStringLiteral("item"));
}

void TReader::ReadItemEnd()
{
    Expect(QStringLiteral("end"));
}

void TReader::ReadCollectionEnd()
{
    Expect(QStringLiteral(">"));
}

// --- components ---

TFiler::~TFiler() = default;

TStreamedComponent::~TStreamedComponent() = default;

void TStreamedComponent::DefineProperties(TFiler &Filer)
{
    Q_UNUSED(Filer);
}

namespace {

// Writes a property at the moment it is defined, so their order in the text is that of the
// DefineProperty calls. One without data or without a write function leaves no trace.
class TDefinedWriter : public TFiler
{
public:
    explicit TDefinedWriter(TWriter &writer) : FWriter(writer) {}
    void DefineProperty(const QString &Name, TReadProc, TWriteProc WriteData, bool HasData) override
    {
        if (!HasData || !WriteData)
            return;
        FWriter.WritePropertyName(Name);
        WriteData(FWriter);
    }

private:
    TWriter &FWriter;
};

// Only collects the read functions by name, for ReadComponent to call when a name turns up.
// HasData is ignored, since the text itself tells which properties are there.
class TDefinedReaders : public TFiler
{
public:
    void DefineProperty(const QString &Name, TReadProc ReadData, TWriteProc, bool) override
    {
        if (ReadData)
            FReaders[Name] = std::move(ReadData);
    }
    std::map<QString, TReadProc> FReaders;
};

} // namespace

QString WriteComponent(TStreamedComponent &Component)
{
    TWriter writer;
    writer.WriteObjectBegin(Component.StreamClassName());
    Component.WriteProperties(writer);
    TDefinedWriter defined(writer);
    Component.DefineProperties(defined);
    writer.WriteObjectEnd();
    return writer.Text();
}

void ReadComponent(const QString &Text, TStreamedComponent &Component)
{
    TReader reader(Text);
    TDefinedReaders defined;
    // Comes before the first token is read, so that the defined names are known when the loop
    // meets them; Loading is not yet turned on here.
    Component.DefineProperties(defined);
    Component.SetLoading(true);
    try {
        reader.ReadObjectBegin(Component.StreamClassName());
        while (!reader.EndOfObject()) {
            const QString name = reader.ReadPropertyName();
            // A defined property takes precedence over a published one of the same name. Whichever
            // function is called must consume the whole value, because the loop goes on with a
            // property name or the closing end.
            auto found = defined.FReaders.find(name);
            if (found != defined.FReaders.end())
                found->second(reader);
            else
                Component.ReadProperty(name, reader);
        }
        reader.ReadObjectEnd();
    } catch (...) {
        Component.SetLoading(false);
        throw;
    }
    // Loading is off before Loaded runs. After an error Loaded is not reached, and the properties
    // read up to then keep their new values.
    Component.SetLoading(false);
    Component.Loaded();
}
