#include "platform/stream.h"

#include <map>

TPersistent::~TPersistent() = default;

void TPersistent::Assign(const TPersistent *Source)
{
    throw EConvertError(Source ? Source->ClassName() : QStringLiteral("nil"), ClassName());
}

TCollectionItem::TCollectionItem(TCollection *Collection)
    : FCollection(Collection)
{
}

int TCollectionItem::Index() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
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
    if (source == this)
        return;
    Clear();
    for (int i = 0; i < source->Count(); ++i)
        Add()->Assign(source->Items(i));
}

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

int TCollection::IndexOf(const TCollectionItem *Item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Item)
            return int(i);
    return -1;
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

// Strings are quoted pieces, possibly joined by #code characters: 'a'#10'b'.
TReader::TToken TReader::Peek()
{
    const int saved = FPos;
    TToken token = Next();
    FPos = saved;
    return token;
}

TReader::TToken TReader::Next()
{
    while (FPos < FText.size() && FText.at(FPos).isSpace())
        ++FPos;
    TToken token;
    if (FPos >= FText.size())
        return token;
    const QChar c = FText.at(FPos);
    if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
        token.kind = TToken::String;
        while (FPos < FText.size()) {
            const QChar d = FText.at(FPos);
            if (d == QLatin1Char('\'')) {
                ++FPos;
                for (;;) {
                    if (FPos >= FText.size())
                        Fail(QStringLiteral("unterminated string"));
                    if (FText.at(FPos) == QLatin1Char('\'')) {
                        if (FPos + 1 < FText.size() && FText.at(FPos + 1) == QLatin1Char('\'')) {
                            token.text += QLatin1Char('\'');
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    token.text += FText.at(FPos++);
                }
            } else if (d == QLatin1Char('#')) {
                int end = ++FPos;
                while (end < FText.size() && FText.at(end).isDigit())
                    ++end;
                bool ok = false;
                const int code = FText.mid(FPos, end - FPos).toInt(&ok);
                if (!ok)
                    Fail(QStringLiteral("bad character code"));
                token.text += QChar(code);
                FPos = end;
            } else {
                break;
            }
        }
        return token;
    }
    if (c.isDigit() || c == QLatin1Char('-')) {
        int end = FPos + 1;
        while (end < FText.size() && FText.at(end).isDigit())
            ++end;
        token.kind = TToken::Number;
        token.text = FText.mid(FPos, end - FPos);
        FPos = end;
        return token;
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
        int end = FPos + 1;
        while (end < FText.size() && (FText.at(end).isLetterOrNumber() || FText.at(end) == QLatin1Char('_')
                                      || FText.at(end) == QLatin1Char('.')))
            ++end;
        token.kind = TToken::Word;
        token.text = FText.mid(FPos, end - FPos);
        FPos = end;
        return token;
    }
    token.kind = TToken::Symbol;
    token.text = c;
    ++FPos;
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

bool TReader::EndOfObject()
{
    const TToken token = Peek();
    if (token.kind == TToken::End)
        Fail(QStringLiteral("unexpected end of stream in object"));
    return token.kind == TToken::Word && token.text == QLatin1String("end");
}

void TReader::ReadObjectEnd()
{
    Expect(QStringLiteral("end"));
}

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

bool TReader::EndOfList()
{
    const TValueType next = NextValue();
    if (next == TValueType::vaEndOfStream)
        Fail(QStringLiteral("unexpected end of stream in list"));
    return next == TValueType::vaListEnd;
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

bool TReader::EndOfCollection()
{
    const TValueType next = NextValue();
    if (next == TValueType::vaEndOfStream)
        Fail(QStringLiteral("unexpected end of stream in collection"));
    return next == TValueType::vaCollectionEnd;
}

void TReader::ReadItemBegin()
{
    Expect(QStringLiteral("item"));
}

bool TReader::EndOfItem()
{
    const TValueType next = NextValue();
    if (next == TValueType::vaEndOfStream)
        Fail(QStringLiteral("unexpected end of stream in item"));
    return next == TValueType::vaItemEnd;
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
    Component.DefineProperties(defined);
    Component.SetLoading(true);
    try {
        reader.ReadObjectBegin(Component.StreamClassName());
        while (!reader.EndOfObject()) {
            const QString name = reader.ReadPropertyName();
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
    Component.SetLoading(false);
    Component.Loaded();
}
