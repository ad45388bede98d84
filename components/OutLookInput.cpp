// How the bar answers the mouse and the keyboard: hit testing, clicks, the
// caption editor, the hot icon the keys move and the focus frame around it.
#include "components/OutLook.h"

#include "components/OutLookAccessible.h"

#include "platform/guarded.h"
#include "platform/syscolors.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

// --- mouse ---

TBarHitKind TPXOutlookbar::HitTest(int X, int Y, int &Index) const
{
    if (FScrollUpRect.Contains(X, Y)) {
        Index = 1;
        return bhScroll;
    }
    if (FScrollDownRect.Contains(X, Y)) {
        Index = 0;
        return bhScroll;
    }
    for (int i = 0; i < ButtonCount(); ++i) {
        if (FButtons[size_t(i)]->FButtonRect.Contains(X, Y)) {
            Index = i;
            return bhButton;
        }
    }
    if (FSelectedButton >= 0) {
        const TPXBarItems *button = FButtons[size_t(FSelectedButton)].get();
        for (int j = 0; j < button->Count(); ++j) {
            if (button->Items(j)->FImageRect.Contains(X, Y)) {
                Index = j;
                return bhImage;
            }
            if (button->Items(j)->FTextRect.Contains(X, Y)) {
                Index = j;
                return bhText;
            }
        }
    }
    Index = -1;
    return bhNone;
}

void TPXOutlookbar::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Button != Qt::LeftButton) {
        if (OnMouseDown)
            OnMouseDown(this, Button, Shift, X, Y);
        return;
    }
    int index = -1;
    const TBarHitKind kind = HitTest(X, Y, index);
    EndEdit(true);
    if (FAllowEditing) {
        if (kind == bhText && FEditIcon != -1 && FEditIcon == index)
            BeginEdit();
        else if (kind == bhText || kind == bhImage)
            FEditIcon = index;
        else
            FEditIcon = -1;
    }
    FPressKind = kind;
    FPressIndex = index;
    FHoverKind = bhNone;
    Repaint();
}

void TPXOutlookbar::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    int index = -1;
    const TBarHitKind kind = HitTest(X, Y, index);
    if (kind != FHoverKind || index != FHoverIndex) {
        FHoverKind = kind;
        FHoverIndex = index;
        Repaint();
    }
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TPXOutlookbar::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Button != Qt::LeftButton) {
        if (OnMouseUp)
            OnMouseUp(this, Button, Shift, X, Y);
        return;
    }
    // The press look goes away even when a handler fails.
    struct TReleaseLook {
        TPXOutlookbar *bar;
        ~TReleaseLook()
        {
            bar->FPressKind = bhNone;
            bar->FHoverKind = bhNone;
            bar->Repaint();
        }
    } releaseLook{this};

    bool CanChange = true;
    int index = -1;
    const TBarHitKind kind = HitTest(X, Y, index);
    if ((kind == bhButton || kind == bhImage) && OnChanging)
        OnChanging(this, CanChange);
    if (!CanChange)
        return;
    switch (kind) {
    case bhButton:
        SetSelectedButton(index);
        break;
    case bhImage:
    case bhText:
        FKeyIcon = index;
        AnnounceKeyIconLater();
        if (Buttons(FSelectedButton)->Items(index)->Enabled())
            SetSelectedIcon(index);
        if (OnIconClick)
            OnIconClick(this);
        if (kind == bhText && OnIconTextClick)
            OnIconTextClick(this);
        break;
    case bhScroll:
        if (index == 1)
            --FTopIcon;
        else
            ++FTopIcon;
        break;
    case bhNone:
        break;
    }
}

void TPXOutlookbar::MouseLeave()
{
    if (FHoverKind == bhImage) {
        FHoverKind = bhNone;
        Repaint();
    }
}

void TPXOutlookbar::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Guarded([&] { MouseDown(event->button(), event->modifiers(), p.x(), p.y()); });
}

void TPXOutlookbar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Guarded([&] { MouseMove(event->modifiers(), p.x(), p.y()); });
}

void TPXOutlookbar::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Guarded([&] { MouseUp(event->button(), event->modifiers(), p.x(), p.y()); });
}

void TPXOutlookbar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && OnDblClick)
        Guarded([&] { OnDblClick(this); });
    mousePressEvent(event);
}

void TPXOutlookbar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Guarded([this] { MouseLeave(); });
}

// --- caption editor ---

TPXBarItem *TPXOutlookbar::EditedIcon() const
{
    if (FEditButtonIndex < 0 || FEditButtonIndex >= ButtonCount())
        return nullptr;
    const TPXBarItems *button = FButtons[size_t(FEditButtonIndex)].get();
    if (FEditIconIndex < 0 || FEditIconIndex >= button->Count())
        return nullptr;
    return button->Items(FEditIconIndex);
}

void TPXOutlookbar::BeginEdit()
{
    if (FSelectedButton < 0 || FEditIcon < 0 || FEditIcon >= Buttons(FSelectedButton)->Count())
        return;
    TPXBarItem *icon = Buttons(FSelectedButton)->Items(FEditIcon);
    FEditing = true;
    FEditButtonIndex = FSelectedButton;
    FEditIconIndex = FEditIcon;
    if (!FEditor) {
        FEditor = new QLineEdit;
        FEditor->installEventFilter(this);
    }
    FEditor->hide();
    FEditor->setParent(this);
    const TRect r = icon->TextRect();
    FEditor->setFrame(false);
    FEditor->setGeometry(r.Left, r.Top, r.Width(), FEditor->sizeHint().height());
    FEditor->setText(icon->Caption());
    FEditor->selectAll();
    FEditor->show();
    FEditor->setFocus();
}

void TPXOutlookbar::EndEdit(bool Accept)
{
    if (FEditing) {
        FEditing = false;
        FEditor->hide();
        FEditor->setParent(nullptr);
        if (Accept) {
            if (TPXBarItem *icon = EditedIcon())
                icon->SetCaption(FEditor->text());
        }
        if (!isVisible() || !isEnabled())
            throw Exception(QStringLiteral("Cannot focus a disabled or invisible window"));
        setFocus();
    }
    FEditing = false;
}

bool TPXOutlookbar::EditKeyPress(int Key)
{
    if (!FEditing)
        return false;
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        EndEdit(true);
        return true;
    }
    if (Key == Qt::Key_Escape) {
        EndEdit(false);
        return true;
    }
    return false;
}

bool TPXOutlookbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FEditor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        bool handled = false;
        Guarded([&] { handled = EditKeyPress(key); });
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

// --- keyboard ---

void TPXOutlookbar::keyPressEvent(QKeyEvent *event)
{
    Guarded([&] {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            MoveKeyIcon(-1);
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            MoveKeyIcon(1);
            break;
        case Qt::Key_Home:
            MoveKeyIcon(-FKeyIcon);
            break;
        case Qt::Key_End:
            MoveKeyIcon(FSelectedButton >= 0 ? Buttons(FSelectedButton)->Count() : 0);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (FSelectedButton >= 0 && FKeyIcon >= 0 && FKeyIcon < Buttons(FSelectedButton)->Count()) {
                ScrollKeyIconIntoView();
                ClickAt(Buttons(FSelectedButton)->Items(FKeyIcon)->FImageRect);
            }
            break;
        case Qt::Key_PageUp:
            SwitchButtonByKey(-1);
            break;
        case Qt::Key_PageDown:
            SwitchButtonByKey(1);
            break;
        default:
            event->ignore();
            return;
        }
        event->accept();
    });
}

// Page Up / Page Down: a click on the header before or after the open one; the
// keyboard starts again at the new button's first icon.
void TPXOutlookbar::SwitchButtonByKey(int Step)
{
    const int target = FSelectedButton + Step;
    if (target >= 0 && target < ButtonCount())
        ClickAt(Buttons(target)->FButtonRect);
    FKeyIcon = 0;
    update();
    AnnounceKeyIconLater();
}

void TPXOutlookbar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (FKeyIcon < 0)
        FKeyIcon = FSelectedIcon >= 0 ? FSelectedIcon : 0;
    update();
    AnnounceKeyIconLater();
}

void TPXOutlookbar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TPXOutlookbar::MoveKeyIcon(int Step)
{
    if (FSelectedButton < 0 || FSelectedButton >= ButtonCount())
        return;
    const int count = Buttons(FSelectedButton)->Count();
    if (count == 0)
        return;
    FKeyIcon = qBound(0, qMax(FKeyIcon, 0) + Step, count - 1);
    ScrollKeyIconIntoView();
    update();
    NotifyKeyIconFocus(this);
}

// Scrolls the icon area until the hot icon is drawn, one icon at a time as the
// arrows do, so that its rectangles are those a click would hit.
void TPXOutlookbar::ScrollKeyIconIntoView()
{
    TPXBarItems *button = Buttons(FSelectedButton);
    if (FKeyIcon < FTopIcon) {
        FTopIcon = FKeyIcon;
        Repaint();
    }
    if (button->Items(FKeyIcon)->FImageRect.IsEmpty())
        Repaint();
    while (FTopIcon < FKeyIcon && button->Items(FKeyIcon)->FImageRect.IsEmpty()) {
        ++FTopIcon;
        Repaint();
    }
}

// Qt announces the bar itself once its focus handlers have run, and a screen
// reader follows the last announcement: the hot icon is announced after that,
// and after whatever an opened icon's handlers did, such as showing a page.
void TPXOutlookbar::AnnounceKeyIconLater()
{
    if (!QAccessible::isActive() || FKeyIconAnnouncePending)
        return;
    FKeyIconAnnouncePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FKeyIconAnnouncePending = false;
            NotifyKeyIconFocus(this);
        },
        Qt::QueuedConnection);
}

// A key stands for a left click in the middle of what it opens, so that it
// asks OnChanging and raises the events exactly as the click would.
void TPXOutlookbar::ClickAt(const TRect &R)
{
    if (R.IsEmpty())
        return;
    const int X = (R.Left + R.Right) / 2, Y = (R.Top + R.Bottom) / 2;
    MouseDown(Qt::LeftButton, Qt::NoModifier, X, Y);
    MouseUp(Qt::LeftButton, Qt::NoModifier, X, Y);
}

// The focus frame: dotted, around the hot icon's picture and caption in the
// caption colour, or, when the open button has no icons, inside its header's
// bevel in the header's text colour. Drawn over the buffer's copy on the
// screen only, so the buffer stays the bar's own picture.
void TPXOutlookbar::PaintFocus(QPainter &painter)
{
    if (!hasFocus() || FSelectedButton < 0 || FSelectedButton >= ButtonCount())
        return;
    TPXBarItems *button = Buttons(FSelectedButton);
    QRect frame = button->FButtonRect.toQRect().adjusted(2, 2, -2, -2);
    QColor colour = SysColor::BtnText();
    if (FKeyIcon >= 0 && FKeyIcon < button->Count()) {
        const TPXBarItem *icon = button->Items(FKeyIcon);
        if (!icon->FImageRect.IsEmpty()) {
            frame = icon->FImageRect.toQRect().united(icon->FTextRect.toQRect()).adjusted(1, -1, -1, 0);
            colour = FIconFontColor;
        }
    }
    painter.save();
    painter.setPen(QPen(colour, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.restore();
}
