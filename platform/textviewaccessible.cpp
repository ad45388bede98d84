/*
 * Presents a text view to assistive tools through Qt's accessibility interfaces. A factory,
 * installed once, builds the adapter for a view; after that the adapter answers from the view's
 * own text, line index, selection and layout and keeps no copy of them. Changes go the other way:
 * the static notify functions turn a text or selection change into Qt accessibility events.
 * Queries for text around an offset take one of two paths: lines come from the view's line index,
 * while the other boundaries go to Qt's default rules, run on a small window of text whose results
 * are shifted back to offsets in the whole text.
 */
#include "platform/textviewaccessible.h"

#include "platform/textview.h"

#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>

namespace {

// Words and sentences are looked for in the stretch around the offset, never
// in the whole text: a screen reader asks once per word, and the text may
// be megabytes.
constexpr qsizetype Nearby = 4096;

// A piece of the text on its own, for Qt's boundary rules to work on.
class TTextWindow : public QAccessibleTextInterface
{
public:
    // Qt's default textBeforeOffset, textAtOffset and textAfterOffset work on what text() and
    // characterCount() return, so those two carry the real content. The selection, geometry and
    // scrolling overrides are there only because the interface declares them pure virtual.
    TTextWindow(const QString &Text, int Cursor)
        : FText(Text), FCursor(Cursor)
    {
    }

    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return FCursor; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return FText.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(FText.size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return QString();
    }

private:
    QString FText;
    int FCursor;
};

// Qt asks with the class names of an object from the most derived one upwards, so a subclass of
// the view is matched too when its base name comes round. The name test is what makes the
// static_cast valid, and a null result leaves the object to other factories.
QAccessibleInterface *TextViewAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TTextView") && object && object->isWidgetType())
        return new TTextViewAccessible(static_cast<TTextView *>(object));
    return nullptr;
}

// Taking an rvalue lets callers build the event in the call itself; the temporary lives until
// updateAccessibility has returned.
void Send(QAccessibleEvent &&event)
{
    QAccessible::updateAccessibility(&event);
}

} // namespace

TTextViewAccessible::TTextViewAccessible(TTextView *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

void TTextViewAccessible::Install()
{
    // The initializer of a static local runs once, so repeated calls do not register the factory
    // again. The comma expression merely gives the variable a value.
    static const bool installed = (QAccessible::installFactory(TextViewAccessible), true);
    Q_UNUSED(installed);
}

void TTextViewAccessible::NotifyTextChange(TTextView *view, qsizetype Position, const QString &Removed,
                                           const QString &Inserted)
{
    // The events share the strings, they do not copy them.
    if (Removed.isEmpty() && Inserted.isEmpty())
        return;
    // The event type follows from which string is empty: appending "abc" to a text of 10
    // characters is an insertion at 10, and clearing the text is a removal at 0. Only a change
    // with both strings filled is an update.
    if (Removed.isEmpty())
        Send(QAccessibleTextInsertEvent(view, int(Position), Inserted));
    else if (Inserted.isEmpty())
        Send(QAccessibleTextRemoveEvent(view, int(Position), Removed));
    else
        Send(QAccessibleTextUpdateEvent(view, int(Position), Removed, Inserted));
}

// Must be called after the view has taken its new selection, since the old values passed in are
// compared with the view's present fields.
void TTextViewAccessible::NotifySelectionChange(TTextView *view, qsizetype OldAnchor, qsizetype OldCursor)
{
    // Where nothing is selected it matters not where the caret is.
    const auto range = [](qsizetype a, qsizetype b) {
        return a == b ? std::pair<qsizetype, qsizetype>(-1, -1) : std::pair(std::min(a, b), std::max(a, b));
    };
    // Ranges are compared without direction, and all empty ones count as equal. Moving the caret
    // from 5 to 9 with nothing selected sends only the cursor event, and so does turning the
    // selection 2 to 7 round. Collapsing 2 to 7 onto 7 does send a selection event, with 7 for
    // both ends.
    if (range(OldAnchor, OldCursor) != range(view->FAnchor, view->FCursor)) {
        const qsizetype from = std::min(view->FAnchor, view->FCursor);
        const qsizetype to = std::max(view->FAnchor, view->FCursor);
        Send(QAccessibleTextSelectionEvent(view, int(from), int(to)));
    }
    if (OldCursor != view->FCursor)
        Send(QAccessibleTextCursorEvent(view, int(view->FCursor)));
}

// The cast holds because the constructor accepts nothing but a TTextView.
TTextView *TTextViewAccessible::View() const
{
    return static_cast<TTextView *>(widget());
}

// The text interface is a second base class, so its address differs from that of the object. The
// static_cast must adjust the pointer before it becomes a void pointer, or Qt would call through
// the wrong table.
void *TTextViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TTextViewAccessible::text(QAccessible::Text t) const
{
    // The value of the view is its whole text; name, description and the rest are left to the base
    // class.
    if (t == QAccessible::Value)
        return View()->Text();
    return QAccessibleWidget::text(t);
}

QAccessible::State TTextViewAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // The role given in the constructor is that of editable text, so this flag is what tells a
    // tool that the user cannot type here.
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

void TTextViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // With no selection, or an index other than 0, both ends stay 0. Otherwise they are put in
    // order, as the anchor lies after the caret when the user selected backwards.
    if (selectionIndex != 0 || !View()->HasSelection())
        return;
    *startOffset = int(std::min(View()->FAnchor, View()->FCursor));
    *endOffset = int(std::max(View()->FAnchor, View()->FCursor));
}

int TTextViewAccessible::selectionCount() const
{
    return View()->HasSelection() ? 1 : 0;
}

// The view holds a single selection, so adding one replaces what was selected.
void TTextViewAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TTextViewAccessible::removeSelection(int selectionIndex)
{
    // Collapsing onto the caret drops the selection without moving the caret.
    if (selectionIndex == 0)
        View()->Select(View()->FCursor, View()->FCursor);
}

void TTextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int count = characterCount();
    // The start becomes the anchor and the end the caret, so a start greater than the end gives a
    // backward selection. Offsets past the text are pulled in: 50 in a text of 20 characters
    // becomes 20.
    View()->Select(std::clamp(startOffset, 0, count), std::clamp(endOffset, 0, count));
}

int TTextViewAccessible::cursorPosition() const
{
    return int(View()->FCursor);
}

void TTextViewAccessible::setCursorPosition(int position)
{
    const int at = std::clamp(position, 0, characterCount());
    View()->Select(at, at);
    scrollToSubstring(at, at);
}

QString TTextViewAccessible::text(int startOffset, int endOffset) const
{
    const int from = std::clamp(startOffset, 0, characterCount());
    // A negative end means the end of the text. An end before the start is raised to the start, so
    // 5 to 3 gives an empty string and never a negative length.
    const int to = endOffset < 0 ? characterCount() : std::clamp(endOffset, from, characterCount());
    return View()->Text().mid(from, to - from);
}

int TTextViewAccessible::characterCount() const
{
    return int(View()->Text().size());
}

// -1 stands for the end of the text and -2 for the caret, as Qt's own text
// interfaces read them.
int TTextViewAccessible::Resolved(int offset) const
{
    if (offset == -1)
        return characterCount();
    if (offset == -2)
        return cursorPosition();
    // Other negative offsets pass through unchanged; LineText and NearbyText reject them with
    // their range checks.
    return offset;
}

QString TTextViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                              int *startOffset, int *endOffset) const
{
    // Lines bypass the window, because a line may be longer than it and the view's index already
    // knows where each one starts.
    if (boundaryType == QAccessible::LineBoundary)
        return LineText(sBefore, offset, startOffset, endOffset);
    return NearbyText(sBefore, offset, boundaryType, startOffset, endOffset);
}

QString TTextViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    if (boundaryType == QAccessible::LineBoundary)
        return LineText(sAfter, offset, startOffset, endOffset);
    return NearbyText(sAfter, offset, boundaryType, startOffset, endOffset);
}

QString TTextViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const
{
    if (boundaryType == QAccessible::LineBoundary)
        return LineText(sAt, offset, startOffset, endOffset);
    return NearbyText(sAt, offset, boundaryType, startOffset, endOffset);
}

// A line runs from its start to the next line's start, its line feed
// included, as it stands in the view.
QString TTextViewAccessible::LineText(TSide side, int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    const TTextView *view = View();
    const int at = Resolved(offset);
    // An offset equal to the character count is accepted, so a caret at the very end still reads
    // the last line.
    if (view->LineCount() == 0 || at < 0 || at > characterCount())
        return QString();
    // In "ab", line feed, "cd" the lines start at 0 and 3. For offset 1, the line at it is 0 to 3,
    // the line after it is 3 to 5, and the line before it would have index -1, which gives an
    // empty string with both offsets left at -1.
    const int line = view->LineOf(at) + (side == sBefore ? -1 : side == sAfter ? 1 : 0);
    if (line < 0 || line >= view->LineCount())
        return QString();
    *startOffset = int(view->LineStart(line));
    *endOffset = line + 1 < view->LineCount() ? int(view->LineStart(line + 1)) : characterCount();
    return text(*startOffset, *endOffset);
}

QString TTextViewAccessible::NearbyText(TSide side, int offset, QAccessible::TextBoundaryType boundaryType,
                                        int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    const TTextView *view = View();
    const int at = Resolved(offset);
    if (view->LineCount() == 0 || at < 0 || at > characterCount())
        return QString();
    // Without a boundary the answer is the whole text, so this must come before the window is cut.
    // Nothing lies before or after the whole.
    if (boundaryType == QAccessible::NoBoundary) {
        if (side != sAt)
            return QString();
        *startOffset = 0;
        *endOffset = characterCount();
        return view->Text();
    }
    // No word or sentence starts at the very end, and Qt's rules would look
    // for one there for ever.
    if (side == sAt && at == characterCount()
        && (boundaryType == QAccessible::WordBoundary || boundaryType == QAccessible::SentenceBoundary))
        return QString();
    // The window reaches up to 4096 characters to each side, cut off at the ends of the text. For
    // offset 10000 in a long text it starts at 5904, and the offset becomes 4096 within it.
    const qsizetype from = std::max<qsizetype>(0, at - Nearby);
    const qsizetype to = std::min<qsizetype>(characterCount(), at + Nearby);
    const TTextWindow window(view->Text().mid(from, to - from), int(view->FCursor - from));
    const int local = int(at - from);
    QString found;
    if (side == sBefore)
        found = window.textBeforeOffset(local, boundaryType, startOffset, endOffset);
    else if (side == sAfter)
        found = window.textAfterOffset(local, boundaryType, startOffset, endOffset);
    else
        found = window.textAtOffset(local, boundaryType, startOffset, endOffset);
    // Qt reports positions within the window: with a window from 5904, a word at 4090 to 4096
    // becomes 9994 to 10000. A start of -1 means nothing was found and must not be shifted, or it
    // would look like a real offset.
    if (*startOffset >= 0) {
        *startOffset += int(from);
        *endOffset += int(from);
    }
    return found;
}

QRect TTextViewAccessible::characterRect(int offset) const
{
    const TTextView *view = View();
    if (offset < 0 || offset >= characterCount())
        return QRect();
    const int line = view->LineOf(offset);
    const TTextView::TSlice slice = view->Slice(line);
    const int advance = std::max(1, view->fontMetrics().horizontalAdvance(u'M'));
    // A first estimate that treats every character as wide as an M. With an advance of 8, a slice
    // at x -20 and an offset 3 characters into it, left is 4 and right is 12. It stands for
    // offsets outside the slice, which have no layout to measure.
    int left = slice.X + int((offset - slice.Start) * advance);
    int right = left + advance;
    if (offset >= slice.Start && offset < slice.Start + slice.Length) {
        // Within the slice the real glyph positions replace the estimate, using the view's own
        // LayOut so that the rectangle matches what is drawn.
        QTextLayout layout(view->Text().mid(slice.Start, slice.Length));
        view->LayOut(layout);
        if (layout.lineCount() > 0) {
            left = slice.X + int(layout.lineAt(0).cursorToX(int(offset - slice.Start)));
            right = slice.X + int(layout.lineAt(0).cursorToX(int(offset - slice.Start + 1)));
        }
    }
    // Rows count from the first visible line, so a line scrolled off above gets a negative y. The
    // width is at least 1, which keeps the rectangle from being empty for a character without
    // width.
    const QRect local(left, (line - view->FirstVisibleLine()) * view->LineHeight(), std::max(1, right - left),
                      view->LineHeight());
    return QRect(view->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TTextViewAccessible::offsetAtPoint(const QPoint &point) const
{
    const TTextView *view = View();
    const QPoint local = view->viewport()->mapFromGlobal(point);
    // The point arrives in screen coordinates; one outside the viewport belongs to no character
    // and gives -1.
    if (!view->viewport()->rect().contains(local) || view->LineCount() == 0)
        return -1;
    return int(view->OffsetAt(local));
}

void TTextViewAccessible::scrollToSubstring(int startIndex, int)
{
    TTextView *view = View();
    if (view->LineCount() == 0)
        return;
    const int line = view->LineOf(std::clamp(startIndex, 0, characterCount()));
    QScrollBar *bar = view->verticalScrollBar();
    if (line < bar->value() || line >= bar->value() + bar->pageStep())
        bar->setValue(line);
}

QString TTextViewAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    // Plain text has no formatting, so one run without attributes covers it all, whatever offset
    // is asked for.
    return QString();
}
