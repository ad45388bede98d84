#include "platform/listbox.h"

#include "platform/canvas.h"
#include "platform/guarded.h"
#include "platform/syscolors.h"

#include <QPainter>
#include <QStringListModel>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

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
            canvas.FontColor = selected ? SysColor::HighlightText() : SysColor::WindowText();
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

        if (focused) {
            QStyleOptionFocusRect focus;
            focus.initFrom(FListBox);
            focus.rect = option.rect;
            focus.state |= QStyle::State_KeyboardFocusChange;
            focus.backgroundColor = selected ? SysColor::Highlight() : FListBox->FColor;
            FListBox->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, FListBox);
        }
    }

private:
    TListBox *FListBox;
};

TListBox::TListBox(QWidget *parent)
    : QListView(parent),
      FModel(new QStringListModel(this)),
      FDelegate(new TListBoxDelegate(this)),
      FColor(SysColor::Window())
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
    FItems = items;
    FModel->setStringList(FItems);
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
