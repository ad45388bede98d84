/*
 * Drags a splitter handle by the distance the pointer has moved since the press. The press records
 * where the pointer and the handle are; moves and the release add the pointer's travel to the
 * handle's start and pass the sum to moveSplitter. TSplitter creates these handles in place of
 * Qt's own.
 */
#include "platform/splitter.h"

#include <QMouseEvent>

namespace {

class TSplitterHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            // Global coordinates, because the handle's own would shift as it moves under the
            // pointer.
            FPressAt = along(event->globalPosition().toPoint());
            FStartPos = handlePosition();
            FDragging = true;
        }
        QSplitterHandle::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!FDragging || !(event->buttons() & Qt::LeftButton))
            return;
        // With the handle at 200, the press at 510 and the pointer now at 530, the handle goes to
        // 220.
        moveSplitter(FStartPos + along(event->globalPosition().toPoint()) - FPressAt);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (FDragging && event->button() == Qt::LeftButton) {
            moveSplitter(FStartPos + along(event->globalPosition().toPoint()) - FPressAt);
            FDragging = false;
        }
        QSplitterHandle::mouseReleaseEvent(event);
    }

private:
    int along(const QPoint &p) const { return orientation() == Qt::Horizontal ? p.x() : p.y(); }

    // Where the handle starts in the splitter: just after the pane before it.
    int handlePosition() const
    {
        const int index = splitter()->indexOf(const_cast<TSplitterHandle *>(this));
        QWidget *before = index > 0 ? splitter()->widget(index - 1) : nullptr;
        if (!before)
            return 0;
        // QRect::right() is the last pixel inside: a pane at 0 of width 200 gives 199, hence the +
        // 1.
        const QRect g = before->geometry();
        return orientation() == Qt::Horizontal ? g.right() + 1 : g.bottom() + 1;
    }

    int FPressAt = 0;
    int FStartPos = 0;
    bool FDragging = false;
};

} // namespace

TSplitter::TSplitter(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{
}

QSplitterHandle *TSplitter::createHandle()
{
    return new TSplitterHandle(orientation(), this);
}
