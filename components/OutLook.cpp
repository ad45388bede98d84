// The bar's model: its buttons and their icons, which button is open and which
// icon selected, and the bar's start once it is first shown.
#include "components/OutLook.h"

#include "components/OutLookAccessible.h"

#include "platform/guarded.h"
#include "platform/syscolors.h"

#include <QApplication>
#include <QLineEdit>

// --- TPXBarItem ---

TPXBarItem::TPXBarItem(TCollection *Collection)
    : TCollectionItem(Collection)
{
}

void TPXBarItem::Changed()
{
    // An item finds its bar through the collection that holds it, so one in another kind of
    // collection, or in a TPXBarItems with no bar, changes without telling anybody.
    auto *items = dynamic_cast<TPXBarItems *>(Collection());
    if (items && items->Bar())
        items->Bar()->Changed();
}

void TPXBarItem::SetCaption(const QString &Value)
{
    FCaption = Value;
    Changed();
}

void TPXBarItem::SetDisabledIndex(int Value)
{
    // An unchanged index returns before Changed and spares a repaint; the caption and enabled
    // setters notify even when the value is the same.
    if (Value == FDisabledIndex)
        return;
    FDisabledIndex = Value;
    Changed();
}

void TPXBarItem::SetEnabled(bool Value)
{
    FEnabled = Value;
    Changed();
}

void TPXBarItem::SetImageIndex(int Value)
{
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    Changed();
}

void TPXBarItem::SetSelectedIndex(int Value)
{
    if (Value == FSelectedIndex)
        return;
    FSelectedIndex = Value;
    Changed();
}

void TPXBarItem::Assign(const TPersistent *Source)
{
    auto *source = dynamic_cast<const TPXBarItem *>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    // Copied through the setters, so the bar hears of the changes; the painted rectangles are not
    // copied, since they tell where the source was drawn.
    SetImageIndex(source->ImageIndex());
    SetSelectedIndex(source->SelectedIndex());
    SetDisabledIndex(source->DisabledIndex());
    SetCaption(source->Caption());
    SetEnabled(source->Enabled());
}

// --- TPXBarItems ---

TPXBarItems::TPXBarItems()
    : TCollection([](TCollection *owner) { return new TPXBarItem(owner); })
{
}

TPXBarItem *TPXBarItems::Add()
{
    return static_cast<TPXBarItem *>(TCollection::Add());
}

TPXBarItem *TPXBarItems::Items(int Index) const
{
    return static_cast<TPXBarItem *>(TCollection::Items(Index));
}

void TPXBarItems::SetCaption(const QString &Value)
{
    FCaption = Value;
    if (FBar)
        FBar->Changed();
}

void TPXBarItems::Assign(const TPersistent *Source)
{
    auto *source = dynamic_cast<const TPXBarItems *>(Source);
    if (!source) {
        TCollection::Assign(Source);
        return;
    }
    // If both were the same object, Clear below would empty the source before its icons were read.
    // FBar is not copied either: the new icons report to this object's own bar.
    if (source == this)
        return;
    Clear();
    SetCaption(source->Caption());
    for (int i = 0; i < source->Count(); ++i)
        Add()->Assign(source->Items(i));
}

// --- TPXOutlookbar: model ---

TPXOutlookbar::TPXOutlookbar(QWidget *parent)
    : QWidget(parent),
      FButtonFont(QApplication::font()),
      FButtonFontColor(SysColor::WindowText()),
      FColor(SysColor::BtnShadow()),
      FIconFont(QApplication::font()),
      FIconFontColor(SysColor::WindowText())
{
    // The bar paints every pixel itself, from its buffer: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    resize(100, 300);
}

TPXOutlookbar::~TPXOutlookbar()
{
    delete FEditor;
    ClearButtons();
}

TPXBarItems *TPXOutlookbar::AddButton()
{
    auto button = std::make_unique<TPXBarItems>();
    button->FBar = this;
    TPXBarItems *added = button.get();
    FButtons.push_back(std::move(button));
    // The first button opens by setting the field directly, so there is no animation, selection
    // notice or OnChange; later buttons leave the selection alone.
    if (FSelectedButton == -1) {
        FSelectedButton = 0;
        Changed();
    }
    return added;
}

TPXBarItems *TPXOutlookbar::Buttons(int Index) const
{
    if (Index < 0 || Index >= ButtonCount())
        throw EListError(Index);
    return FButtons[size_t(Index)].get();
}

void TPXOutlookbar::ClearButtons()
{
    for (auto &button : FButtons)
        button.reset();
    FButtons.clear();
    // Back to no selection, without a repaint or OnChange; the -1 in FSelectedButton lets the next
    // AddButton open its button as the first.
    FSelectedIcon = -1;
    FSelectedButton = -1;
}

void TPXOutlookbar::Changed()
{
    if (Loading())
        return;
    // When this goes through SwitchTo, Changed is called again, but the selection is 0 by then, so
    // the nested call goes on to Invalidate.
    if (ButtonCount() > 0 && FSelectedButton == -1)
        SetSelectedButton(0);
    Invalidate();
}

void TPXOutlookbar::SetSelectedButton(int Value)
{
    if (Value < 0 || Value >= ButtonCount() || Value == FSelectedButton)
        return;
    if (FSmoothScrolling)
        AnimateSwitch(Value);
    else
        SwitchTo(Value);
}

// The keyboard starts again at the new button's first icon.
void TPXOutlookbar::SwitchTo(int Value)
{
    // State first, notices after: NotifySelected reads the open button from the bar, so it must
    // already be the new one, and its -1 stands for the button's header. OnChange comes last, when
    // handlers find the switch complete.
    FSelectedButton = Value;
    FSelectedIcon = -1;
    FTopIcon = 0;
    FKeyIcon = 0;
    NotifySelected(this, -1);
    AnnounceKeyIconLater();
    Changed();
    if (OnChange)
        OnChange(this);
}

void TPXOutlookbar::SetSelectedIcon(int Value)
{
    // -1 clears the selection and skips these checks, so repeating it still repaints and fires
    // OnChange. With three icons, 0 to 2 pass, 3 is ignored, and so is the icon already selected.
    if (Value != -1) {
        if (FSelectedButton < 0 || Value == FSelectedIcon || Value < 0
            || Value >= Buttons(FSelectedButton)->Count())
            return;
    }
    FSelectedIcon = Value;
    // The keyboard goes where the selection went.
    if (Value >= 0) {
        FKeyIcon = Value;
        NotifySelected(this, Value);
        AnnounceKeyIconLater();
    }
    Invalidate();
    if (OnChange)
        OnChange(this);
}

void TPXOutlookbar::CreateWnd()
{
    if (ButtonCount() > 0 && FSelectedButton == -1)
        SetSelectedButton(0);
}

void TPXOutlookbar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event comes each time the bar is shown again; the flag, which HandleAllocated
    // reports, is set first, so CreateWnd runs once and already finds it true.
    if (!FWindowCreated) {
        FWindowCreated = true;
        Guarded([this] { CreateWnd(); });
    }
}
