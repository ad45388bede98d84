#pragma once

#include "platform/rect.h"

#include <QListView>
#include <QStringList>

#include <functional>

class TCanvas;
class TListBoxDelegate;
class TListBoxModel;

// What an owner-drawn row is, as its draw handler is told.
enum TOwnerDrawStateFlag { odSelected = 0x1, odFocused = 0x2 };
using TOwnerDrawState = unsigned;

class TListBox;
using TDrawItemEvent = std::function<void(TListBox *Control, int Index, const TRect &Rect, TOwnerDrawState State)>;
// The parts of a row that a reader wants, for copying and for screen readers.
using TRowFieldsEvent = std::function<QStringList(const QString &Row)>;

// A list box of fixed row height whose rows its owner draws. Before OnDrawItem
// runs, Canvas() is set up for the row: the list's font, a solid brush of the
// list's colour (the highlight colour for the selected row) and the matching
// font colour. The focus rectangle is drawn after the handler returns.
// No row is selected until one is chosen by the user or by SetItemIndex.
// Ctrl+C and the context menu's "Copy" put the selected rows on the clipboard,
// one line each, their fields (OnRowFields) separated by tabs; screen readers
// read a row as its fields separated by commas, and type-ahead matches the
// typed text against the start of its fields separated by blanks.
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
    // The text colour of the rows that are not selected; it belongs with Color.
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor &color);

    // The selected row, -1 for none. Setting it selects the row and scrolls it into view.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The drawing surface of the row being drawn; only valid inside OnDrawItem.
    TCanvas *Canvas() const { return FCanvas; }

    // The fields of a row; without a handler the row is one field as it stands.
    QStringList RowFields(int index) const;
    // The selected rows, as Copy puts them on the clipboard.
    QString SelectedText() const;
    void CopyToClipboard() const;

    TDrawItemEvent OnDrawItem;
    TRowFieldsEvent OnRowFields;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    friend class TListBoxDelegate;
    friend class TListBoxModel;

    QStringList FItems;
    TListBoxModel *FModel;
    TListBoxDelegate *FDelegate;
    int FItemHeight = 20;
    QColor FColor;
    QColor FFontColor;
    TCanvas *FCanvas = nullptr;
};
