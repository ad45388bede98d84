#include "components/OutLook.h"

#include "components/OutLookAccessible.h"

#include "platform/bitmaps.h"
#include "platform/fonts.h"
#include "platform/imagelist.h"
#include "platform/guarded.h"
#include "platform/syscolors.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <chrono>
#include <functional>
#include <type_traits>
#include <variant>

// The bar's layout, in pixels.
namespace {
constexpr int HeaderPadding = 4;            // a header's height beyond its caption's text height
constexpr int CellInset = 2;                // a cell's sides inside the inner rectangle
constexpr int CellExtra = 12;               // a cell's image part beyond the image height
constexpr int ImageSizeWithoutImages = 24;  // the image part's height and width when there are no Images
constexpr int ImageFrameMargin = 2;         // an image's frame starts this far left of and above it
constexpr int CaptionTop = 36;              // a caption below its cell's top, whatever the image height
constexpr int ArrowSize = 15;
constexpr int ArrowMargin = 5;              // between a scroll arrow and the icon area's frame
constexpr int ArrowGlyph = 10;              // the part of an arrow bitmap drawn, one row taller
constexpr int SlideStep = 5;                // how far the switch animation moves its strip per step
} // namespace

// --- TPXBarItem ---

TPXBarItem::TPXBarItem(TCollection *Collection)
    : TCollectionItem(Collection)
{
}

void TPXBarItem::Changed()
{
    auto *items = dynamic_cast<TPXBarItems *>(Collection());
    if (items && items->Bar())
        items->Bar()->Changed();
}

void TPXBarItem::SetCaption(const QString &Value)
{
    FCaption = Value;
    Changed();
}

void TPXBarItem::SetDisabledIndex(int Value)
{
    if (Value == FDisabledIndex)
        return;
    FDisabledIndex = Value;
    Changed();
}

void TPXBarItem::SetEnabled(bool Value)
{
    FEnabled = Value;
    Changed();
}

void TPXBarItem::SetImageIndex(int Value)
{
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    Changed();
}

void TPXBarItem::SetSelectedIndex(int Value)
{
    if (Value == FSelectedIndex)
        return;
    FSelectedIndex = Value;
    Changed();
}

void TPXBarItem::Assign(const TPersistent *Source)
{
    auto *source = dynamic_cast<const TPXBarItem *>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    SetImageIndex(source->ImageIndex());
    SetSelectedIndex(source->SelectedIndex());
    SetDisabledIndex(source->DisabledIndex());
    SetCaption(source->Caption());
    SetEnabled(source->Enabled());
}

// --- TPXBarItems ---

TPXBarItems::TPXBarItems()
    : TCollection([](TCollection *owner) { return new TPXBarItem(owner); })
{
}

TPXBarItem *TPXBarItems::Add()
{
    return static_cast<TPXBarItem *>(TCollection::Add());
}

TPXBarItem *TPXBarItems::Items(int Index) const
{
    return static_cast<TPXBarItem *>(TCollection::Items(Index));
}

void TPXBarItems::SetCaption(const QString &Value)
{
    FCaption = Value;
    if (FBar)
        FBar->Changed();
}

void TPXBarItems::Assign(const TPersistent *Source)
{
    auto *source = dynamic_cast<const TPXBarItems *>(Source);
    if (!source) {
        TCollection::Assign(Source);
        return;
    }
    if (source == this)
        return;
    Clear();
    SetCaption(source->Caption());
    for (int i = 0; i < source->Count(); ++i)
        Add()->Assign(source->Items(i));
}

// --- TPXOutlookbar: model ---

TPXOutlookbar::TPXOutlookbar(QWidget *parent)
    : QWidget(parent),
      FButtonFont(QApplication::font()),
      FButtonFontColor(SysColor::WindowText()),
      FColor(SysColor::BtnShadow()),
      FIconFont(QApplication::font()),
      FIconFontColor(SysColor::WindowText())
{
    // The bar paints every pixel itself, from its buffer: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    resize(100, 300);
}

TPXOutlookbar::~TPXOutlookbar()
{
    delete FEditor;
    ClearButtons();
}

TPXBarItems *TPXOutlookbar::AddButton()
{
    auto button = std::make_unique<TPXBarItems>();
    button->FBar = this;
    TPXBarItems *added = button.get();
    FButtons.push_back(std::move(button));
    if (FSelectedButton == -1) {
        FSelectedButton = 0;
        Changed();
    }
    return added;
}

TPXBarItems *TPXOutlookbar::Buttons(int Index) const
{
    if (Index < 0 || Index >= ButtonCount())
        throw EListError(Index);
    return FButtons[size_t(Index)].get();
}

void TPXOutlookbar::ClearButtons()
{
    for (auto &button : FButtons)
        button.reset();
    FButtons.clear();
    FSelectedIcon = -1;
    FSelectedButton = -1;
}

void TPXOutlookbar::Changed()
{
    if (Loading())
        return;
    if (ButtonCount() > 0 && FSelectedButton == -1)
        SetSelectedButton(0);
    Invalidate();
}

void TPXOutlookbar::SetSelectedButton(int Value)
{
    if (Value < 0 || Value >= ButtonCount() || Value == FSelectedButton)
        return;
    if (FSmoothScrolling)
        AnimateSwitch(Value);
    else
        SwitchTo(Value);
}

void TPXOutlookbar::SwitchTo(int Value)
{
    FSelectedButton = Value;
    FSelectedIcon = -1;
    FTopIcon = 0;
    Changed();
    if (OnChange)
        OnChange(this);
}

void TPXOutlookbar::SetSelectedIcon(int Value)
{
    if (Value != -1) {
        if (FSelectedButton < 0 || Value == FSelectedIcon || Value < 0
            || Value >= Buttons(FSelectedButton)->Count())
            return;
    }
    FSelectedIcon = Value;
    Invalidate();
    if (OnChange)
        OnChange(this);
}

void TPXOutlookbar::CreateWnd()
{
    if (ButtonCount() > 0 && FSelectedButton == -1)
        SetSelectedButton(0);
}

void TPXOutlookbar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!FWindowCreated) {
        FWindowCreated = true;
        Guarded([this] { CreateWnd(); });
    }
}

// --- stored form ---
//
// Each class stores the properties of its table, in the table's order; the kind
// of a property is the type of its value. A font or a picture is stored as parts,
// Name.Part, the way the writer names them.

namespace {

// A frame style's stored name, both ways.
const std::pair<TPanelBevel, QLatin1String> FrameStyleNames[] = {
    {bvNone, QLatin1String("bvNone")}, {bvLowered, QLatin1String("bvLowered")}, {bvRaised, QLatin1String("bvRaised")}};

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
    const QString &Part;

    bool operator()(bool &value) const { value = Reader.ReadBoolean(); return true; }
    bool operator()(int &value) const { value = Reader.ReadInteger(); return true; }
    bool operator()(QColor &value) const { value = Reader.ReadColor(); return true; }
    bool operator()(QString &value) const { value = Reader.ReadString(); return true; }
    bool operator()(TPanelBevel &value) const
    {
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
    for (const TStoredProperty<Owner> &property : Owner::StoredProperties())
        if (Name == property.Name)
            return &property;
    for (const TStoredProperty<Owner> &property : Owner::StoredProperties()) {
        const QString &name = property.Name;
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
        TPropertyValue value = property->Get(owner);
        // Only fonts and pictures are stored in parts.
        const bool inParts = std::holds_alternative<QFont>(value) || std::holds_alternative<QImage>(value);
        if (inParts != part.isEmpty() && std::visit(TValueReader{Reader, property->Name, part}, value)) {
            property->Set(owner, value);
            return;
        }
    }
    throw EReadError(QStringLiteral("Property %1 does not exist").arg(Name));
}

} // namespace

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
        auto button = std::make_unique<TPXBarItems>();
        button->FBar = this;
        button->SetCaption(Reader.ReadString());
        Reader.ReadCollectionBegin();
        while (!Reader.EndOfCollection()) {
            Reader.ReadItemBegin();
            TPXBarItem *icon = button->Add();
            while (!Reader.EndOfItem())
                icon->ReadProperty(Reader.ReadPropertyName(), Reader);
            Reader.ReadItemEnd();
        }
        Reader.ReadCollectionEnd();
        FButtons.push_back(std::move(button));
    }
    Reader.ReadListEnd();
}

// --- painting ---

TRect TPXOutlookbar::GetClientRect() const
{
    return TRect(1, 1, width() - 1, height() - 1);
}

void TPXOutlookbar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    if (FCopyingStrip) {
        painter.fillRect(FSlideBand.toQRect(), FColor);
        painter.drawImage(FSlideDest.toQRect(), FBuffer, BufferRect(FSlideSource));
        ++FStripCopies;
        return;
    }
    Paint(painter);
    PaintFocus(painter);
}

void TPXOutlookbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Invalidate();
}

void TPXOutlookbar::CalcButtonHeight()
{
    // The text height of "Wg" in the button font, as the canvas measures it.
    FButtonHeight = QFontMetrics(FButtonFont).height() + HeaderPadding;
}

// A bar that slides keeps its picture in a buffer, from which a slide copies
// strips; one that does not slide paints straight onto the screen and holds
// no buffer at all.
void TPXOutlookbar::Paint(QPainter &painter)
{
    const int W = width(), H = height();
    if (W <= 0 || H <= 0)
        return;
    if (FSmoothScrolling) {
        PrepareBuffer(W, H);
        {
            TCanvas canvas(&FBuffer);
            PaintBar(canvas);
        }
        painter.drawImage(0, 0, FBuffer);
    } else {
        FBuffer = QImage();
        TCanvas canvas(painter);
        PaintBar(canvas);
    }
    ++FPaintCount;
}

void TPXOutlookbar::PaintBar(TCanvas &canvas)
{
    CalcButtonHeight();
    const int HH = FButtonHeight;
    const TRect C = GetClientRect();
    PaintFrame(canvas);
    const int n = ButtonCount();
    // Arrows that are not drawn must not be hit: a click on where one used to
    // be would move the scroll position of a bar without icons below zero.
    if (FSelectedButton < 0 || FSelectedButton >= n) {
        FScrollUpRect = TRect();
        FScrollDownRect = TRect();
    }
    TRect R(C.Left, C.Top, C.Right, C.Top + HH);
    for (int i = 0; i < n; ++i) {
        FButtons[size_t(i)]->FButtonRect = R;
        PaintButton(canvas, i, R, FPressKind == bhButton && FPressIndex == i);
        if (i == FSelectedButton) {
            const int Y = C.Bottom + 1 - (n - i - 1) * (HH + 1);
            FIconAreaRect = TRect(C.Left, R.Bottom, C.Right, Y);
            PaintIcons(canvas, i, FIconAreaRect);
            R = TRect(C.Left, Y, C.Right, Y + HH);
        } else {
            R = TRect(C.Left, R.Bottom + 1, C.Right, R.Bottom + 1 + HH);
        }
    }
}

void TPXOutlookbar::PaintFrame(TCanvas &canvas)
{
    TRect r(0, 0, width(), height());
    canvas.BrushColor = FColor;
    canvas.FillRect(r);
    canvas.Frame3D(r, SysColor::BtnShadow(), SysColor::BtnHighlight());
}

void TPXOutlookbar::PaintButton(TCanvas &canvas, int Index, TRect R, bool Pressed)
{
    canvas.BrushColor = SysColor::BtnFace();
    canvas.Font = FButtonFont;
    canvas.FillRect(R);
    if (!Pressed) {
        canvas.Frame3D(R, SysColor::BtnHighlight(), SysColor::BtnShadow());
    } else {
        canvas.Frame3D(R, SysColor::BtnShadow(), SysColor::BtnHighlight());
        ++R.Left;
        ++R.Top;
    }
    canvas.BrushColor = SysColor::BtnFace();
    canvas.FontColor = SysColor::BtnText();
    canvas.DrawText(FButtons[size_t(Index)]->Caption(), R, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// Where one icon's cell goes, worked out before any of it is drawn.
struct TPXOutlookbar::TIconCell {
    int Height;  // image part, caption and spacing
    int ImageX, ImageY;
    TRect ImageRect;
    TRect TextRect;
};

TPXOutlookbar::TIconCell TPXOutlookbar::LayOutCell(TCanvas &canvas, const TPXBarItem &Icon, int y)
{
    const TRect C = GetClientRect();
    const int base = FImages ? FImages->Height() + CellExtra : ImageSizeWithoutImages;
    const int Wi = FImages ? FImages->Width() : ImageSizeWithoutImages;
    const TRect T(C.Left + CellInset, y, C.Right - CellInset, y + base);

    // Every cell is measured with the bold font, so that a caption turning bold
    // does not move the cells below it.
    canvas.Font.setBold(true);
    int th;
    if (FWordWrap) {
        TRect measured = T;
        canvas.DrawText(Icon.Caption(), measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        th = measured.Height();
    } else {
        th = canvas.TextHeight(QStringLiteral("Wg"));
    }
    canvas.Font.setBold(false);

    TIconCell cell;
    cell.Height = base + th + FSpacing;
    // Measured from x = 0, not from T.Left: the image stands a little left of centre.
    cell.ImageX = (T.Right - T.Left - Wi) / 2;
    cell.ImageY = y + ImageFrameMargin;
    // Square, from the image width: Wi + 1 pixels either way.
    const int frameLeft = cell.ImageX - ImageFrameMargin;
    cell.ImageRect = TRect(frameLeft, y, frameLeft + Wi + 1, y + Wi + 1);
    cell.TextRect = TRect(T.Left, y + CaptionTop, T.Right, y + cell.Height);
    return cell;
}

// How one icon looks: its image frame and whether its caption is bold.
struct TPXOutlookbar::TIconLook {
    enum { NoFrame, Raised, Sunken } Frame = NoFrame;
    bool Bold = false;
};

TPXOutlookbar::TIconLook TPXOutlookbar::IconLook(int Index) const
{
    TIconLook look;
    const bool pressed = FPressKind == bhImage && FPressIndex == Index;
    const bool hovered = FHoverKind == bhImage && FHoverIndex == Index;
    if (pressed || hovered) {
        if (FFrameStyle == bvRaised && FPressKind == bhNone)
            look.Frame = TIconLook::Raised;
        else if (FFrameStyle == bvLowered || FPressKind == bhImage)
            look.Frame = TIconLook::Sunken;
    }
    // While an image is pressed, its caption is bold instead of the selected one's.
    look.Bold = FPressKind == bhImage ? Index == FPressIndex : Index == FSelectedIcon;
    return look;
}

void TPXOutlookbar::PaintIcons(TCanvas &canvas, int Index, const TRect &A)
{
    TPXBarItems *button = FButtons[size_t(Index)].get();
    for (int k = 0; k < button->Count(); ++k) {
        button->Items(k)->FImageRect = TRect();
        button->Items(k)->FTextRect = TRect();
    }
    FScrollDownRect = TRect();
    FScrollUpRect = TRect();

    if (!PaintBackground(canvas, A)) {
        canvas.BrushColor = FColor;
        canvas.FillRect(A);
    }
    canvas.Font = FIconFont;
    canvas.FontColor = FIconFontColor;
    TRect F(A.Left - 1, A.Top, A.Right + 1, A.Bottom);
    canvas.Frame3D(F, clBlack, SysColor::BtnHighlight());
    if (FAnimating)
        return;

    int y = F.Top + FTopSpacing;
    for (int k = FTopIcon; k < button->Count(); ++k) {
        TPXBarItem *icon = button->Items(k);
        const TIconCell cell = LayOutCell(canvas, *icon, y);
        if (y + cell.Height >= F.Bottom) {
            PaintScrollArrow(canvas, F, false, FPressKind == bhScroll && FPressIndex == 0);
            break;
        }
        // Hit testing and the caption editor read what was drawn, until the next paint.
        icon->FImageRect = cell.ImageRect;
        icon->FTextRect = cell.TextRect;
        PaintIcon(canvas, *icon, cell, IconLook(k));
        y += cell.Height;
    }
    if (FTopIcon > 0)
        PaintScrollArrow(canvas, F, true, FPressKind == bhScroll && FPressIndex == 1);
}

void TPXOutlookbar::PaintIcon(TCanvas &canvas, const TPXBarItem &Icon, const TIconCell &Cell,
                              const TIconLook &Look)
{
    if (FImages)
        FImages->Draw(canvas, Cell.ImageX, Cell.ImageY, Icon.ImageIndex());
    TRect frame = Cell.ImageRect;
    if (Look.Frame == TIconLook::Raised)
        canvas.Frame3D(frame, SysColor::BtnHighlight(), SysColor::BtnShadow());
    else if (Look.Frame == TIconLook::Sunken)
        canvas.Frame3D(frame, SysColor::BtnShadow(), SysColor::BtnHighlight());

    canvas.Font.setBold(Look.Bold);
    canvas.BrushStyle = TBrushStyle::bsClear;
    TRect text = Cell.TextRect;
    canvas.DrawText(Icon.Caption(), text,
                    FWordWrap ? DT_WORDBREAK | DT_CENTER : DT_END_ELLIPSIS | DT_SINGLELINE | DT_CENTER);
    canvas.BrushStyle = TBrushStyle::bsSolid;
    canvas.Font.setBold(false);
}

bool TPXOutlookbar::PaintBackground(TCanvas &canvas, const TRect &A)
{
    if (FBackground.isNull() || FBackground.width() <= 0 || FBackground.height() <= 0)
        return false;
    const int PW = FBackground.width(), PH = FBackground.height();
    const int columns = A.Width() / PW + 1;
    const int rows = A.Height() / PH + 1;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            TRect D(A.Left + c * PW, A.Top + r * PH, A.Left + (c + 1) * PW, A.Top + (r + 1) * PH);
            if (D.Right > A.Right)
                D.Right = A.Right;
            if (D.Bottom > A.Bottom)
                D.Bottom = A.Bottom;
            canvas.CopyRect(D, FBackground, TRect(0, 0, D.Width(), D.Height()));
        }
    }
    return true;
}

// Loaded once and kept: the arrows are drawn at almost every paint.
const QImage &TPXOutlookbar::ArrowBitmap(bool Up)
{
    QImage &bitmap = Up ? FScrollUpBitmap : FScrollDownBitmap;
    if (bitmap.isNull())
        bitmap = LoadBitmap(Up ? QStringLiteral("SCROLLUP") : QStringLiteral("SCROLLDOWN"));
    return bitmap;
}

void TPXOutlookbar::PaintScrollArrow(TCanvas &canvas, const TRect &F, bool Up, bool Pressed)
{
    const int top = Up ? F.Top + ArrowMargin : F.Bottom - ArrowMargin - ArrowSize;
    TRect U(F.Right - ArrowMargin - ArrowSize, top, F.Right - ArrowMargin, top + ArrowSize);
    (Up ? FScrollUpRect : FScrollDownRect) = U;

    canvas.BrushColor = SysColor::BtnFace();
    canvas.FillRect(U);
    canvas.BrushColor = clBlack;
    canvas.FrameRect(U);
    InflateRect(U, -1, -1);
    if (Pressed)
        canvas.Frame3D(U, SysColor::BtnShadow(), SysColor::BtnHighlight());
    else
        canvas.Frame3D(U, SysColor::BtnHighlight(), SysColor::BtnShadow());

    const TRect dest(U.Left, U.Top, U.Left + ArrowGlyph, U.Top + ArrowGlyph + 1);
    canvas.BrushColor = SysColor::BtnFace();
    canvas.BrushCopy(dest, ArrowBitmap(Up), TRect(0, 0, ArrowGlyph, ArrowGlyph), clOlive);
}

// --- mouse ---

TBarHitKind TPXOutlookbar::HitTest(int X, int Y, int &Index) const
{
    if (FScrollUpRect.Contains(X, Y)) {
        Index = 1;
        return bhScroll;
    }
    if (FScrollDownRect.Contains(X, Y)) {
        Index = 0;
        return bhScroll;
    }
    for (int i = 0; i < ButtonCount(); ++i) {
        if (FButtons[size_t(i)]->FButtonRect.Contains(X, Y)) {
            Index = i;
            return bhButton;
        }
    }
    if (FSelectedButton >= 0) {
        const TPXBarItems *button = FButtons[size_t(FSelectedButton)].get();
        for (int j = 0; j < button->Count(); ++j) {
            if (button->Items(j)->FImageRect.Contains(X, Y)) {
                Index = j;
                return bhImage;
            }
            if (button->Items(j)->FTextRect.Contains(X, Y)) {
                Index = j;
                return bhText;
            }
        }
    }
    Index = -1;
    return bhNone;
}

void TPXOutlookbar::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Button != Qt::LeftButton) {
        if (OnMouseDown)
            OnMouseDown(this, Button, Shift, X, Y);
        return;
    }
    int index = -1;
    const TBarHitKind kind = HitTest(X, Y, index);
    EndEdit(true);
    if (FAllowEditing) {
        if (kind == bhText && FEditIcon != -1 && FEditIcon == index)
            BeginEdit();
        else if (kind == bhText || kind == bhImage)
            FEditIcon = index;
        else
            FEditIcon = -1;
    }
    FPressKind = kind;
    FPressIndex = index;
    FHoverKind = bhNone;
    Repaint();
}

void TPXOutlookbar::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    int index = -1;
    const TBarHitKind kind = HitTest(X, Y, index);
    if (kind != FHoverKind || index != FHoverIndex) {
        FHoverKind = kind;
        FHoverIndex = index;
        Repaint();
    }
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TPXOutlookbar::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Button != Qt::LeftButton) {
        if (OnMouseUp)
            OnMouseUp(this, Button, Shift, X, Y);
        return;
    }
    // The press look goes away even when a handler fails.
    struct TReleaseLook {
        TPXOutlookbar *bar;
        ~TReleaseLook()
        {
            bar->FPressKind = bhNone;
            bar->FHoverKind = bhNone;
            bar->Repaint();
        }
    } releaseLook{this};

    bool CanChange = true;
    int index = -1;
    const TBarHitKind kind = HitTest(X, Y, index);
    if ((kind == bhButton || kind == bhImage) && OnChanging)
        OnChanging(this, CanChange);
    if (!CanChange)
        return;
    switch (kind) {
    case bhButton:
        SetSelectedButton(index);
        break;
    case bhImage:
    case bhText:
        if (Buttons(FSelectedButton)->Items(index)->Enabled())
            SetSelectedIcon(index);
        if (OnIconClick)
            OnIconClick(this);
        if (kind == bhText && OnIconTextClick)
            OnIconTextClick(this);
        break;
    case bhScroll:
        if (index == 1)
            --FTopIcon;
        else
            ++FTopIcon;
        break;
    case bhNone:
        break;
    }
}

void TPXOutlookbar::MouseLeave()
{
    if (FHoverKind == bhImage) {
        FHoverKind = bhNone;
        Repaint();
    }
}

void TPXOutlookbar::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Guarded([&] { MouseDown(event->button(), event->modifiers(), p.x(), p.y()); });
}

void TPXOutlookbar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Guarded([&] { MouseMove(event->modifiers(), p.x(), p.y()); });
}

void TPXOutlookbar::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Guarded([&] { MouseUp(event->button(), event->modifiers(), p.x(), p.y()); });
}

void TPXOutlookbar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && OnDblClick)
        Guarded([&] { OnDblClick(this); });
    mousePressEvent(event);
}

void TPXOutlookbar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Guarded([this] { MouseLeave(); });
}

// --- switch animation ---

void TPXOutlookbar::AnimateSwitch(int NewButton)
{
    FAnimating = true;
    FOldButton = FSelectedButton;
    FNewButton = NewButton;
    FSlideSource = FIconAreaRect;
    FSlideDest = FIconAreaRect;
    FSlideSteps = 0;
    try {
        if (HandleAllocated()) {
            // Slides were switched on since the last paint: the strips come
            // from the bar as it stands.
            if (FBuffer.isNull())
                repaint();
            if (FNewButton > FOldButton)
                SlideUp();
            else
                SlideDown();
        }
    } catch (...) {
        FAnimating = false;
        FCopyingStrip = false;
        throw;
    }
    FAnimating = false;
    SwitchTo(FNewButton);
}

void TPXOutlookbar::SlideUp()
{
    FSlideSource.Bottom = Buttons(FNewButton)->FButtonRect.Bottom;
    FSlideDest.Bottom = FSlideSource.Bottom;
    while (FIconAreaRect.Bottom >= FIconAreaRect.Top + SlideStep) {
        FSlideSource.Top += SlideStep;
        FSlideDest.Bottom -= SlideStep;
        FSlideBand = TRect(FSlideDest.Left, FSlideDest.Bottom, FSlideDest.Right, FSlideDest.Bottom + SlideStep);
        CopyStrip();
        FIconAreaRect.Bottom -= SlideStep;
        Pause();
    }
}

void TPXOutlookbar::SlideDown()
{
    FSlideSource.Top = Buttons(FNewButton)->FButtonRect.Bottom + 1;
    FSlideDest.Top = FSlideSource.Top;
    const TRect old = Buttons(FOldButton)->FButtonRect;
    const int limit = FOldButton == ButtonCount() - 1 ? GetClientRect().Bottom - 1
                                                      : Buttons(FOldButton + 1)->FButtonRect.Top - 1;
    while (limit - old.Height() - 2 >= FSlideDest.Top) {
        FSlideSource.Bottom -= SlideStep;
        FSlideDest.Top += SlideStep;
        FSlideBand = TRect(FSlideDest.Left, FSlideDest.Top - SlideStep, FSlideDest.Right, FSlideDest.Top);
        CopyStrip();
        Pause();
    }
}

// One step on the screen: repaint(rect) paints and flushes at once, and the
// paint handler copies the strip from the buffer instead of painting the bar.
// The band the strip has just left shows the bar's colour, which the new icon
// area will have, rather than a trail of copies of the strip's edge.
void TPXOutlookbar::CopyStrip()
{
    ++FSlideSteps;
    FCopyingStrip = true;
    repaint(FSlideDest.toQRect().united(FSlideBand.toQRect()));
    FCopyingStrip = false;
}

// A busy wait on purpose: the slide runs inside one event and handles no other.
void TPXOutlookbar::Pause() const
{
    using namespace std::chrono;
    const auto t0 = steady_clock::now();
    while (duration_cast<milliseconds>(steady_clock::now() - t0).count() <= FScrollDelay) {
    }
}

// --- caption editor ---

TPXBarItem *TPXOutlookbar::EditedIcon() const
{
    if (FEditButtonIndex < 0 || FEditButtonIndex >= ButtonCount())
        return nullptr;
    const TPXBarItems *button = FButtons[size_t(FEditButtonIndex)].get();
    if (FEditIconIndex < 0 || FEditIconIndex >= button->Count())
        return nullptr;
    return button->Items(FEditIconIndex);
}

void TPXOutlookbar::BeginEdit()
{
    if (FSelectedButton < 0 || FEditIcon < 0 || FEditIcon >= Buttons(FSelectedButton)->Count())
        return;
    TPXBarItem *icon = Buttons(FSelectedButton)->Items(FEditIcon);
    FEditing = true;
    FEditButtonIndex = FSelectedButton;
    FEditIconIndex = FEditIcon;
    if (!FEditor) {
        FEditor = new QLineEdit;
        FEditor->installEventFilter(this);
    }
    FEditor->hide();
    FEditor->setParent(this);
    const TRect r = icon->TextRect();
    FEditor->setFrame(false);
    FEditor->setGeometry(r.Left, r.Top, r.Width(), FEditor->sizeHint().height());
    FEditor->setText(icon->Caption());
    FEditor->selectAll();
    FEditor->show();
    FEditor->setFocus();
}

void TPXOutlookbar::EndEdit(bool Accept)
{
    if (FEditing) {
        FEditing = false;
        FEditor->hide();
        FEditor->setParent(nullptr);
        if (Accept) {
            if (TPXBarItem *icon = EditedIcon())
                icon->SetCaption(FEditor->text());
        }
        if (!isVisible() || !isEnabled())
            throw Exception(QStringLiteral("Cannot focus a disabled or invisible window"));
        setFocus();
    }
    FEditing = false;
}

bool TPXOutlookbar::EditKeyPress(int Key)
{
    if (!FEditing)
        return false;
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        EndEdit(true);
        return true;
    }
    if (Key == Qt::Key_Escape) {
        EndEdit(false);
        return true;
    }
    return false;
}

bool TPXOutlookbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FEditor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        bool handled = false;
        Guarded([&] { handled = EditKeyPress(key); });
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

// --- device pixel ratio ---

// The buffer has the widget's size in device pixels, so that captions and
// frames are drawn at the screen's resolution rather than scaled up from 1x.
void TPXOutlookbar::PrepareBuffer(int W, int H)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(W, H) * ratio).toSize();
    if (FBuffer.size() == pixels && FBuffer.devicePixelRatio() == ratio)
        return;
    FBuffer = QImage(pixels, QImage::Format_RGB32);
    FBuffer.setDevicePixelRatio(ratio);
}

// A rectangle in the bar's coordinates as the buffer's pixels.
QRect TPXOutlookbar::BufferRect(const TRect &R) const
{
    const qreal ratio = FBuffer.devicePixelRatio();
    const QRectF r(R.Left * ratio, R.Top * ratio, R.Width() * ratio, R.Height() * ratio);
    return r.toAlignedRect();
}

// --- keyboard ---

void TPXOutlookbar::keyPressEvent(QKeyEvent *event)
{
    Guarded([&] {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            MoveKeyIcon(-1);
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            MoveKeyIcon(1);
            break;
        case Qt::Key_Home:
            MoveKeyIcon(-FKeyIcon);
            break;
        case Qt::Key_End:
            MoveKeyIcon(FSelectedButton >= 0 ? Buttons(FSelectedButton)->Count() : 0);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (FSelectedButton >= 0 && FKeyIcon >= 0 && FKeyIcon < Buttons(FSelectedButton)->Count()) {
                ScrollKeyIconIntoView();
                ClickAt(Buttons(FSelectedButton)->Items(FKeyIcon)->FImageRect);
            }
            break;
        case Qt::Key_PageUp:
            SwitchButtonByKey(-1);
            break;
        case Qt::Key_PageDown:
            SwitchButtonByKey(1);
            break;
        default:
            event->ignore();
            return;
        }
        event->accept();
    });
}

// Page Up / Page Down: a click on the header before or after the open one; the
// keyboard starts again at the new button's first icon.
void TPXOutlookbar::SwitchButtonByKey(int Step)
{
    const int target = FSelectedButton + Step;
    if (target >= 0 && target < ButtonCount())
        ClickAt(Buttons(target)->FButtonRect);
    FKeyIcon = 0;
    update();
    NotifyKeyIconFocus(this);
}

void TPXOutlookbar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (FKeyIcon < 0)
        FKeyIcon = FSelectedIcon >= 0 ? FSelectedIcon : 0;
    update();
    NotifyKeyIconFocus(this);
}

void TPXOutlookbar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TPXOutlookbar::MoveKeyIcon(int Step)
{
    if (FSelectedButton < 0 || FSelectedButton >= ButtonCount())
        return;
    const int count = Buttons(FSelectedButton)->Count();
    if (count == 0)
        return;
    FKeyIcon = qBound(0, qMax(FKeyIcon, 0) + Step, count - 1);
    ScrollKeyIconIntoView();
    update();
    NotifyKeyIconFocus(this);
}

// Scrolls the icon area until the hot icon is drawn, one icon at a time as the
// arrows do, so that its rectangles are those a click would hit.
void TPXOutlookbar::ScrollKeyIconIntoView()
{
    TPXBarItems *button = Buttons(FSelectedButton);
    if (FKeyIcon < FTopIcon) {
        FTopIcon = FKeyIcon;
        Repaint();
    }
    if (button->Items(FKeyIcon)->FImageRect.IsEmpty())
        Repaint();
    while (FTopIcon < FKeyIcon && button->Items(FKeyIcon)->FImageRect.IsEmpty()) {
        ++FTopIcon;
        Repaint();
    }
}

// A key stands for a left click in the middle of what it opens, so that it
// asks OnChanging and raises the events exactly as the click would.
void TPXOutlookbar::ClickAt(const TRect &R)
{
    if (R.IsEmpty())
        return;
    const int X = (R.Left + R.Right) / 2, Y = (R.Top + R.Bottom) / 2;
    MouseDown(Qt::LeftButton, Qt::NoModifier, X, Y);
    MouseUp(Qt::LeftButton, Qt::NoModifier, X, Y);
}

// The focus frame: dotted, around the hot icon's picture and caption, or around
// the open button's header when it has no icons. Drawn over the buffer's copy
// on the screen only, so the buffer stays the bar's own picture.
void TPXOutlookbar::PaintFocus(QPainter &painter)
{
    if (!hasFocus() || FSelectedButton < 0 || FSelectedButton >= ButtonCount())
        return;
    TPXBarItems *button = Buttons(FSelectedButton);
    QRect frame = button->FButtonRect.toQRect();
    if (FKeyIcon >= 0 && FKeyIcon < button->Count()) {
        const TPXBarItem *icon = button->Items(FKeyIcon);
        if (!icon->FImageRect.IsEmpty())
            frame = icon->FImageRect.toQRect().united(icon->FTextRect.toQRect()).adjusted(1, -1, -1, 0);
    }
    painter.save();
    painter.setPen(QPen(FIconFontColor, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.restore();
}
