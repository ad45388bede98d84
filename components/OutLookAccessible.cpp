/*
 * Presents the painted bar to assistive technology as a tree: the bar holds its button headers,
 * and each header holds its icons. Qt asks the factory for the bar's interface, and that hands out
 * parts through barPart, which keeps one interface per position so that tree walks and events
 * speak of the same one. Parts hold only a guarded pointer to the bar and two indices, and read
 * everything else when asked. The two Notify functions tell listeners of focus and selection, and
 * read the bar's state, so the bar must be updated before they are called.
 */
#include "components/OutLookAccessible.h"

#include "components/OutLook.h"
#include "components/RunText.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <map>
#include <utility>

namespace {

// One button header (Icon -1) or one icon of a button. Not backed by an object
// of its own: it reads the bar each time, so it never holds stale captions.
class TBarPartAccessible : public QAccessibleInterface
{
public:
    TBarPartAccessible(TPXOutlookbar *bar, int button, int icon)
        : FBar(bar), FButton(button), FIcon(icon) {}

    // A part outlives what it describes: the pointer turns null when the bar is destroyed, and the
    // indices may run past the end once buttons or icons are removed. For a header FIcon is -1,
    // which is below any count, so an empty button's header is still valid.
    bool isValid() const override
    {
        if (!FBar || FButton < 0 || FButton >= FBar->ButtonCount())
            return false;
        return FIcon < FBar->Buttons(FButton)->Count();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return FBar ? FBar->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    // Validity is checked before Buttons is called, because that throws on an index out of range.
    int childCount() const override { return FIcon < 0 && isValid() ? FBar->Buttons(FButton)->Count() : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        const TPXBarItems *button = FBar->Buttons(FButton);
        return FIcon < 0 ? button->Caption() : button->Items(FIcon)->Caption();
    }
    void setText(QAccessible::Text, const QString &) override {}

    // Built from the rectangles of the last paint, in bar coordinates, then moved to the screen.
    // An icon covers its image and caption together; a part that was not drawn gives an empty
    // rectangle.
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const TPXBarItems *button = FBar->Buttons(FButton);
        QRect local = button->ButtonRect().toQRect();
        if (FIcon >= 0) {
            const TPXBarItem *icon = button->Items(FIcon);
            local = icon->ImageRect().toQRect().united(icon->TextRect().toQRect());
        }
        return local.isEmpty() ? QRect() : QRect(FBar->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return FIcon < 0 ? QAccessible::PageTab : QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        const bool open = FBar->SelectedButton() == FButton;
        if (FIcon < 0) {
            s.selected = open;
            s.expanded = open;
            s.collapsed = !open;
            s.expandable = true;
        } else {
            // The bar keeps one selected icon and one key icon, both for the open button. Without
            // the test for open, icon 2 of every button would count as selected when SelectedIcon
            // is 2.
            s.selected = open && FBar->SelectedIcon() == FIcon;
            // An icon of the open button can still be undrawn, and then its image rectangle is
            // empty.
            s.invisible = !open || FBar->Buttons(FButton)->Items(FIcon)->ImageRect().IsEmpty();
            s.disabled = !FBar->Buttons(FButton)->Items(FIcon)->Enabled();
            s.focused = open && FBar->hasFocus() && FBar->KeyIcon() == FIcon;
        }
        return s;
    }

    int Button() const { return FButton; }
    int Icon() const { return FIcon; }

private:
    QPointer<TPXOutlookbar> FBar;
    int FButton;
    int FIcon;
};

// The parts are made once per (button, icon) and kept in the accessibility
// cache, which deletes them; the same part always gives the same interface.
QAccessibleInterface *barPart(TPXOutlookbar *bar, int button, int icon)
{
    static std::map<std::pair<QObject *, std::pair<int, int>>, QAccessible::Id> ids;
    const auto key = std::make_pair(static_cast<QObject *>(bar), std::make_pair(button, icon));
    // The cache may have dropped the interface behind a remembered id; the lookup then gives null,
    // and a new part is registered under the same key.
    const auto found = ids.find(key);
    if (found != ids.end())
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(found->second))
            return known;
    auto *part = new TBarPartAccessible(bar, button, icon);
    ids[key] = QAccessible::registerAccessibleInterface(part);
    // The key holds the bar's address, which a later bar may be given again, so the entry must go
    // with the bar or that bar would find ids that are not its own.
    QObject::connect(bar, &QObject::destroyed, [id = ids[key], key] {
        ids.erase(key);
        QAccessible::deleteAccessibleInterface(id);
    });
    return part;
}

QAccessibleInterface *TBarPartAccessible::parent() const
{
    if (!FBar)
        return nullptr;
    // Mirrors the two levels of child: a header belongs to the bar, an icon to the header of its
    // button.
    return FIcon < 0 ? QAccessible::queryAccessibleInterface(FBar) : barPart(FBar, FButton, -1);
}

QAccessibleInterface *TBarPartAccessible::child(int index) const
{
    if (FIcon >= 0 || index < 0 || index >= childCount())
        return nullptr;
    return barPart(FBar, FButton, index);
}

int TBarPartAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *part = dynamic_cast<const TBarPartAccessible *>(child);
    // A header passed in here gives its own Icon, -1, which is also the answer for "not a child".
    return part && FIcon < 0 && part->Button() == FButton ? part->Icon() : -1;
}

// The bar itself: a list of its buttons.
class TOutlookbarAccessible : public QAccessibleWidget
{
public:
    explicit TOutlookbarAccessible(TPXOutlookbar *bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList) {}

    // The cast holds because the constructor takes nothing but a TPXOutlookbar.
    TPXOutlookbar *Bar() const { return static_cast<TPXOutlookbar *>(widget()); }

    int childCount() const override { return Bar()->ButtonCount(); }
    QAccessibleInterface *child(int index) const override
    {
        return index >= 0 && index < childCount() ? barPart(Bar(), index, -1) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *part = dynamic_cast<const TBarPartAccessible *>(child);
        return part && part->Icon() < 0 ? part->Button() : -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        const int button = Bar()->SelectedButton();
        if (!Bar()->hasFocus() || button < 0 || button >= childCount())
            return nullptr;
        const int icon = Bar()->KeyIcon();
        // The key icon may lie outside the button's icons: SwitchTo sets it to 0 even for an empty
        // button, and focus then falls to the header. NotifyKeyIconFocus chooses the same way, and
        // the two must agree.
        return icon >= 0 && icon < Bar()->Buttons(button)->Count() ? barPart(Bar(), button, icon)
                                                                    : barPart(Bar(), button, -1);
    }
};

} // namespace

QAccessibleInterface *OutLookAccessibleFactory(const QString &classname, QObject *object)
{
    // Qt tries the class names from the object's own class up through its bases, so a class
    // derived from the bar arrives here under this name too. Null leaves the object to other
    // factories.
    if (classname == QLatin1String("TPXOutlookbar"))
        if (auto *bar = qobject_cast<TPXOutlookbar *>(object))
            return new TOutlookbarAccessible(bar);
    if (classname == QLatin1String("TRunningText"))
        if (auto *strip = qobject_cast<TRunningText *>(object))
            return new QAccessibleWidget(strip, QAccessible::Link);
    return nullptr;
}

void NotifyKeyIconFocus(TPXOutlookbar *bar)
{
    const int button = bar->SelectedButton();
    // With no assistive client active this returns before barPart, so no parts are made for
    // nobody.
    if (!QAccessible::isActive() || !bar->hasFocus() || button < 0 || button >= bar->ButtonCount())
        return;
    const int icon = bar->KeyIcon();
    const bool onIcon = icon >= 0 && icon < bar->Buttons(button)->Count();
    QAccessibleEvent event(barPart(bar, button, onIcon ? icon : -1), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void NotifySelected(TPXOutlookbar *bar, int Icon)
{
    const int button = bar->SelectedButton();
    // An Icon of -1 passes the count check even when the button is empty, and so announces the
    // header.
    if (!QAccessible::isActive() || button < 0 || button >= bar->ButtonCount()
        || Icon >= bar->Buttons(button)->Count())
        return;
    // Any negative Icon becomes -1, the key of the header: -3 would otherwise register a part of
    // its own.
    QAccessibleEvent event(barPart(bar, button, qMax(Icon, -1)), QAccessible::Selection);
    QAccessible::updateAccessibility(&event);
}

void InstallOutLookAccessible()
{
    // The static's initialiser runs on the first call alone, so calling this again does not
    // install the factory twice; the comma expression only supplies a value to store.
    static const bool installed = (QAccessible::installFactory(OutLookAccessibleFactory), true);
    Q_UNUSED(installed);
}
