#include "app/TodayLine.h"

#include "data/today.h"

#include <QPainter>

namespace {

constexpr int Height = 20;
constexpr int Margin = 4;

} // namespace

TTodayLine::TTodayLine(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(Height);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAccessibleDescription(QStringLiteral("What the selected row is today"));
}

void TTodayLine::SetFullText(const QString &text)
{
    if (text == FFullText)
        return;
    FFullText = text;
    // The sources are named only where there is a line to vouch for.
    setToolTip(text.isEmpty() ? QString() : text + QStringLiteral("\n\n") + Today::Sources());
    setAccessibleName(text);
    update();
}

QString TTodayLine::ShownText() const
{
    return fontMetrics().elidedText(FFullText, Qt::ElideRight, qMax(0, width() - 2 * Margin));
}

// Any width will do: the text is elided to what the window gives.
QSize TTodayLine::sizeHint() const
{
    return {0, Height};
}

QSize TTodayLine::minimumSizeHint() const
{
    return {0, Height};
}

void TTodayLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(Margin, 0, -Margin, 0), Qt::AlignLeft | Qt::AlignVCenter, ShownText());
}
