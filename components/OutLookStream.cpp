// The bar's stored form: its properties and the list of its buttons and icons.
// Each class stores the properties of its table, in the table's order; the kind
// of a property is the type of its value. A font or a picture is stored as parts,
// Name.Part, the way the writer names them.
#include "components/OutLook.h"

#include "platform/fonts.h"

#include <QBuffer>

#include <climits>
#include <functional>
#include <type_traits>
#include <variant>

namespace {

// A frame style's stored name, both ways.
const std::pair<TPanelBevel, QLatin1String> FrameStyleNames[] = {
    {bvNone, QLatin1String("bvNone")}, {bvLowered, QLatin1String("bvLowered")}, {bvRaised, QLatin1String("bvRaised")}};

// The value's kind comes from the getter: its decayed return type picks the TPropertyValue
// alternative, so a getter returning const QString & stores a QString. The setter takes the same
// type back out, and std::get throws if the variant holds another, so a caller must pass the kind
// that Get returns. std::invoke lets member pointers and lambdas stand in the same table.
template <typename Owner, typename Get, typename Set>
TStoredProperty<Owner> Stored(const char *Name, Get get, Set set)
{
    using TValue = std::decay_t<std::invoke_result_t<Get, const Owner &>>;
    return {QLatin1String(Name), [get](const Owner &owner) { return TPropertyValue(std::invoke(get, owner)); },
            [set](Owner &owner, const TPropertyValue &value) { std::invoke(set, owner, std::get<TValue>(value)); }};
}

// Writes one stored value under its name; empty texts and pictures are left out.
struct TValueWriter {
    TWriter &Writer;
    const QString &Name;

    void Named() const { Writer.WritePropertyName(Name); }
    // The part follows a dot, as in ButtonFont.Bold, which is the form FindStored takes apart
    // again.
    void Named(const char *part) const { Writer.WritePropertyName(Name + QLatin1Char('.') + QLatin1String(part)); }
    void operator()(bool value) const { Named(); Writer.WriteBoolean(value); }
    void operator()(int value) const { Named(); Writer.WriteInteger(value); }
    void operator()(const QColor &value) const { Named(); Writer.WriteColor(value); }
    void operator()(const QString &value) const
    {
        if (value.isEmpty())
            return;
        Named();
        Writer.WriteString(value);
    }
    // The name is written only once the style is found in the table: a style without an entry
    // writes nothing, rather than a name with no value after it.
    void operator()(TPanelBevel value) const
    {
        for (const auto &[style, ident] : FrameStyleNames)
            if (style == value) {
                Named();
                Writer.WriteIdent(ident);
            }
    }
    void operator()(const QFont &font) const
    {
        // A font sized in pixels is stored as a negative Height, 13 pixels as -13, and one sized
        // in points as Size. Just one of the two is written, because Qt reports a pixel size of -1
        // for a font set in points.
        Named("Name");
        Writer.WriteString(font.family());
        if (font.pixelSize() > 0) {
            Named("Height");
            Writer.WriteInteger(-font.pixelSize());
        } else {
            Named("Size");
            Writer.WriteInteger(font.pointSize());
        }
        Named("Bold");
        Writer.WriteBoolean(font.bold());
    }
    void operator()(const QImage &picture) const
    {
        if (picture.isNull())
            return;
        // The picture is encoded as PNG in memory and stored as base64 text, which is plain ASCII
        // and so passes through Latin-1 unchanged.
        QByteArray png;
        QBuffer device(&png);
        device.open(QIODevice::WriteOnly);
        picture.save(&device, "PNG");
        Named("Data");
        Writer.WriteString(QString::fromLatin1(png.toBase64()));
    }
};

// Reads one part of a stored font; false when there is no such part.
bool readFont(TReader &Reader, const QString &part, QFont &font)
{
    // The parts may come in any order, so Name rebuilds the font with the size and weight it
    // already had. For a font sized in points, -11 only fills the argument, and the point size is
    // put back afterwards. Height accepts either sign, -13 and 13 both giving 13 pixels; it is
    // first held at -INT_MAX, since the absolute value of INT_MIN does not fit an int, and 0
    // becomes 1.
    if (part == QLatin1String("Name")) {
        // Through StoredFont, so that the family gets the same substitutes and hints.
        const QFont old = font;
        font = StoredFont(Reader.ReadString(), old.pixelSize() > 0 ? -old.pixelSize() : -11, old.bold());
        if (old.pixelSize() <= 0)
            font.setPointSizeF(old.pointSizeF());
    }
    else if (part == QLatin1String("Height"))
        font.setPixelSize(qMax(1, qAbs(qMax(-INT_MAX, Reader.ReadInteger()))));
    else if (part == QLatin1String("Size"))
        font.setPointSize(qMax(1, Reader.ReadInteger()));
    else if (part == QLatin1String("Bold"))
        font.setBold(Reader.ReadBoolean());
    else
        return false;
    return true;
}

// Reads one stored value, or one part of a font or a picture; false when there
// is no such part.
struct TValueReader {
    TReader &Reader;
    const QString &Name;
    // Empty for a value stored whole; only the font and picture overloads look at it.
    const QString &Part;

    bool operator()(bool &value) const { value = Reader.ReadBoolean(); return true; }
    bool operator()(int &value) const { value = Reader.ReadInteger(); return true; }
    bool operator()(QColor &value) const { value = Reader.ReadColor(); return true; }
    bool operator()(QString &value) const { value = Reader.ReadString(); return true; }
    bool operator()(TPanelBevel &value) const
    {
        // The match is exact, including case, and an unknown name raises an error instead of
        // leaving the old style in place.
        const QString ident = Reader.ReadIdent();
        for (const auto &[style, name] : FrameStyleNames)
            if (ident == name) {
                value = style;
                return true;
            }
        throw EReadError(QStringLiteral("Invalid property value: %1 %2").arg(Name, ident));
    }
    bool operator()(QFont &font) const { return readFont(Reader, Part, font); }
    bool operator()(QImage &picture) const
    {
        // Tested before anything is read, so a refused part leaves the reader where it was.
        if (Part != QLatin1String("Data"))
            return false;
        if (!picture.loadFromData(QByteArray::fromBase64(Reader.ReadString().toLatin1()), "PNG"))
            throw EReadError(QStringLiteral("Invalid property value: %1").arg(Name));
        return true;
    }
};

template <typename Owner>
void WriteStored(const Owner &owner, TWriter &Writer)
{
    for (const TStoredProperty<Owner> &property : Owner::StoredProperties())
        std::visit(TValueWriter{Writer, property.Name}, property.Get(owner));
}

// The property named Name, or the one of which Name is a part.
template <typename Owner>
const TStoredProperty<Owner> *FindStored(const QString &Name, QString &Part)
{
    // Whole names go first, over the full table. ButtonFont.Color has an entry of its own, but
    // ButtonFont stands before it and would claim it as a part if both tests shared one loop.
    for (const TStoredProperty<Owner> &property : Owner::StoredProperties())
        if (Name == property.Name)
            return &property;
    for (const TStoredProperty<Owner> &property : Owner::StoredProperties()) {
        const QString &name = property.Name;
        // ButtonFont.Bold has 15 characters and ButtonFont 10: the character at 10 is the dot and
        // the part starts at 11. The length test keeps at() within the name, and the dot test
        // keeps a longer name with the same beginning from matching.
        if (Name.size() > name.size() && Name.startsWith(name) && Name.at(name.size()) == QLatin1Char('.')) {
            Part = Name.mid(name.size() + 1);
            return &property;
        }
    }
    return nullptr;
}

template <typename Owner>
void ReadStored(Owner &owner, const QString &Name, TReader &Reader)
{
    QString part;
    if (const TStoredProperty<Owner> *property = FindStored<Owner>(Name, part)) {
        // Starting from the current value gives the visitor the right alternative to fill, and
        // lets one font part change while the others stay as they are.
        TPropertyValue value = property->Get(owner);
        // Only fonts and pictures are stored in parts.
        const bool inParts = std::holds_alternative<QFont>(value) || std::holds_alternative<QImage>(value);
        // A font or picture needs a part and everything else must have none, so ButtonFont alone
        // and Caption.Name both end in the error below. The owner is changed only after the value
        // has been read successfully.
        if (inParts != part.isEmpty() && std::visit(TValueReader{Reader, property->Name, part}, value)) {
            property->Set(owner, value);
            return;
        }
    }
    throw EReadError(QStringLiteral("Property %1 does not exist").arg(Name));
}

} // namespace

// This table drives both writing and reading, so a new entry is enough to store another property.
// It is built on the first call and kept, so the pointers FindStored returns stay valid.
const std::vector<TStoredProperty<TPXBarItem>> &TPXBarItem::StoredProperties()
{
    using I = TPXBarItem;
    static const std::vector<TStoredProperty<I>> table = {
        Stored<I>("Caption", &I::Caption, &I::SetCaption),
        Stored<I>("DisabledIndex", &I::DisabledIndex, &I::SetDisabledIndex),
        Stored<I>("Enabled", &I::Enabled, &I::SetEnabled),
        Stored<I>("ImageIndex", &I::ImageIndex, &I::SetImageIndex),
        Stored<I>("SelectedIndex", &I::SelectedIndex, &I::SetSelectedIndex),
    };
    return table;
}

void TPXBarItem::WriteProperties(TWriter &Writer) const
{
    WriteStored(*this, Writer);
}

void TPXBarItem::ReadProperty(const QString &Name, TReader &Reader)
{
    ReadStored(*this, Name, Reader);
}

const std::vector<TStoredProperty<TPXOutlookbar>> &TPXOutlookbar::StoredProperties()
{
    using B = TPXOutlookbar;
    // The font colours are entries of their own because a QFont carries no colour. Width and
    // Height each resize the bar with the other dimension left as it is.
    static const std::vector<TStoredProperty<B>> table = {
        Stored<B>("Width", &B::width, [](B &bar, int value) { bar.resize(value, bar.height()); }),
        Stored<B>("Height", &B::height, [](B &bar, int value) { bar.resize(bar.width(), value); }),
        Stored<B>("AllowEditing", &B::AllowEditing, &B::SetAllowEditing),
        Stored<B>("Background", &B::Background, &B::SetBackground),
        Stored<B>("ButtonFont", &B::ButtonFont, &B::SetButtonFont),
        Stored<B>("ButtonFont.Color", &B::ButtonFontColor, &B::SetButtonFontColor),
        Stored<B>("Color", &B::Color, &B::SetColor),
        Stored<B>("FrameStyle", &B::FrameStyle, &B::SetFrameStyle),
        Stored<B>("IconFont", &B::IconFont, &B::SetIconFont),
        Stored<B>("IconFont.Color", &B::IconFontColor, &B::SetIconFontColor),
        Stored<B>("ScrollDelay", &B::ScrollDelay, &B::SetScrollDelay),
        Stored<B>("SelectedButton", &B::SelectedButton, &B::SetSelectedButton),
        Stored<B>("SelectedIcon", &B::SelectedIcon, &B::SetSelectedIcon),
        Stored<B>("SmoothScrolling", &B::SmoothScrolling, &B::SetSmoothScrolling),
        Stored<B>("Spacing", &B::Spacing, &B::SetSpacing),
        Stored<B>("TopSpacing", &B::TopSpacing, &B::SetTopSpacing),
        Stored<B>("WordWrap", &B::WordWrap, &B::SetWordWrap),
    };
    return table;
}

void TPXOutlookbar::WriteProperties(TWriter &Writer) const
{
    WriteStored(*this, Writer);
}

void TPXOutlookbar::ReadProperty(const QString &Name, TReader &Reader)
{
    ReadStored(*this, Name, Reader);
}

void TPXOutlookbar::DefineProperties(TFiler &Filer)
{
    TStreamedComponent::DefineProperties(Filer);
    Filer.DefineProperty(
        QStringLiteral("List"), [this](TReader &reader) { ReadList(reader); },
        [this](TWriter &writer) { WriteList(writer); }, ButtonCount() > 0);
}

// Each button is its caption followed by a collection of its icons. No counts are stored: ReadList
// goes by the end marks and must read in this same order.
void TPXOutlookbar::WriteList(TWriter &Writer) const
{
    Writer.WriteListBegin();
    for (const auto &button : FButtons) {
        Writer.WriteString(button->Caption());
        Writer.WriteCollectionBegin();
        for (int i = 0; i < button->Count(); ++i) {
            Writer.WriteItemBegin();
            button->Items(i)->WriteProperties(Writer);
            Writer.WriteItemEnd();
        }
        Writer.WriteCollectionEnd();
    }
    Writer.WriteListEnd();
}

// A button is appended only once it has been read completely, so a stream
// error keeps the buttons before it and drops the one being read.
void TPXOutlookbar::ReadList(TReader &Reader)
{
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) {
        // Held here until complete, so an exception frees the half-read button along with its
        // icons.
        auto button = std::make_unique<TPXBarItems>();
        // Set before the caption and the icons are read, while the bar's own list does not yet
        // contain this button.
        button->FBar = this;
        button->SetCaption(Reader.ReadString());
        Reader.ReadCollectionBegin();
        while (!Reader.EndOfCollection()) {
            Reader.ReadItemBegin();
            TPXBarItem *icon = button->Add();
            // Only the properties present are set; one left out, such as an empty caption, keeps
            // the value a new icon starts with. An unknown name throws and ends the reading of the
            // whole list.
            while (!Reader.EndOfItem())
                icon->ReadProperty(Reader.ReadPropertyName(), Reader);
            Reader.ReadItemEnd();
        }
        Reader.ReadCollectionEnd();
        // Buttons are added behind those the bar already has; nothing is cleared first.
        FButtons.push_back(std::move(button));
    }
    Reader.ReadListEnd();
}
