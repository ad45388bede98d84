#pragma once

#include <QWidget>

// The line of today under a list: one line of text that fits the window,
// elided at its end, with the whole text in its tooltip (and where its facts
// come from) and as its accessible name. A control of its own, not a label,
// so that a page still finds its list box as the first or second control.
class TTodayLine : public QWidget
{
    Q_OBJECT

public:
    explicit TTodayLine(QWidget *parent = nullptr);

    // The whole text; what shows is elided to the width.
    QString FullText() const { return FFullText; }
    void SetFullText(const QString &text);
    // What shows now.
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FFullText;
};
