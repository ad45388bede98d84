/*
 * Paints a group box by hand: an etched frame first, then the caption on a filled patch that
 * breaks the frame's top line.
 */
#include "platform/groupbox.h"

#include "platform/syscolors.h"

#include <QPainter>

namespace {
constexpr int CaptionLeft = 8;
}

TGroupBox::TGroupBox(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{
}

QRect TGroupBox::CaptionRect() const
{
    const QFontMetrics metrics(font());
    return QRect(CaptionLeft, 0, metrics.horizontalAdvance(title()), metrics.height());
}

void TGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect caption = CaptionRect();
    const int top = caption.center().y();
    const QRect frame(0, top, width() - 1, height() - top - 1);
    painter.setPen(SysColor::BtnHighlight());
    // The highlight lies one pixel right and down. drawRect covers one pixel more than the width,
    // so in a box 100 wide the shadow spans x 0 to 98 and the highlight 1 to 99.
    painter.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
    painter.setPen(SysColor::BtnShadow());
    painter.drawRect(frame.adjusted(0, 0, -1, -1));

    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
}
