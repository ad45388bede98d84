/*
 * Draws a caption into an off-screen image and, while active, moves it across the widget. A QTimer
 * drives the motion: each tick raises FStepCount and repaints at once, and Frame() turns
 * FStepCount over PassSteps() into a position. Completed passes are counted in FRepeatCount until
 * it reaches FNumRepeat, unless FContinuous is set. The mouse handlers stand apart from this and
 * turn Qt events into the callbacks, with FClicked linking a press to its release.
 */
#include "components/RunText.h"

#include "platform/canvas.h"
#include "platform/guarded.h"
#include "platform/syscolors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// To the nearest integer, halves to the even neighbour, whatever the
// floating-point rounding mode happens to be.
int RoundHalfEven(double v)
{
    // 2.5 stays at 2 and 3.5 goes to 4. For -2.5 the floor is -3 and fmod gives -1, so the test
    // for odd is "not 0" rather than "equals 1"; the result is -2.
    const double lower = std::floor(v);
    const double fraction = v - lower;
    double result = lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
        result = lower + 1.0;
    return static_cast<int>(result);
}

} // namespace

TRunningText::TRunningText(QWidget *parent)
    : QWidget(parent), FTimer(new QTimer(this)), FColor(SysColor::BtnFace()),
      FFontColor(SysColor::WindowText())
{
    // Every frame covers the whole control.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    FTimer->setInterval(FSpeed);
    connect(FTimer, &QTimer::timeout, this, &TRunningText::TimerTick);
}

void TRunningText::SetActive(bool value)
{
    if (value == FActive)
        return;
    // Both counters restart here, so activating again begins a fresh first pass. Starting requests
    // no repaint: the resting caption stays until the first tick. Stopping does, because Frame()
    // then returns the caption to its aligned place.
    FActive = value;
    FRepeatCount = 0;
    FStepCount = 0;
    if (value) {
        FTimer->start();
    } else {
        FTimer->stop();
        update();
    }
}

void TRunningText::SetDirect(TDirect value)
{
    if (value == FDirect)
        return;
    FDirect = value;
    if (FActive)
        update();
}

void TRunningText::SetStyleLabel(TStyleLabel value)
{
    if (value == FStyleLabel)
        return;
    FStyleLabel = value;
    update();
}

void TRunningText::SetSteps(int value)
{
    // Stored as written; PassSteps() keeps a value below 1 from dividing by zero.
    FSteps = value;
}

void TRunningText::SetSpeed(int value)
{
    if (value == FSpeed)
        return;
    // Setting the interval also takes effect on a timer that is already running.
    FSpeed = std::clamp(value, 1, 1000);
    FTimer->setInterval(FSpeed);
}

void TRunningText::SetLayout(TTextLayout value)
{
    if (value == FLayout)
        return;
    FLayout = value;
    update();
}

void TRunningText::SetCaption(const QString &value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

void TRunningText::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    update();
}

void TRunningText::SetColor(const QColor &value)
{
    if (value == FColor)
        return;
    FColor = value;
    update();
}

void TRunningText::SetFontColor(const QColor &value)
{
    if (value == FFontColor)
        return;
    FFontColor = value;
    update();
}

int TRunningText::PassSteps() const
{
    return std::max(FSteps, 1);
}

void TRunningText::TimerTick()
{
    if (!FTimer->isActive())
        return;
    // With FNumRepeat 2 and 100 steps, 200 ticks draw frames and tick 201 stops the motion. With
    // FNumRepeat 0 and FContinuous off, the first tick stops it.
    if (FRepeatCount < FNumRepeat || FContinuous) {
        ++FStepCount;
        // repaint() draws before it returns, so the last frame of a pass is painted with the full
        // count. A deferred update() would find the counter already reset to 0.
        repaint();
        // At or past the end: Steps may have been lowered under the running pass.
        if (FStepCount >= PassSteps()) {
            FStepCount = 0;
            if (!FContinuous)
                ++FRepeatCount;
        }
    } else {
        SetActive(false);
    }
}

void TRunningText::paintEvent(QPaintEvent *)
{
    Paint();
}

void TRunningText::Paint()
{
    const QImage frame = Frame();
    if (frame.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, frame);
}

QImage TRunningText::Frame() const
{
    const int Width = width();
    const int Height = height();
    if (Width <= 0 || Height <= 0)
        return QImage();

    // The image is sized in device pixels but drawn in logical ones: a 150 by 20 widget at ratio
    // 1.5 gets 225 by 30 pixels.
    const qreal ratio = devicePixelRatioF();
    QImage bitmap(qRound(Width * ratio), qRound(Height * ratio), QImage::Format_RGB32);
    bitmap.setDevicePixelRatio(ratio);
    {
        TCanvas canvas(&bitmap);
        canvas.Font = font();
        // The 2 extra pixels hold the offset copy that PaintText() draws for the lowered and
        // raised styles.
        const int W = canvas.TextWidth(FCaption) + 2;
        const int H = canvas.TextHeight(FCaption) + 2;

        canvas.BrushColor = FColor;
        canvas.BrushStyle = TBrushStyle::bsSolid;
        canvas.FillRect(TRect(0, 0, Width, Height));

        int X = 0;
        if (FAlignment == taRightJustify)
            X = Width - W;
        else if (FAlignment == taCenter)
            X = (Width - W) / 2;
        int Y = 0;
        if (FLayout == tlCenter)
            Y = (Height - H) / 2;
        else if (FLayout == tlBottom)
            Y = Height - H;

        // A pass cut short by a lower Steps shows its last frame, not one further out.
        const int steps = PassSteps();
        const double R = double(std::min(FStepCount, steps)) / steps;
        // Motion replaces one coordinate only; the other keeps its alignment or layout. With Width
        // 200 and W 50, left to right runs from X = -50 (just outside) through 75 at half way to
        // 200, just past the far edge.
        if (FActive) {
            switch (FDirect) {
            case diLeftToRight:
                X = RoundHalfEven(R * (Width + W)) - W;
                break;
            case diRightToLeft:
                X = RoundHalfEven((1 - R) * (Width + W)) - W;
                break;
            case diTopToBottom:
                Y = RoundHalfEven(R * (Height + H)) - H;
                break;
            case diBottomToTop:
                Y = RoundHalfEven((1 - R) * (Height + H)) - H;
                break;
            }
        }
        PaintText(canvas, X, Y, FCaption);
    }
    return bitmap;
}

void TRunningText::PaintText(TCanvas &canvas, int X, int Y, const QString &text) const
{
    canvas.Font = font();
    // The clear brush keeps the text from filling its own box, so the caption drawn last leaves
    // the offset copy beneath it visible.
    canvas.BrushStyle = TBrushStyle::bsClear;
    if (FStyleLabel == slLowered || FStyleLabel == slRaised) {
        canvas.FontColor = FStyleLabel == slLowered ? SysColor::BtnHighlight() : SysColor::BtnShadow();
        canvas.TextOut(X + 2, Y + 2, text);
    }
    canvas.FontColor = FFontColor;
    canvas.TextOut(X, Y, text);
}

void TRunningText::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FClicked = true;
    if (OnMouseDown) {
        const QPoint p = event->position().toPoint();
        Guarded([&] { OnMouseDown(this, event->button(), event->modifiers(), p.x(), p.y()); });
    }
}

void TRunningText::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // A click needs a left press and a release inside the widget. OnClick runs before OnMouseUp,
    // and a release outside still clears FClicked.
    if (event->button() == Qt::LeftButton && FClicked) {
        FClicked = false;
        if (rect().contains(p) && OnClick)
            Guarded([&] { OnClick(this); });
    }
    if (OnMouseUp)
        Guarded([&] { OnMouseUp(this, event->button(), event->modifiers(), p.x(), p.y()); });
}

void TRunningText::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press before this; a double click is one click
    // and one double click, so that press makes no click of its own.
    if (event->button() != Qt::LeftButton)
        return;
    FClicked = false;
    if (OnDblClick)
        Guarded([&] { OnDblClick(this); });
}

void TRunningText::mouseMoveEvent(QMouseEvent *event)
{
    if (OnMouseMove) {
        const QPoint p = event->position().toPoint();
        Guarded([&] { OnMouseMove(this, event->modifiers(), p.x(), p.y()); });
    }
}
