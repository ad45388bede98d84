/*
 * Shows a read-only text by laying out just the lines in view. The text is one string with a list
 * of line starts beside it; the vertical scroll value is a line index, the horizontal one is in
 * pixels. Painting, mouse hits and the caret's position all use Slice to choose the characters and
 * LayOut to place them, so they agree. Mouse and keys change the selection through Select, where
 * FAnchor is the fixed end and FCursor the moving one with the caret. Changes of text and
 * selection are passed on to TTextViewAccessible.
 */
#include "platform/textview.h"

#include "platform/textviewaccessible.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int Margin = 4;        // pixels between the frame and the text
constexpr int TabStopWidth = 80; // as the platform's plain text edit sets it
// Lines longer than this are laid out only around the visible columns: a
// reply of megabytes without a line feed must not be laid out on every paint.
constexpr qsizetype LongLine = 4096;
constexpr qsizetype SliceSlack = 64; // columns laid out beyond each side of the view

} // namespace

TTextView::TTextView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    TTextViewAccessible::Install();
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    SetText(QString());
}

TTextView::~TTextView() = default;

void TTextView::SetText(const QString &Text)
{
    const QString old = std::exchange(FText, Text);
    const qsizetype oldAnchor = FAnchor;
    const qsizetype oldCursor = FCursor;
    // Both are reset first, as IndexLines appends to the starts and never lowers the width.
    FStarts.clear();
    FTextWidth = 0;
    IndexLines(0);
    FAnchor = FCursor = 0;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    TTextViewAccessible::NotifyTextChange(this, 0, old, FText);
    TTextViewAccessible::NotifySelectionChange(this, oldAnchor, oldCursor);
}

void TTextView::Append(const QString &Text)
{
    if (Text.isEmpty())
        return;
    const qsizetype from = FText.size();
    FText += Text;
    IndexLines(from);
    // The view stays where it was rather than following the new end. The selection can stay as
    // well, since text is only added behind it.
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    UpdateScrollBars();
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
    viewport()->update();
    TTextViewAccessible::NotifyTextChange(this, from, QString(), Text);
}

// Indexes the lines that start at or after From, which is the old end of the
// text (the last line may go on) or 0, and widens the first guess at the
// width: the longest line in fixed-pitch glyphs. Lines that turn out wider
// widen the range when they are drawn. The range is held in an int, which
// a line of hundreds of millions of glyphs would pass.
void TTextView::IndexLines(qsizetype From)
{
    if (FText.isEmpty())
        return;
    int firstNew = LineCount() == 0 ? 0 : LineCount() - 1;
    if (FStarts.isEmpty())
        FStarts.append(0);
    for (qsizetype i = FText.indexOf(u'\n', From); i >= 0; i = FText.indexOf(u'\n', i + 1))
        FStarts.append(i + 1);
    qsizetype longest = 0;
    for (int i = firstNew; i < LineCount(); ++i)
        longest = std::max(longest, LineEnd(i) - LineStart(i));
    // Half the int range leaves room for the margins that UpdateScrollBars adds. The minimum is
    // taken as qreal, before the conversion, because a value too large for int must not be
    // converted.
    const qsizetype limit = std::numeric_limits<int>::max() / 2;
    const qreal advance = QFontMetricsF(font()).horizontalAdvance(u'M');
    FTextWidth = std::max(FTextWidth, int(std::min<qreal>(std::ceil(longest * advance), limit)));
}

// The offset of the line feed that ends the line, so the line feed itself is left out; the last
// line ends with the text.
qsizetype TTextView::LineEnd(int Index) const
{
    return Index + 1 < LineCount() ? FStarts[Index + 1] - 1 : FText.size();
}

QString TTextView::Line(int Index) const
{
    if (Index < 0 || Index >= LineCount())
        return QString();
    return FText.mid(LineStart(Index), LineEnd(Index) - LineStart(Index));
}

int TTextView::LineOf(qsizetype Offset) const
{
    const auto after = std::upper_bound(FStarts.begin(), FStarts.end(), Offset);
    return std::max(0, int(after - FStarts.begin()) - 1);
}

int TTextView::LineHeight() const
{
    // At least 1, because callers divide by it.
    return std::max(1, fontMetrics().lineSpacing());
}

int TTextView::FirstVisibleLine() const
{
    return verticalScrollBar()->value();
}

QString TTextView::SelectedText() const
{
    const qsizetype from = std::min(FAnchor, FCursor);
    return FText.mid(from, std::max(FAnchor, FCursor) - from);
}

void TTextView::SelectAll()
{
    Select(0, FText.size());
}

void TTextView::Copy() const
{
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectedText());
}

// The offsets are not checked, so callers keep them within 0 and the size of the text. Anchor may
// lie after Cursor; two equal ones select nothing.
void TTextView::Select(qsizetype Anchor, qsizetype Cursor)
{
    const qsizetype oldAnchor = std::exchange(FAnchor, Anchor);
    const qsizetype oldCursor = std::exchange(FCursor, Cursor);
    viewport()->update();
    TTextViewAccessible::NotifySelectionChange(this, oldAnchor, oldCursor);
}

void TTextView::LayOut(QTextLayout &Layout) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(TabStopWidth);
    Layout.setTextOption(option);
    Layout.setFont(font());
    Layout.setCacheEnabled(true);
    Layout.beginLayout();
    // One line is enough: a slice holds no line feed and wrapping is off.
    QTextLine line = Layout.createLine();
    if (line.isValid())
        line.setLineWidth(1 << 24);
    Layout.endLayout();
}

TTextView::TSlice TTextView::Slice(int Index) const
{
    const qsizetype start = LineStart(Index);
    const qsizetype length = LineEnd(Index) - start;
    const int x = Margin - horizontalScrollBar()->value();
    if (length <= LongLine)
        return {start, length, x, true};
    // The layout places characters at the font's exact advance, which is
    // seldom a whole number of pixels: the slice starts where the whole
    // line would have put its first character.
    const qreal advance = std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(u'M'));
    // With a scroll value of 8000, an advance of 8 and a viewport 800 wide, first is 1000 - 64 =
    // 936, count is 100 + 128 = 228 and the slice starts at x 4 - 8000 + 7488 = -508. Columns are
    // estimated from the width of an M.
    const qsizetype first =
        std::clamp<qsizetype>(qsizetype(horizontalScrollBar()->value() / advance) - SliceSlack, 0, length);
    const qsizetype count = std::min<qsizetype>(length - first, qsizetype(viewport()->width() / advance) + 2 * SliceSlack);
    return {start + first, count, x + qRound(first * advance), false};
}

void TTextView::UpdateScrollBars()
{
    const int visibleLines = std::max(1, viewport()->height() / LineHeight());
    // Scrolling stops when the last line reaches the bottom: 100 lines with 30 visible give a
    // range of 0 to 70.
    verticalScrollBar()->setRange(0, std::max(0, LineCount() - visibleLines));
    verticalScrollBar()->setPageStep(visibleLines);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, std::max(0, FTextWidth + 2 * Margin - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().horizontalAdvance(u'M'));
}

void TTextView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const int height = LineHeight();
    const qsizetype from = std::min(FAnchor, FCursor);
    const qsizetype to = std::max(FAnchor, FCursor);
    const int first = FirstVisibleLine();
    // The division drops a line cut off at the bottom edge; adding 2 includes it, with one to
    // spare.
    const int last = std::min(LineCount(), first + viewport()->height() / height + 2);
    int widest = FTextWidth;
    for (int i = first; i < last; ++i) {
        const TSlice slice = Slice(i);
        QTextLayout layout(FText.mid(slice.Start, slice.Length));
        LayOut(layout);
        QList<QTextLayout::FormatRange> selection;
        // The selection is cut to this slice and counted from its start, as the layout holds no
        // more than the slice.
        const qsizetype start = std::max(from, slice.Start);
        const qsizetype end = std::min(to, slice.Start + slice.Length);
        if (start < end) {
            QTextLayout::FormatRange range;
            range.start = int(start - slice.Start);
            range.length = int(end - start);
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selection.append(range);
        }
        layout.draw(&painter, QPointF(slice.X, (i - first) * height), selection);
        if (hasFocus() && FCursor >= slice.Start && FCursor <= slice.Start + slice.Length && LineOf(FCursor) == i) {
            painter.setPen(palette().color(QPalette::Text));
            layout.drawCursor(&painter, QPointF(slice.X, (i - first) * height), int(FCursor - slice.Start));
        }
        // Only a line laid out whole tells its width; a slice of a long one would give just its
        // part.
        if (slice.Whole && layout.lineCount() > 0)
            widest = std::max(widest, int(layout.lineAt(0).naturalTextWidth()));
    }
    if (widest > FTextWidth) {
        FTextWidth = widest;
        UpdateScrollBars();
    }
    if (hasFocus())
        DrawFocusFrame(painter);
}

// The style's frame looks the same with and without the focus; a dotted line
// in the text's colour just inside it shows the focus on any palette.
void TTextView::DrawFocusFrame(QPainter &Painter) const
{
    Painter.setPen(QPen(palette().color(QPalette::Text), 0, Qt::DotLine));
    Painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so the
    // rectangle is made smaller to keep its right and bottom edges in the viewport.
    Painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
}

void TTextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

qsizetype TTextView::OffsetAt(const QPoint &Point) const
{
    if (LineCount() == 0)
        return 0;
    // A point above or below all the text counts as being in the first or last line, so a drag
    // outside still gives a valid offset.
    const int line = std::clamp(FirstVisibleLine() + Point.y() / LineHeight(), 0, LineCount() - 1);
    const TSlice slice = Slice(line);
    QTextLayout layout(FText.mid(slice.Start, slice.Length));
    LayOut(layout);
    const int column = layout.lineCount() > 0 ? layout.lineAt(0).xToCursor(Point.x() - slice.X) : 0;
    return slice.Start + column;
}

void TTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype at = OffsetAt(event->position().toPoint());
    Select(event->modifiers() & Qt::ShiftModifier ? FAnchor : at, at);
}

// Dragging past an edge scrolls that way, so a selection can grow beyond
// what is on screen.
void TTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    // Scrolling comes before OffsetAt, so the selection reaches the text that this step uncovers.
    // A move event scrolls by at most one step each way.
    if (at.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (at.y() >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (at.x() < 0)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (at.x() >= viewport()->width())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Select(FAnchor, OffsetAt(at));
}

// A double click selects the word under the mouse.
void TTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || LineCount() == 0)
        return;
    const qsizetype at = OffsetAt(event->position().toPoint());
    const int line = LineOf(at);
    const auto isWord = [this](qsizetype i) { return FText.at(i).isLetterOrNumber() || FText.at(i) == u'_'; };
    // Both ends spread from the click over letters, digits and underscores within the line: a
    // click at offset 5 of foo_bar baz selects 0 to 7. With no such character on either side,
    // nothing is selected and only the caret moves.
    qsizetype begin = at;
    qsizetype end = at;
    while (begin > LineStart(line) && isWord(begin - 1))
        --begin;
    while (end < LineEnd(line) && isWord(end))
        ++end;
    Select(begin, end);
}

void TTextView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        Copy();
    } else if (event == QKeySequence::SelectAll) {
        SelectAll();
    } else if (const qsizetype target = CaretTarget(event); target >= 0) {
        MoveCaret(target, event->modifiers() & Qt::ShiftModifier);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

// The offset a movement key leads to, or -1 for another key or a text without lines; keyPressEvent
// then hands the key to the base class.
qsizetype TTextView::CaretTarget(const QKeyEvent *Event) const
{
    const auto is = [Event](QKeySequence::StandardKey move, QKeySequence::StandardKey select) {
        return Event->matches(move) || Event->matches(select);
    };
    const int line = LineOf(FCursor);
    const qsizetype column = FCursor - LineStart(line);
    // One line less than fits, so a line of the old page stays in view.
    const int page = std::max(1, viewport()->height() / LineHeight() - 1);
    // The column is counted in characters and cut at the end of a shorter line: going from column
    // 10 to a line of 4 gives 4, and the next move starts from there, as the earlier column is not
    // kept.
    const auto onLine = [this, column](int target) {
        target = std::clamp(target, 0, LineCount() - 1);
        return std::min(LineStart(target) + column, LineEnd(target));
    };
    if (LineCount() == 0)
        return -1;
    if (is(QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar))
        return std::min(FCursor + 1, FText.size());
    if (is(QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar))
        return std::max<qsizetype>(FCursor - 1, 0);
    if (is(QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine))
        return onLine(line + 1);
    if (is(QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine))
        return onLine(line - 1);
    if (is(QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage))
        return onLine(line + page);
    if (is(QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage))
        return onLine(line - page);
    if (is(QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine))
        return LineStart(line);
    if (is(QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine))
        return LineEnd(line);
    if (is(QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument))
        return 0;
    if (is(QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument))
        return FText.size();
    return -1;
}

void TTextView::MoveCaret(qsizetype Offset, bool Extend)
{
    Select(Extend ? FAnchor : Offset, Offset);
    ScrollToCaret();
}

// The least scrolling that shows the caret's line and the caret in it.
void TTextView::ScrollToCaret()
{
    const int line = LineOf(FCursor);
    const int rows = std::max(1, viewport()->height() / LineHeight());
    QScrollBar *vertical = verticalScrollBar();
    if (line < vertical->value())
        vertical->setValue(line);
    else if (line >= vertical->value() + rows)
        vertical->setValue(line - rows + 1);
    const int margin = fontMetrics().horizontalAdvance(u'M');
    // Relative to the viewport, so it is added to the current scroll value: at 500, an x of -20
    // with a margin of 8 gives 472.
    const int x = CaretX(FCursor);
    QScrollBar *horizontal = horizontalScrollBar();
    if (x < 0)
        horizontal->setValue(horizontal->value() + x - margin);
    else if (x > viewport()->width() - margin)
        horizontal->setValue(horizontal->value() + x - viewport()->width() + margin);
}

// The viewport x of the caret before the character at Offset.
int TTextView::CaretX(qsizetype Offset) const
{
    const TSlice slice = Slice(LineOf(Offset));
    QTextLayout layout(FText.mid(slice.Start, slice.Length));
    LayOut(layout);
    const qsizetype inSlice = std::clamp<qsizetype>(Offset - slice.Start, 0, slice.Length);
    return slice.X + (layout.lineCount() > 0 ? int(layout.lineAt(0).cursorToX(int(inSlice))) : 0);
}

// The widget is the menu's parent and frees it at the latest with itself. The enabled states are
// set once, here, so a menu kept for later would not follow the selection.
QMenu *TTextView::CreateStandardContextMenu()
{
    auto *menu = new QMenu(this);
    QAction *copy = menu->addAction(tr("&Copy"), this, &TTextView::Copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(HasSelection());
    menu->addSeparator();
    QAction *all = menu->addAction(tr("Select &All"), this, &TTextView::SelectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!FText.isEmpty());
    return menu;
}

void TTextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = CreateStandardContextMenu();
    if (OnContextMenu)
        OnContextMenu(menu);
    // popup returns at once, so the menu cannot be deleted here and frees itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TTextView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The measured width belongs to the old font, so the text is set again, which also clears
        // the selection and scrolls to the top. The copy is needed because SetText moves FText out
        // before it reads its argument.
        SetText(QString(FText));
    }
}
