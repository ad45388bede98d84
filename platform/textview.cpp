#include "platform/textview.h"

#include <QAccessibleWidget>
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

namespace {

constexpr int Margin = 4;        // pixels between the frame and the text
constexpr int TabStopWidth = 80; // as the platform's plain text edit sets it
// Lines longer than this are laid out only around the visible columns: a
// reply of megabytes without a line feed must not be laid out on every paint.
constexpr qsizetype LongLine = 4096;
constexpr qsizetype SliceSlack = 64; // columns laid out beyond each side of the view

// What assistive tools see of the view: read-only text whose value is the
// whole text and whose selection is the view's.
class TTextViewAccessible : public QAccessibleWidget
{
public:
    explicit TTextViewAccessible(TTextView *view)
        : QAccessibleWidget(view, QAccessible::EditableText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return View()->Text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

private:
    TTextView *View() const { return static_cast<TTextView *>(widget()); }
};

QAccessibleInterface *TextViewAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TTextView") && object && object->isWidgetType())
        return new TTextViewAccessible(static_cast<TTextView *>(object));
    return nullptr;
}

} // namespace

TTextView::TTextView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    static const bool accessible = (QAccessible::installFactory(TextViewAccessible), true);
    Q_UNUSED(accessible);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    SetText(QString());
}

TTextView::~TTextView() = default;

void TTextView::SetText(const QString &Text)
{
    FText = Text;
    FStarts.clear();
    if (!FText.isEmpty()) {
        FStarts.append(0);
        for (qsizetype i = FText.indexOf(u'\n'); i >= 0; i = FText.indexOf(u'\n', i + 1))
            FStarts.append(i + 1);
    }
    // The first guess at the width: the longest line in fixed-pitch glyphs.
    // Lines that turn out wider widen the range when they are drawn.
    qsizetype longest = 0;
    for (int i = 0; i < LineCount(); ++i)
        longest = std::max(longest, LineEnd(i) - LineStart(i));
    FTextWidth = int(std::min<qreal>(std::ceil(longest * QFontMetricsF(font()).horizontalAdvance(u'M')), 1 << 24));
    FAnchor = FCursor = 0;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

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

void TTextView::Select(qsizetype Anchor, qsizetype Cursor)
{
    FAnchor = Anchor;
    FCursor = Cursor;
    viewport()->update();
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
    const qsizetype first =
        std::clamp<qsizetype>(qsizetype(horizontalScrollBar()->value() / advance) - SliceSlack, 0, length);
    const qsizetype count = std::min<qsizetype>(length - first, qsizetype(viewport()->width() / advance) + 2 * SliceSlack);
    return {start + first, count, x + qRound(first * advance), false};
}

void TTextView::UpdateScrollBars()
{
    const int visibleLines = std::max(1, viewport()->height() / LineHeight());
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
    const int last = std::min(LineCount(), first + viewport()->height() / height + 2);
    int widest = FTextWidth;
    for (int i = first; i < last; ++i) {
        const TSlice slice = Slice(i);
        QTextLayout layout(FText.mid(slice.Start, slice.Length));
        LayOut(layout);
        QList<QTextLayout::FormatRange> selection;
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
        if (slice.Whole && layout.lineCount() > 0)
            widest = std::max(widest, int(layout.lineAt(0).naturalTextWidth()));
    }
    if (widest > FTextWidth) {
        FTextWidth = widest;
        UpdateScrollBars();
    }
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
    } else if (event == QKeySequence::MoveToStartOfDocument) {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    } else if (event == QKeySequence::MoveToEndOfDocument) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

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
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TTextView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        SetText(QString(FText));
    }
}
