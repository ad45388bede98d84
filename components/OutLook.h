#pragma once

#include "platform/canvas.h"
#include "platform/events.h"
#include "platform/rect.h"
#include "platform/stream.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QLineEdit;
class TImageList;
class TPXOutlookbar;

enum TBarHitKind { bhNone = 0, bhButton = 1, bhImage = 2, bhScroll = 3, bhText = 4 };

enum TPanelBevel { bvNone, bvLowered, bvRaised };

// A stored property's value; which of these it holds is the property's kind.
using TPropertyValue = std::variant<bool, int, QString, QColor, QFont, QImage, TPanelBevel>;

// One line of a class's table of stored properties.
template <typename Owner>
struct TStoredProperty {
    QString Name;
    std::function<TPropertyValue(const Owner &)> Get;
    std::function<void(Owner &, const TPropertyValue &)> Set;
};

// One icon of a button: an image of the bar's Images with a caption under it.
class TPXBarItem : public TCollectionItem
{
public:
    explicit TPXBarItem(TCollection *Collection);

    QString ClassName() const override { return QStringLiteral("TPXBarItem"); }
    void Assign(const TPersistent *Source) override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    int DisabledIndex() const { return FDisabledIndex; }
    void SetDisabledIndex(int Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int Value);

    // Where the image frame and the caption were last painted; empty when not drawn.
    TRect ImageRect() const { return FImageRect; }
    TRect TextRect() const { return FTextRect; }

    // The stored properties in stored order.
    static const std::vector<TStoredProperty<TPXBarItem>> &StoredProperties();
    void WriteProperties(TWriter &Writer) const;
    void ReadProperty(const QString &Name, TReader &Reader);

private:
    friend class TPXOutlookbar;
    void Changed();

    QString FCaption;
    int FDisabledIndex = -1;
    bool FEnabled = true;
    int FImageIndex = -1;
    int FSelectedIndex = -1;
    TRect FImageRect;
    TRect FTextRect;
};

// The icons of one button, with the button's caption.
class TPXBarItems : public TCollection
{
public:
    TPXBarItems();

    QString ClassName() const override { return QStringLiteral("TPXBarItems"); }
    void Assign(const TPersistent *Source) override;

    TPXBarItem *Add();
    TPXBarItem *Items(int Index) const;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TRect ButtonRect() const { return FButtonRect; }
    TPXOutlookbar *Bar() const { return FBar; }

private:
    friend class TPXOutlookbar;

    TPXOutlookbar *FBar = nullptr;
    QString FCaption;
    TRect FButtonRect;
};

// The outlook bar: a column of button headers; the selected button shows its
// icons in the area below its header.
class TPXOutlookbar : public QWidget, public TStreamedComponent
{
    Q_OBJECT

public:
    explicit TPXOutlookbar(QWidget *parent = nullptr);
    ~TPXOutlookbar() override;

    TPXBarItems *AddButton();
    TPXBarItems *Buttons(int Index) const;
    int ButtonCount() const { return int(FButtons.size()); }
    void ClearButtons();

    virtual void Changed();

    bool AllowEditing() const { return FAllowEditing; }
    void SetAllowEditing(bool Value) { FAllowEditing = Value; }
    QImage Background() const { return FBackground; }
    void SetBackground(const QImage &Value) { SetContent(FBackground, Value); }
    QFont ButtonFont() const { return FButtonFont; }
    void SetButtonFont(const QFont &Value) { SetContent(FButtonFont, Value); }
    // Kept and stored with the font; header captions are drawn in the button text colour.
    QColor ButtonFontColor() const { return FButtonFontColor; }
    void SetButtonFontColor(const QColor &Value) { SetContent(FButtonFontColor, Value); }
    QColor Color() const { return FColor; }
    void SetColor(const QColor &Value) { SetLook(FColor, Value); }
    TPanelBevel FrameStyle() const { return FFrameStyle; }
    void SetFrameStyle(TPanelBevel Value) { SetLook(FFrameStyle, Value); }
    QFont IconFont() const { return FIconFont; }
    void SetIconFont(const QFont &Value) { SetContent(FIconFont, Value); }
    QColor IconFontColor() const { return FIconFontColor; }
    void SetIconFontColor(const QColor &Value) { SetContent(FIconFontColor, Value); }
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value) { FImages = Value; }
    int ScrollDelay() const { return FScrollDelay; }
    void SetScrollDelay(int Value) { FScrollDelay = Value; }
    int SelectedButton() const { return FSelectedButton; }
    void SetSelectedButton(int Value);
    int SelectedIcon() const { return FSelectedIcon; }
    void SetSelectedIcon(int Value);
    bool SmoothScrolling() const { return FSmoothScrolling; }
    void SetSmoothScrolling(bool Value) { FSmoothScrolling = Value; }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value) { SetLook(FSpacing, Value); }
    int TopSpacing() const { return FTopSpacing; }
    void SetTopSpacing(int Value) { SetLook(FTopSpacing, Value); }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) { SetLook(FWordWrap, Value); }

    TBarHitKind HitTest(int X, int Y, int &Index) const;

    // The inner rectangle: the bar inset by one pixel; its bottom is the client height.
    TRect GetClientRect() const;
    int ButtonHeight() const { return FButtonHeight; }
    int TopIcon() const { return FTopIcon; }
    TRect IconAreaRect() const { return FIconAreaRect; }
    TRect ScrollUpRect() const { return FScrollUpRect; }
    TRect ScrollDownRect() const { return FScrollDownRect; }
    bool Editing() const { return FEditing; }
    QLineEdit *Editor() const { return FEditor; }
    bool HandleAllocated() const { return FWindowCreated; }
    // For tests and benchmarks: full paints so far; the steps of the last switch
    // animation, and the strips the paint handler copied to the screen so far.
    int PaintCount() const { return FPaintCount; }
    // The icon the keyboard is on (the arrow keys move it, Enter opens it); -1 for none.
    int KeyIcon() const { return FKeyIcon; }
    int SlideSteps() const { return FSlideSteps; }
    int StripCopies() const { return FStripCopies; }

    void BeginEdit();
    void EndEdit(bool Accept);

    // Stored form: the published properties, then "List" when there are buttons.
    QString StreamClassName() const override { return QStringLiteral("TPXOutlookbar"); }
    static const std::vector<TStoredProperty<TPXOutlookbar>> &StoredProperties();
    void WriteProperties(TWriter &Writer) const override;
    void ReadProperty(const QString &Name, TReader &Reader) override;
    void DefineProperties(TFiler &Filer) override;
    void WriteList(TWriter &Writer) const;
    void ReadList(TReader &Reader);

    TNotifyEvent OnChange;
    TGXOutlookChangingEvent OnChanging;
    TNotifyEvent OnIconClick;
    TNotifyEvent OnIconTextClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    virtual void CreateWnd();
    virtual void Paint(QPainter &painter);
    virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void MouseLeave();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void Invalidate() { update(); }
    void Repaint() { repaint(); }
    // A look property repaints at once; a content property goes through Changed first.
    template <typename T>
    void SetLook(T &Field, const T &Value)
    {
        Field = Value;
        Repaint();
    }
    template <typename T>
    void SetContent(T &Field, const T &Value)
    {
        Field = Value;
        Changed();
        Repaint();
    }

    void CalcButtonHeight();
    void PaintBar(TCanvas &canvas);
    void PaintFrame(TCanvas &canvas);
    void PaintButton(TCanvas &canvas, int Index, TRect R, bool Pressed);
    void PaintIcons(TCanvas &canvas, int Index, const TRect &A);
    struct TIconCell;
    struct TIconLook;
    TIconCell LayOutCell(TCanvas &canvas, const TPXBarItem &Icon, int y);
    TIconLook IconLook(int Index) const;
    void PaintIcon(TCanvas &canvas, const TPXBarItem &Icon, const TIconCell &Cell, const TIconLook &Look);
    bool PaintBackground(TCanvas &canvas, const TRect &A);
    void PaintScrollArrow(TCanvas &canvas, const TRect &F, bool Up, bool Pressed);
    const QImage &ArrowBitmap(bool Up);

    void AnimateSwitch(int NewButton);
    void SlideUp();
    void SlideDown();
    void CopyStrip();
    void Pause() const;
    void SwitchTo(int Value);

    bool EditKeyPress(int Key);
    TPXBarItem *EditedIcon() const;

    std::vector<std::unique_ptr<TPXBarItems>> FButtons;

    bool FAllowEditing = false;
    QImage FBackground;
    QFont FButtonFont;
    QColor FButtonFontColor;
    QColor FColor;
    TPanelBevel FFrameStyle = bvNone;
    QFont FIconFont;
    QColor FIconFontColor;
    TImageList *FImages = nullptr;
    int FScrollDelay = 5;
    int FSelectedButton = -1;
    int FSelectedIcon = -1;
    bool FSmoothScrolling = true;
    int FSpacing = 10;
    int FTopSpacing = 4;
    bool FWordWrap = false;

    int FTopIcon = 0;
    int FButtonHeight = 0;
    TRect FScrollUpRect;
    TRect FScrollDownRect;
    TRect FIconAreaRect;
    TBarHitKind FPressKind = bhNone;
    int FPressIndex = 0;
    TBarHitKind FHoverKind = bhNone;
    int FHoverIndex = 0;
    int FOldButton = 0;
    int FNewButton = 0;
    TRect FSlideSource;
    TRect FSlideDest;
    TRect FSlideBand;
    bool FAnimating = false;
    bool FCopyingStrip = false;
    QImage FBuffer;
    int FEditIcon = -1;
    bool FEditing = false;
    QLineEdit *FEditor = nullptr;
    int FEditButtonIndex = -1;
    int FEditIconIndex = -1;

    QImage FScrollUpBitmap;
    QImage FScrollDownBitmap;
    bool FWindowCreated = false;
    int FPaintCount = 0;
    int FSlideSteps = 0;
    int FStripCopies = 0;

    // Painting at the screen's device pixel ratio.
    void PrepareBuffer(int W, int H);
    QRect BufferRect(const TRect &R) const;

    // Keyboard use: the hot icon, shown by a focus frame, and keys that act as
    // the clicks they stand for.
    void MoveKeyIcon(int Step);
    void SwitchButtonByKey(int Step);
    void ScrollKeyIconIntoView();
    void ClickAt(const TRect &R);
    void PaintFocus(QPainter &painter);
    void AnnounceKeyIconLater();
    int FKeyIcon = -1;
    bool FKeyIconAnnouncePending = false;
};
