#include "components/OutLook.h"

#include "platform/bitmaps.h"
#include "platform/fonts.h"
#include "platform/imagelist.h"
#include "platform/messagebox.h"
#include "platform/syscolors.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <chrono>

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

void TPXBarItem::WriteProperties(TWriter &Writer) const
{
    if (!FCaption.isEmpty()) {
        Writer.WritePropertyName(QStringLiteral("Caption"));
        Writer.WriteString(FCaption);
    }
    Writer.WritePropertyName(QStringLiteral("DisabledIndex"));
    Writer.WriteInteger(FDisabledIndex);
    Writer.WritePropertyName(QStringLiteral("Enabled"));
    Writer.WriteBoolean(FEnabled);
    Writer.WritePropertyName(QStringLiteral("ImageIndex"));
    Writer.WriteInteger(FImageIndex);
    Writer.WritePropertyName(QStringLiteral("SelectedIndex"));
    Writer.WriteInteger(FSelectedIndex);
}

void TPXBarItem::ReadProperty(const QString &Name, TReader &Reader)
{
    if (Name == QLatin1String("Caption"))
        SetCaption(Reader.ReadString());
    else if (Name == QLatin1String("DisabledIndex"))
        SetDisabledIndex(Reader.ReadInteger());
    else if (Name == QLatin1String("Enabled"))
        SetEnabled(Reader.ReadBoolean());
    else if (Name == QLatin1String("ImageIndex"))
        SetImageIndex(Reader.ReadInteger());
    else if (Name == QLatin1String("SelectedIndex"))
        SetSelectedIndex(Reader.ReadInteger());
    else
        throw EReadError(QStringLiteral("Property %1 does not exist").arg(Name));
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

void TPXOutlookbar::SetBackground(const QImage &Value)
{
    FBackground = Value;
    Changed();
    Repaint();
}

void TPXOutlookbar::SetButtonFont(const QFont &Value)
{
    FButtonFont = Value;
    Changed();
    Repaint();
}

void TPXOutlookbar::SetButtonFontColor(const QColor &Value)
{
    FButtonFontColor = Value;
    Changed();
    Repaint();
}

void TPXOutlookbar::SetColor(const QColor &Value)
{
    FColor = Value;
    Repaint();
}

void TPXOutlookbar::SetFrameStyle(TPanelBevel Value)
{
    FFrameStyle = Value;
    Repaint();
}

void TPXOutlookbar::SetIconFont(const QFont &Value)
{
    FIconFont = Value;
    Changed();
    Repaint();
}

void TPXOutlookbar::SetIconFontColor(const QColor &Value)
{
    FIconFontColor = Value;
    Changed();
    Repaint();
}

void TPXOutlookbar::SetSpacing(int Value)
{
    FSpacing = Value;
    Repaint();
}

void TPXOutlookbar::SetTopSpacing(int Value)
{
    FTopSpacing = Value;
    Repaint();
}

void TPXOutlookbar::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    Repaint();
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

static void writeFont(TWriter &Writer, const QString &prefix, const QFont &font, const QColor &color)
{
    Writer.WritePropertyName(prefix + QStringLiteral(".Name"));
    Writer.WriteString(font.family());
    if (font.pixelSize() > 0) {
        Writer.WritePropertyName(prefix + QStringLiteral(".Height"));
        Writer.WriteInteger(-font.pixelSize());
    } else {
        Writer.WritePropertyName(prefix + QStringLiteral(".Size"));
        Writer.WriteInteger(font.pointSize());
    }
    Writer.WritePropertyName(prefix + QStringLiteral(".Bold"));
    Writer.WriteBoolean(font.bold());
    Writer.WritePropertyName(prefix + QStringLiteral(".Color"));
    Writer.WriteInteger(int(color.rgb() & 0xffffffu));
}

// Reads one sub-property of a font; false when Name is not one.
static bool readFont(TReader &Reader, const QString &Name, const QString &prefix, QFont &font, QColor &color)
{
    if (!Name.startsWith(prefix + QLatin1Char('.')))
        return false;
    const QString part = Name.mid(prefix.size() + 1);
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
    else if (part == QLatin1String("Color"))
        color = QColor::fromRgb(QRgb(Reader.ReadInteger()) | 0xff000000u);
    else
        return false;
    return true;
}

static QString frameStyleName(TPanelBevel value)
{
    switch (value) {
    case bvLowered: return QStringLiteral("bvLowered");
    case bvRaised: return QStringLiteral("bvRaised");
    case bvNone: break;
    }
    return QStringLiteral("bvNone");
}

void TPXOutlookbar::WriteProperties(TWriter &Writer) const
{
    Writer.WritePropertyName(QStringLiteral("Width"));
    Writer.WriteInteger(width());
    Writer.WritePropertyName(QStringLiteral("Height"));
    Writer.WriteInteger(height());
    Writer.WritePropertyName(QStringLiteral("AllowEditing"));
    Writer.WriteBoolean(FAllowEditing);
    if (!FBackground.isNull()) {
        QByteArray png;
        QBuffer device(&png);
        device.open(QIODevice::WriteOnly);
        FBackground.save(&device, "PNG");
        Writer.WritePropertyName(QStringLiteral("Background.Data"));
        Writer.WriteString(QString::fromLatin1(png.toBase64()));
    }
    writeFont(Writer, QStringLiteral("ButtonFont"), FButtonFont, FButtonFontColor);
    Writer.WritePropertyName(QStringLiteral("Color"));
    Writer.WriteInteger(int(FColor.rgb() & 0xffffffu));
    Writer.WritePropertyName(QStringLiteral("FrameStyle"));
    Writer.WriteIdent(frameStyleName(FFrameStyle));
    writeFont(Writer, QStringLiteral("IconFont"), FIconFont, FIconFontColor);
    Writer.WritePropertyName(QStringLiteral("ScrollDelay"));
    Writer.WriteInteger(FScrollDelay);
    Writer.WritePropertyName(QStringLiteral("SelectedButton"));
    Writer.WriteInteger(FSelectedButton);
    Writer.WritePropertyName(QStringLiteral("SelectedIcon"));
    Writer.WriteInteger(FSelectedIcon);
    Writer.WritePropertyName(QStringLiteral("SmoothScrolling"));
    Writer.WriteBoolean(FSmoothScrolling);
    Writer.WritePropertyName(QStringLiteral("Spacing"));
    Writer.WriteInteger(FSpacing);
    Writer.WritePropertyName(QStringLiteral("TopSpacing"));
    Writer.WriteInteger(FTopSpacing);
    Writer.WritePropertyName(QStringLiteral("WordWrap"));
    Writer.WriteBoolean(FWordWrap);
}

void TPXOutlookbar::ReadProperty(const QString &Name, TReader &Reader)
{
    QFont font = FButtonFont;
    QColor color = FButtonFontColor;
    if (readFont(Reader, Name, QStringLiteral("ButtonFont"), font, color)) {
        SetButtonFont(font);
        SetButtonFontColor(color);
        return;
    }
    font = FIconFont;
    color = FIconFontColor;
    if (readFont(Reader, Name, QStringLiteral("IconFont"), font, color)) {
        SetIconFont(font);
        SetIconFontColor(color);
        return;
    }
    if (Name == QLatin1String("Width")) {
        resize(Reader.ReadInteger(), height());
    } else if (Name == QLatin1String("Height")) {
        resize(width(), Reader.ReadInteger());
    } else if (Name == QLatin1String("AllowEditing")) {
        SetAllowEditing(Reader.ReadBoolean());
    } else if (Name == QLatin1String("Background.Data")) {
        QImage picture;
        if (!picture.loadFromData(QByteArray::fromBase64(Reader.ReadString().toLatin1()), "PNG"))
            throw EReadError(QStringLiteral("Invalid property value: Background"));
        SetBackground(picture);
    } else if (Name == QLatin1String("Color")) {
        SetColor(QColor::fromRgb(QRgb(Reader.ReadInteger()) | 0xff000000u));
    } else if (Name == QLatin1String("FrameStyle")) {
        const QString ident = Reader.ReadIdent();
        if (ident == QLatin1String("bvNone"))
            SetFrameStyle(bvNone);
        else if (ident == QLatin1String("bvLowered"))
            SetFrameStyle(bvLowered);
        else if (ident == QLatin1String("bvRaised"))
            SetFrameStyle(bvRaised);
        else
            throw EReadError(QStringLiteral("Invalid property value: FrameStyle %1").arg(ident));
    } else if (Name == QLatin1String("ScrollDelay")) {
        SetScrollDelay(Reader.ReadInteger());
    } else if (Name == QLatin1String("SelectedButton")) {
        SetSelectedButton(Reader.ReadInteger());
    } else if (Name == QLatin1String("SelectedIcon")) {
        SetSelectedIcon(Reader.ReadInteger());
    } else if (Name == QLatin1String("SmoothScrolling")) {
        SetSmoothScrolling(Reader.ReadBoolean());
    } else if (Name == QLatin1String("Spacing")) {
        SetSpacing(Reader.ReadInteger());
    } else if (Name == QLatin1String("TopSpacing")) {
        SetTopSpacing(Reader.ReadInteger());
    } else if (Name == QLatin1String("WordWrap")) {
        SetWordWrap(Reader.ReadBoolean());
    } else {
        throw EReadError(QStringLiteral("Property %1 does not exist").arg(Name));
    }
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
    try {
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
    } catch (...) {
        Writer.WriteListEnd();
        throw;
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
        painter.drawImage(FSlideDest.toQRect(), FBuffer, FSlideSource.toQRect());
        ++FStripCopies;
        return;
    }
    Paint(painter);
}

void TPXOutlookbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Invalidate();
}

void TPXOutlookbar::CalcButtonHeight()
{
    // The text height of "Wg" in the button font, as the canvas measures it.
    FButtonHeight = QFontMetrics(FButtonFont).height() + 4;
}

void TPXOutlookbar::Paint(QPainter &painter)
{
    const int W = width(), H = height();
    if (W <= 0 || H <= 0)
        return;
    if (FBuffer.size() != QSize(W, H))
        FBuffer = QImage(W, H, QImage::Format_RGB32);
    CalcButtonHeight();
    const int HH = FButtonHeight;
    const TRect C = GetClientRect();
    {
        TCanvas canvas(&FBuffer);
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
    painter.drawImage(0, 0, FBuffer);
    ++FPaintCount;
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

    const TRect C = GetClientRect();
    const int base = FImages ? FImages->Height() + 12 : 24;
    const int Wi = FImages ? FImages->Width() : 24;
    int y = F.Top + FTopSpacing;
    for (int k = FTopIcon; k < button->Count(); ++k) {
        TPXBarItem *icon = button->Items(k);
        const TRect T(C.Left + 2, y, C.Right - 2, y + base);

        canvas.Font.setBold(true);
        int th;
        if (FWordWrap) {
            TRect measured = T;
            canvas.DrawText(icon->Caption(), measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
            th = measured.Height();
        } else {
            th = canvas.TextHeight(QStringLiteral("Wg"));
        }
        canvas.Font.setBold(false);

        const int h = base + th + FSpacing;
        if (y + h >= F.Bottom) {
            PaintScrollArrow(canvas, F, false, FPressKind == bhScroll && FPressIndex == 0);
            break;
        }

        // Measured from x = 0, not from T.Left: the image stands a little left of centre.
        const int X = (T.Right - T.Left - Wi) / 2;
        icon->FImageRect = TRect(X - 2, y, X - 1 + Wi, y + Wi + 1);
        if (FImages)
            FImages->Draw(canvas, X, y + 2, icon->ImageIndex());

        const bool pressed = FPressKind == bhImage && FPressIndex == k;
        const bool hovered = FHoverKind == bhImage && FHoverIndex == k;
        if (pressed || hovered) {
            TRect frame = icon->FImageRect;
            if (FFrameStyle == bvRaised && FPressKind == bhNone)
                canvas.Frame3D(frame, SysColor::BtnHighlight(), SysColor::BtnShadow());
            else if (FFrameStyle == bvLowered || FPressKind == bhImage)
                canvas.Frame3D(frame, SysColor::BtnShadow(), SysColor::BtnHighlight());
        }

        icon->FTextRect = TRect(C.Left + 2, y + 36, C.Right - 2, y + h);
        canvas.Font.setBold((k == FSelectedIcon && FPressKind != bhImage)
                            || (FPressKind == bhImage && k == FPressIndex));
        canvas.BrushStyle = TBrushStyle::bsClear;
        TRect text = icon->FTextRect;
        canvas.DrawText(icon->Caption(), text,
                        FWordWrap ? DT_WORDBREAK | DT_CENTER : DT_END_ELLIPSIS | DT_SINGLELINE | DT_CENTER);
        canvas.BrushStyle = TBrushStyle::bsSolid;
        canvas.Font.setBold(false);

        y += h;
    }
    if (FTopIcon > 0)
        PaintScrollArrow(canvas, F, true, FPressKind == bhScroll && FPressIndex == 1);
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
    TRect U = Up ? TRect(F.Right - 20, F.Top + 5, F.Right - 5, F.Top + 20)
                 : TRect(F.Right - 20, F.Bottom - 20, F.Right - 5, F.Bottom - 5);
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

    const TRect dest(U.Left, U.Top, U.Left + 10, U.Top + 11);
    canvas.BrushColor = SysColor::BtnFace();
    canvas.BrushCopy(dest, ArrowBitmap(Up), TRect(0, 0, 10, 10), clOlive);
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
    while (FIconAreaRect.Bottom >= FIconAreaRect.Top + 5) {
        FSlideSource.Top += 5;
        FSlideDest.Bottom -= 5;
        FSlideBand = TRect(FSlideDest.Left, FSlideDest.Bottom, FSlideDest.Right, FSlideDest.Bottom + 5);
        CopyStrip();
        FIconAreaRect.Bottom -= 5;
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
        FSlideSource.Bottom -= 5;
        FSlideDest.Top += 5;
        FSlideBand = TRect(FSlideDest.Left, FSlideDest.Top - 5, FSlideDest.Right, FSlideDest.Top);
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
