#include "platform/focusframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

void TFocusFrame::Attach(QWidget *widget)
{
    widget->installEventFilter(new TFocusFrame(widget));
}

bool TFocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || event->type() != QEvent::Paint || !widget->hasFocus())
        return false;
    // The widget paints itself first, with the filter out of the way for that
    // one event, so that the frame lands on top.
    widget->removeEventFilter(this);
    QCoreApplication::sendEvent(widget, event);
    widget->installEventFilter(this);
    QPainter painter(widget);
    painter.setPen(QPen(widget->palette().color(QPalette::WindowText), 0, Qt::DotLine));
    painter.drawRect(widget->rect().adjusted(1, 1, -2, -2));
    return true;
}
