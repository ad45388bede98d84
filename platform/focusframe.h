#pragma once

#include <QObject>

class QWidget;

// Draws a dotted focus frame over a widget while it has the keyboard focus, for
// widgets whose style shows no focus at all (a flat tool button under some
// styles). The frame is painted after the widget's own painting.
class TFocusFrame : public QObject
{
public:
    // The frame is owned by the widget and watches it from then on.
    static void Attach(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
