#pragma once

#include <QGroupBox>

// A group box drawn the classic way on every theme and style: an etched frame
// (a shadow line with a highlight line beside it) whose top edge runs through
// the middle of the caption, the caption standing on the window colour over it.
// Some styles draw a group box with no visible frame, which leaves the caption
// looking like a stray label.
class TGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit TGroupBox(const QString &caption, QWidget *parent = nullptr);

    // Where the caption is drawn, in the box's coordinates.
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
