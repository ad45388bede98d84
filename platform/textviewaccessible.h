#pragma once

#include <QAccessibleWidget>

class TTextView;

// What assistive tools see of a text view: read-only multi-line text with
// the text interface (text by offset and boundary, caret, selection,
// geometry), so that a screen reader can read it all, line by line, and
// follow the selection. The view reports its changes through the Notify
// functions, which cost nothing while no assistive tool listens.
class TTextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TTextViewAccessible(TTextView *view);

    // Makes Qt build this interface for every text view.
    static void Install();
    // The text from Position on that was Removed is replaced by Inserted;
    // appending is an insertion at the old end.
    static void NotifyTextChange(TTextView *view, qsizetype Position, const QString &Removed,
                                 const QString &Inserted);
    static void NotifySelectionChange(TTextView *view, qsizetype OldAnchor, qsizetype OldCursor);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    enum TSide { sBefore, sAt, sAfter };
    TTextView *View() const;
    int Resolved(int offset) const;
    QString LineText(TSide side, int offset, int *startOffset, int *endOffset) const;
    QString NearbyText(TSide side, int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                       int *endOffset) const;
};
