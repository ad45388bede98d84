#pragma once

#include <QSplitter>

// A splitter whose handles keep the point of the press under the pointer: the
// pane before a handle grows by exactly the distance the pointer moved.
// QSplitterHandle measures the press from its grab area, which some styles
// widen beyond the handle itself, so the pane came out a pixel or two off.
class TSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit TSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    QSplitterHandle *createHandle() override;
};
