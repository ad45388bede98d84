#pragma once

// Persistent objects and their stored form. TPersistent, TCollection and
// TCollectionItem give assignment and item lists; TWriter and TReader write and
// read a component's properties as a small text stream, which TStreamedComponent
// uses for its published properties and for properties it defines itself.

#include "platform/exceptions.h"

#include <QColor>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class TPersistent
{
public:
    virtual ~TPersistent();
    virtual QString ClassName() const = 0;
    // Copies Source into this object; a kind that cannot be copied raises
    // "Cannot assign a <source class> to a <this class>".
    virtual void Assign(const TPersistent *Source);
};

class TCollection;

class TCollectionItem : public TPersistent
{
public:
    explicit TCollectionItem(TCollection *Collection);
    TCollection *Collection() const { return FCollection; }

private:
    TCollection *FCollection;
};

// An owning list of items made by one factory, as a collection of one item class.
class TCollection : public TPersistent
{
public:
    using TItemFactory = std::function<TCollectionItem *(TCollection *)>;

    explicit TCollection(TItemFactory Factory);
    ~TCollection() override;

    QString ClassName() const override { return QStringLiteral("TCollection"); }
    // From another collection: frees the own items, then adds and assigns a copy
    // of each source item.
    void Assign(const TPersistent *Source) override;

    TCollectionItem *Add();
    TCollectionItem *Items(int Index) const;  // EListError outside 0 .. Count - 1
    int Count() const { return int(FItems.size()); }
    void Clear();

private:
    TItemFactory FFactory;
    std::vector<std::unique_ptr<TCollectionItem>> FItems;
};

// A malformed or truncated stream.
class EReadError : public Exception
{
public:
    explicit EReadError(const QString &message);
};

// Value kinds of the stream, as the reader sees the next token.
enum class TValueType { vaNull, vaList, vaListEnd, vaString, vaInt, vaIdent, vaFalse, vaTrue, vaCollection,
                        vaCollectionEnd, vaItem, vaItemEnd, vaEndOfStream };

// Writes the stream as text: one value per line, indented by nesting.
//   Name = value          a property
//   'text' (quotes doubled), 12, -1, True, False, bvLowered
//   a colour is its red, green and blue as one integer, 0xRRGGBB, always opaque
//   ( ... )               a list of values
//   < item Name = v ... end ... >   a collection of items with named properties
class TWriter
{
public:
    void WriteObjectBegin(const QString &ClassName);
    void WriteObjectEnd();
    void WritePropertyName(const QString &Name);
    void WriteListBegin();
    void WriteListEnd();
    void WriteString(const QString &Value);
    void WriteInteger(int Value);
    void WriteBoolean(bool Value);
    void WriteColor(const QColor &Value);
    void WriteIdent(const QString &Ident);
    void WriteCollectionBegin();
    void WriteItemBegin();
    void WriteItemEnd();
    void WriteCollectionEnd();

    QString Text() const { return FText; }

private:
    void Line(const QString &text);
    void Value(const QString &text);

    QString FText;
    int FDepth = 0;
    bool FAfterName = false;
};

class TReader
{
public:
    explicit TReader(const QString &Text);

    TValueType NextValue();
    void ReadObjectBegin(const QString &ClassName);
    void ReadObjectEnd();
    bool EndOfObject() { return EndOf(TValueType::vaItemEnd, "object"); }
    QString ReadPropertyName();
    void ReadListBegin();
    bool EndOfList() { return EndOf(TValueType::vaListEnd, "list"); }
    void ReadListEnd();
    QString ReadString();
    int ReadInteger();
    bool ReadBoolean();
    QColor ReadColor();
    QString ReadIdent();
    void ReadCollectionBegin();
    bool EndOfCollection() { return EndOf(TValueType::vaCollectionEnd, "collection"); }
    void ReadItemBegin();
    bool EndOfItem() { return EndOf(TValueType::vaItemEnd, "item"); }
    void ReadItemEnd();
    void ReadCollectionEnd();

private:
    struct TToken {
        enum Kind { End, Word, String, Number, Symbol } kind = End;
        QString text;
    };
    TToken Peek();
    TToken Next();
    TToken ScanString();
    void ScanQuoted(QString &text);
    void ScanCharCode(QString &text);
    template <typename Belongs>
    TToken ScanRun(TToken::Kind kind, Belongs belongs);
    bool EndOf(TValueType Closing, const char *Where);
    void Expect(const QString &symbol);
    [[noreturn]] void Fail(const QString &what);

    QString FText;
    int FPos = 0;
};

// A property that a component defines beyond its published ones ("List").
class TFiler
{
public:
    using TReadProc = std::function<void(TReader &)>;
    using TWriteProc = std::function<void(TWriter &)>;
    virtual ~TFiler();
    virtual void DefineProperty(const QString &Name, TReadProc ReadData, TWriteProc WriteData, bool HasData) = 0;
};

// A component with a stored form: its published properties in their order, then
// its defined properties. While it is being read, Loading() is true.
class TStreamedComponent
{
public:
    virtual ~TStreamedComponent();

    bool Loading() const { return FLoading; }
    void SetLoading(bool Value) { FLoading = Value; }

    virtual QString StreamClassName() const = 0;
    virtual void WriteProperties(TWriter &Writer) const = 0;
    // Reads the value of the published property Name; an unknown name raises EReadError.
    virtual void ReadProperty(const QString &Name, TReader &Reader) = 0;
    virtual void DefineProperties(TFiler &Filer);
    // Called once the whole stored form has been read.
    virtual void Loaded() {}

private:
    bool FLoading = false;
};

QString WriteComponent(TStreamedComponent &Component);
// Reads a stored form into Component, Loading() true meanwhile; a stream error
// raises EReadError after Loading() has been turned off again.
void ReadComponent(const QString &Text, TStreamedComponent &Component);
