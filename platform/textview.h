#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QVector>

#include <functional>

class QKeyEvent;
class QMenu;
class QPainter;
class QTextLayout;

// A read-only view of plain text lines that stays fast for megabytes: the
// text is kept as one string with an index of line starts, and only the lines
// on screen are laid out and drawn. The user selects with the mouse (shift
// extends), copies with the keyboard or the context menu, and scrolls both
// ways; lines are never wrapped. With the focus, a caret shows where the
// selection ends: the arrow keys, Home, End and the page keys move it (shift
// extends the selection) and the view follows it, so that a screen reader
// reads the line or character it reaches.
class TTextView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TTextView(QWidget *parent = nullptr);
    ~TTextView() override;

    // Lines are separated by LF. The view shows the start, nothing selected.
    void SetText(const QString &Text);
    void Clear() { SetText(QString()); }
    // Adds Text at the end (a LF in it starts a new line) and leaves the
    // selection and the scroll position where they are.
    void Append(const QString &Text);
    const QString &Text() const { return FText; }
    int LineCount() const { return int(FStarts.size()); }
    QString Line(int Index) const;

    bool HasSelection() const { return FAnchor != FCursor; }
    QString SelectedText() const;
    void SelectAll();
    void Copy() const;
    // The place in the text under a point of the viewport.
    qsizetype OffsetAt(const QPoint &Point) const;
    int FirstVisibleLine() const;

    // The menu the view shows on a right click; the caller owns it.
    QMenu *CreateStandardContextMenu();
    // Called with the standard menu before it pops up, to add to it.
    std::function<void(QMenu *Menu)> OnContextMenu;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TTextViewAccessible;

    qsizetype LineStart(int Index) const { return FStarts[Index]; }
    qsizetype LineEnd(int Index) const;
    int LineOf(qsizetype Offset) const;
    int LineHeight() const;
    // The part of a line that is laid out: all of it, or for a very long line
    // the columns around the visible ones, placed as fixed-pitch glyphs.
    struct TSlice
    {
        qsizetype Start;  // offset in the text
        qsizetype Length;
        int X;            // viewport x of its first character
        bool Whole;
    };
    TSlice Slice(int Index) const;
    void LayOut(QTextLayout &Layout) const;
    void DrawFocusFrame(QPainter &Painter) const;
    void UpdateScrollBars();
    void IndexLines(qsizetype From);
    void Select(qsizetype Anchor, qsizetype Cursor);
    // The offset a caret key moves to from the caret, or -1 for another key.
    qsizetype CaretTarget(const QKeyEvent *Event) const;
    void MoveCaret(qsizetype Offset, bool Extend);
    void ScrollToCaret();
    int CaretX(qsizetype Offset) const;

    QString FText;
    QVector<qsizetype> FStarts;
    qsizetype FAnchor = 0;
    qsizetype FCursor = 0;
    int FTextWidth = 0; // the widest line known so far, in pixels
};
