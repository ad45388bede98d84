/*
 * Draws fills, frames, text and images through a QPainter that is either borrowed from the caller
 * or opened and owned here. Brush, font and text colour live in the canvas fields and reach the
 * painter only when a drawing call uses them, so a change made to the painter's own font after
 * construction is not noticed. Fills and frames are painted as filled strips, with no pen
 * involved. Text is measured from the same font field it is drawn with, so measured and painted
 * sizes agree.
 */
#include "platform/canvas.h"

#include <QFontMetrics>

TCanvas::TCanvas(QPainter &painter)
    : FPainter(&painter)
{
    Font = painter.font();
}

// FOwnPainter must stay declared before FPainter, because members are initialised in declaration
// order and FPainter takes its pointer from it.
TCanvas::TCanvas(QPaintDevice *device)
    : FOwnPainter(std::make_unique<QPainter>(device)), FPainter(FOwnPainter.get())
{
    Font = FPainter->font();
}

TCanvas::~TCanvas() = default;

void TCanvas::FillRect(const TRect &r)
{
    if (BrushStyle == TBrushStyle::bsClear || r.IsEmpty())
        return;
    FPainter->fillRect(r.toQRect(), BrushColor);
}

// The brush style is not consulted, so a frame is drawn even with bsClear.
void TCanvas::FrameRect(const TRect &r)
{
    if (r.IsEmpty())
        return;
    FPainter->fillRect(QRect(r.Left, r.Top, r.Width(), 1), BrushColor);
    FPainter->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), BrushColor);
    FPainter->fillRect(QRect(r.Left, r.Top, 1, r.Height()), BrushColor);
    FPainter->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), BrushColor);
}

// The top-right and bottom-left corners go to the bottom colour. For r = (0, 0, 10, 5) the top
// strip covers x 0 to 8, the left strip y 0 to 3, the right column and bottom row run full length,
// and r becomes (1, 1, 9, 4).
void TCanvas::Frame3D(TRect &r, const QColor &topColor, const QColor &bottomColor)
{
    const int l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
    if (rt - 1 > l)
        FPainter->fillRect(QRect(l, t, rt - 1 - l, 1), topColor);
    if (b - 1 > t)
        FPainter->fillRect(QRect(l, t, 1, b - 1 - t), topColor);
    if (b > t)
        FPainter->fillRect(QRect(rt - 1, t, 1, b - t), bottomColor);
    if (rt > l)
        FPainter->fillRect(QRect(l, b - 1, rt - l, 1), bottomColor);
    r = TRect(l + 1, t + 1, rt - 1, b - 1);
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    const QFontMetrics fm(Font);
    if (BrushStyle == TBrushStyle::bsSolid)
        FPainter->fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), BrushColor);
    FPainter->setFont(Font);
    FPainter->setPen(FontColor);
    // The painter places text by its baseline, while y is the top of the line, hence the ascent.
    FPainter->drawText(x, y + fm.ascent(), text);
}

int TCanvas::TextHeight(const QString &text) const
{
    Q_UNUSED(text);
    return QFontMetrics(Font).height();
}

int TCanvas::TextWidth(const QString &text) const
{
    return QFontMetrics(Font).horizontalAdvance(text);
}

// DT_LEFT and DT_TOP are zero and cannot be tested, so they are the fallbacks; DT_CENTER wins over
// DT_RIGHT.
static int qtAlignment(unsigned flags)
{
    int align = 0;
    if (flags & DT_CENTER)
        align |= Qt::AlignHCenter;
    else if (flags & DT_RIGHT)
        align |= Qt::AlignRight;
    else
        align |= Qt::AlignLeft;
    // Vertical placement applies to single lines only; wrapped text starts at the top.
    if ((flags & DT_SINGLELINE) && (flags & DT_VCENTER))
        align |= Qt::AlignVCenter;
    else if ((flags & DT_SINGLELINE) && (flags & DT_BOTTOM))
        align |= Qt::AlignBottom;
    else
        align |= Qt::AlignTop;
    if (flags & DT_WORDBREAK)
        align |= Qt::TextWordWrap;
    if (flags & DT_SINGLELINE)
        align |= Qt::TextSingleLine;
    return align;
}

int TCanvas::DrawText(const QString &text, TRect &r, unsigned flags)
{
    const QFontMetrics fm(Font);
    QString shown = text;
    // Shortening comes before measuring, so DT_CALCRECT reports the size of the elided text.
    if ((flags & DT_END_ELLIPSIS) && !(flags & DT_WORDBREAK))
        shown = fm.elidedText(text, Qt::ElideRight, qMax(0, r.Width()));

    const int align = qtAlignment(flags);
    if (flags & DT_CALCRECT) {
        if (flags & DT_WORDBREAK) {
            // The huge height leaves the width as the only limit on wrapping.
            const QRect need = fm.boundingRect(QRect(r.Left, r.Top, qMax(0, r.Width()), 1 << 20),
                                               align & ~Qt::AlignVertical_Mask, shown);
            r.Bottom = r.Top + need.height();
            // The width only ever shrinks; a word wider than r does not widen it.
            if (need.width() < r.Width())
                r.Right = r.Left + need.width();
        } else {
            r.Right = r.Left + fm.horizontalAdvance(shown);
            r.Bottom = r.Top + fm.height();
        }
        return r.Height();
    }

    const QRect box = r.toQRect();
    const QRect used = fm.boundingRect(box, align, shown);
    // Save and restore keep the clip, font and pen set here from leaking into later drawing.
    FPainter->save();
    if (!(flags & DT_NOCLIP))
        FPainter->setClipRect(box, Qt::IntersectClip);
    if (BrushStyle == TBrushStyle::bsSolid)
        FPainter->fillRect(used, BrushColor);
    FPainter->setFont(Font);
    FPainter->setPen(FontColor);
    FPainter->drawText(box, align, shown);
    FPainter->restore();
    return used.height();
}

void TCanvas::Draw(int x, int y, const QImage &image)
{
    if (!image.isNull())
        FPainter->drawImage(x, y, image);
}

void TCanvas::CopyRect(const TRect &dest, const QImage &image, const TRect &srcRect)
{
    if (image.isNull() || dest.IsEmpty() || srcRect.IsEmpty())
        return;
    FPainter->drawImage(dest.toQRect(), image, srcRect.toQRect());
}

void TCanvas::BrushCopy(const TRect &dest, const QImage &image, const TRect &srcRect, const QColor &transparent)
{
    if (image.isNull() || dest.IsEmpty() || srcRect.IsEmpty())
        return;
    // Works on a copy, leaving the caller's image untouched; RGB32 makes each pixel one QRgb,
    // which the scan line cast below relies on.
    QImage piece = image.copy(srcRect.toQRect()).convertToFormat(QImage::Format_RGB32);
    const QRgb from = transparent.rgb();
    const QRgb to = BrushColor.rgb();
    for (int y = 0; y < piece.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(piece.scanLine(y));
        for (int x = 0; x < piece.width(); ++x)
            if ((line[x] | 0xff000000u) == (from | 0xff000000u))
                line[x] = to;
    }
    // Scaling comes after the replacement, since blended edge pixels would no longer match the
    // colour exactly.
    FPainter->drawImage(dest.toQRect(), piece);
}
