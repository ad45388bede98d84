#include "platform/listbox.h"

#include "platform/canvas.h"
#include "platform/guarded.h"
#include "platform/syscolors.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QAbstractListModel>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include <algorithm>

// The list box's rows as the view shows them, and as screen readers read them:
// the fields separated by commas, not the stored text with its number field
// and padding. Type-ahead matches the display text, the fields separated by a
// blank, so that a typed letter finds the row whose shown text begins with it.
// The flags are those of an editable string list, which the
// view's settings keep from being edited or dragged. A model of its own over
// the rows the list box holds, rather than a string list model with a copy of
// them, keeps that model's code out of the first paint.
class TListBoxModel : public QAbstractListModel
{
public:
    explicit TListBoxModel(TListBox *listBox)
        : QAbstractListModel(listBox), FListBox(listBox) {}

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : FListBox->Count();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= FListBox->Count())
            return {};
        if (role == Qt::DisplayRole)
            return FListBox->RowFields(index.row()).join(u' ');
        if (role == Qt::EditRole)
            return FListBox->FItems.at(index.row());
        if (role == Qt::AccessibleTextRole)
            return FListBox->RowFields(index.row()).join(QStringLiteral(", "));
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const Qt::ItemFlags own = index.isValid() ? Qt::ItemIsEditable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
        return QAbstractListModel::flags(index) | own | Qt::ItemIsDropEnabled;
    }

    void SetRows(const QStringList &rows)
    {
        beginResetModel();
        FListBox->FItems = rows;
        endResetModel();
    }

private:
    TListBox *FListBox;
};

class TListBoxDelegate : public QStyledItemDelegate
{
public:
    explicit TListBoxDelegate(TListBox *listBox)
        : QStyledItemDelegate(listBox), FListBox(listBox) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(1, FListBox->FItemHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        {
            TCanvas canvas(*painter);
            canvas.Font = FListBox->font();
            canvas.BrushStyle = TBrushStyle::bsSolid;
            canvas.BrushColor = selected ? SysColor::Highlight() : FListBox->FColor;
            canvas.FontColor = selected ? SysColor::HighlightText() : FListBox->FFontColor;
            const TRect rect = TRect::fromQRect(option.rect);
            const TOwnerDrawState state = (selected ? unsigned(odSelected) : 0u) | (focused ? unsigned(odFocused) : 0u);

            FListBox->FCanvas = &canvas;
            if (FListBox->OnDrawItem) {
                Guarded([&] { FListBox->OnDrawItem(FListBox, index.row(), rect, state); });
            } else {
                canvas.FillRect(rect);
                canvas.TextOut(rect.Left + 2, rect.Top, FListBox->FItems.value(index.row()));
            }
            FListBox->FCanvas = nullptr;
        }
        painter->restore();

        if (focused)
            DrawFocusRect(painter, option.rect, selected ? SysColor::HighlightText() : FListBox->FFontColor);
    }

private:
    // A dotted frame just inside the row, in the row's text colour: what the
    // row drawing asks for. The style's own focus frame comes with a tint that
    // reads as a selection on a list that has none.
    static void DrawFocusRect(QPainter *painter, const QRect &rect, const QColor &colour)
    {
        painter->save();
        QPen pen(colour, 0, Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

private:
    TListBox *FListBox;
};

TListBox::TListBox(QWidget *parent)
    : QListView(parent),
      FModel(new TListBoxModel(this)),
      FDelegate(new TListBoxDelegate(this)),
      FColor(SysColor::Window()),
      FFontColor(SysColor::WindowText())
{
    setModel(FModel);
    setItemDelegate(FDelegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    SetColor(FColor);
}

TListBox::~TListBox() = default;

void TListBox::SetItems(const QStringList &items)
{
    FModel->SetRows(items);
}

void TListBox::SetItemHeight(int height)
{
    FItemHeight = height;
    doItemsLayout();
}

void TListBox::SetColor(const QColor &color)
{
    FColor = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
}

void TListBox::SetFontColor(const QColor &color)
{
    FFontColor = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
    viewport()->update();
}

int TListBox::ItemIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= Count()) {
        clearSelection();
        return;
    }
    const QModelIndex row = FModel->index(index);
    selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    scrollTo(row);
}

QStringList TListBox::RowFields(int index) const
{
    const QString row = FItems.value(index);
    return OnRowFields ? OnRowFields(row) : QStringList{row};
}

QString TListBox::SelectedText() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (int row : rows)
        lines.append(RowFields(row).join(u'\t'));
    return lines.join(u'\n');
}

void TListBox::CopyToClipboard() const
{
    const QString text = SelectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TListBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TListBox::contextMenuEvent(QContextMenuEvent *event)
{
    // The row under the pointer is the one the menu is about.
    const QModelIndex under = indexAt(event->pos());
    if (under.isValid() && event->reason() == QContextMenuEvent::Mouse)
        SetItemIndex(under.row());
    QMenu menu(this);
    QAction *copy = menu.addAction(QStringLiteral("&Copy"), this, &TListBox::CopyToClipboard);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!SelectedText().isEmpty());
    menu.exec(event->globalPos());
}
