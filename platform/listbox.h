#pragma once

#include "platform/rect.h"

#include <QListView>
#include <QStringList>

#include <functional>

class QStringListModel;
class TCanvas;
class TListBoxDelegate;

// What an owner-drawn row is, as its draw handler is told.
enum TOwnerDrawStateFlag { odSelected = 0x1, odFocused = 0x2 };
using TOwnerDrawState = unsigned;

class TListBox;
using TDrawItemEvent = std::function<void(TListBox *Control, int Index, const TRect &Rect, TOwnerDrawState State)>;

// A list box of fixed row height whose rows its owner draws. Before OnDrawItem
// runs, Canvas() is set up for the row: the list's font, a solid brush of the
// list's colour (the highlight colour for the selected row) and the matching
// font colour. The focus rectangle is drawn after the handler returns.
// No row is selected until one is chosen by the user or by SetItemIndex.
class TListBox : public QListView
{
    Q_OBJECT

public:
    explicit TListBox(QWidget *parent = nullptr);
    ~TListBox() override;

    void SetItems(const QStringList &items);
    const QStringList &Items() const { return FItems; }
    int Count() const { return int(FItems.size()); }

    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);

    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);

    // The selected row, -1 for none. Setting it selects the row and scrolls it into view.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The drawing surface of the row being drawn; only valid inside OnDrawItem.
    TCanvas *Canvas() const { return FCanvas; }

    TDrawItemEvent OnDrawItem;

private:
    friend class TListBoxDelegate;

    QStringList FItems;
    QStringListModel *FModel;
    TListBoxDelegate *FDelegate;
    int FItemHeight = 20;
    QColor FColor;
    TCanvas *FCanvas = nullptr;
};
