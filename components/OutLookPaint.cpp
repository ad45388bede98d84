// How the bar lays out and paints its headers, icons and scroll arrows, and
// the slide that shows a switch from one button to another.
#include "components/OutLook.h"

#include "platform/bitmaps.h"
#include "platform/imagelist.h"
#include "platform/syscolors.h"

#include <QFontMetrics>
#include <QPainter>

#include <chrono>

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

// The arrow bitmap's black triangle in the button text colour on the button
// face, the pair every theme keeps readable: black alone vanishes on a dark
// face. Olive is the colour the bitmap masks out.
namespace {
QImage ArrowOnFace(const QImage &bitmap)
{
    QImage piece = bitmap.convertToFormat(QImage::Format_RGB32);
    const QRgb olive = clOlive.rgb(), black = clBlack.rgb();
    const QRgb face = SysColor::BtnFace().rgb(), glyph = SysColor::BtnText().rgb();
    for (int y = 0; y < piece.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(piece.scanLine(y));
        for (int x = 0; x < piece.width(); ++x) {
            const QRgb pixel = line[x] | 0xff000000u;
            if (pixel == olive)
                line[x] = face;
            else if (pixel == black)
                line[x] = glyph;
        }
    }
    return piece;
}
} // namespace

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
    canvas.CopyRect(dest, ArrowOnFace(ArrowBitmap(Up)), TRect(0, 0, ArrowGlyph, ArrowGlyph));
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
