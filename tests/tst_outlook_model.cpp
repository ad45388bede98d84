/*
 * Checks how an outlook bar, its buttons and their icons select, notify and copy. A counting
 * subclass sits between the icons and the bar: it counts each change report and then lets the bar
 * handle it as usual. Tests first build buttons and icons, then set the counter to zero, because
 * adding the first button already reports a change, and only then make the write they measure.
 * OnChange is counted apart from these reports, since the two follow different rules. Some tests
 * show the bar to reach painting or the selection made on showing; the others use it without a
 * window.
 */
#include "testsupport.h"

#include "components/OutLook.h"
#include "platform/fonts.h"
#include "platform/syscolors.h"

#include <QtTest>

using testsupport::ExceptionMessage;

namespace {

// Counts the notifications the bar gets, then lets the bar handle them.
class TCountingBar : public TPXOutlookbar
{
public:
    int changes = 0;
    void Changed() override
    {
        ++changes;
        // The call to the base has to stay. Changed is also where a bar without a selection picks
        // its first button, so a subclass that only counted would alter the behaviour under test.
        TPXOutlookbar::Changed();
    }
};

// Stands for an object that is neither an icon nor a collection of icons. Its ClassName is the
// name that has to turn up in the conversion error.
class TOtherThing : public TPersistent
{
public:
    QString ClassName() const override { return QStringLiteral("TOtherThing"); }
};

} // namespace

class tst_outlook_model : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the first test, so the fonts are registered before a bar is
    // created.
    void initTestCase() { RegisterFontSubstitutes(); }
    void newBarHasInitialValues();
    void newIconHasInitialValuesAndAddingNotifiesNothing();
    void iconWritesNotifyAsTheirRuleSays_data();
    void iconWritesNotifyAsTheirRuleSays();
    void buttonCaptionAlwaysNotifies();
    void addButtonSelectsTheFirstWithoutOnChange();
    void clearButtonsResetsSelectionWithoutPainting();
    void selectButtonIgnoresOutOfRangeAndCurrent_data();
    void selectButtonIgnoresOutOfRangeAndCurrent();
    void selectButtonAtOnceResetsIconAndRaisesOnChangeOnce();
    void selectIconRules_data();
    void selectIconRules();
    void changedDoesNothingWhileLoading();
    void showingSelectsTheFirstButton();
    void indexErrorsCarryTheIndex();
    void assignCopiesIconsAndButtons();
    void assignFromAPlainCollectionKeepsTheCaption();
    void assignFromAnotherKindRaises_data();
    void assignFromAnotherKindRaises();
};

void tst_outlook_model::newBarHasInitialValues()
{
    TPXOutlookbar bar;
    QCOMPARE(bar.width(), 100);
    QCOMPARE(bar.height(), 300);
    QCOMPARE(bar.ButtonCount(), 0);
    // -1 means that nothing is selected, for buttons and icons alike, while the top icon starts at
    // 0 because it is a scroll position.
    QCOMPARE(bar.SelectedButton(), -1);
    QCOMPARE(bar.SelectedIcon(), -1);
    QCOMPARE(bar.AllowEditing(), false);
    QVERIFY(bar.Background().isNull());
    QCOMPARE(bar.FrameStyle(), bvNone);
    QCOMPARE(bar.Images(), nullptr);
    QCOMPARE(bar.ScrollDelay(), 5);
    QCOMPARE(bar.SmoothScrolling(), true);
    QCOMPARE(bar.Spacing(), 10);
    QCOMPARE(bar.TopSpacing(), 4);
    QCOMPARE(bar.WordWrap(), false);
    QCOMPARE(bar.Color(), SysColor::BtnShadow());
    QCOMPARE(bar.TopIcon(), 0);
    QCOMPARE(bar.IconAreaRect(), TRect());
}

void tst_outlook_model::newIconHasInitialValuesAndAddingNotifiesNothing()
{
    TCountingBar bar;
    TPXBarItems *button = bar.AddButton();
    QCOMPARE(button->Caption(), QString());
    QCOMPARE(button->Count(), 0);
    QCOMPARE(button->ButtonRect(), TRect());
    // Adding the first button has already reported a change, so the counter is cleared here to
    // leave only what Add itself does.
    bar.changes = 0;
    TPXBarItem *icon = button->Add();
    QCOMPARE(bar.changes, 0);
    QCOMPARE(icon->Caption(), QString());
    QCOMPARE(icon->ImageIndex(), -1);
    QCOMPARE(icon->SelectedIndex(), -1);
    QCOMPARE(icon->DisabledIndex(), -1);
    QCOMPARE(icon->Enabled(), true);
    QCOMPARE(icon->ImageRect(), TRect());
    QCOMPARE(icon->TextRect(), TRect());
    QCOMPARE(button->Count(), 1);
    QCOMPARE(button->Items(0), icon);
}

using TIconWrite = std::function<void(TPXBarItem *)>;
// QtTest keeps table values in a QVariant, which needs the type declared. The declaration has to
// stand outside any function and before the first use of the column.
Q_DECLARE_METATYPE(TIconWrite)

void tst_outlook_model::iconWritesNotifyAsTheirRuleSays_data()
{
    QTest::addColumn<TIconWrite>("write");
    QTest::addColumn<int>("changes");
    // Caption and Enabled report each write, even one that changes nothing. The new icon has an
    // empty caption and is enabled, so these are the values that count as the same.
    QTest::newRow("Caption same value") << TIconWrite([](TPXBarItem *i) { i->SetCaption(QString()); }) << 1;
    QTest::newRow("Caption new value") << TIconWrite([](TPXBarItem *i) { i->SetCaption("x"); }) << 1;
    QTest::newRow("Enabled same value") << TIconWrite([](TPXBarItem *i) { i->SetEnabled(true); }) << 1;
    QTest::newRow("Enabled new value") << TIconWrite([](TPXBarItem *i) { i->SetEnabled(false); }) << 1;
    // The three image indexes compare first and report only a real change. They start at -1, so
    // writing -1 gives 0 reports and writing 3 gives 1.
    QTest::newRow("ImageIndex same value") << TIconWrite([](TPXBarItem *i) { i->SetImageIndex(-1); }) << 0;
    QTest::newRow("ImageIndex new value") << TIconWrite([](TPXBarItem *i) { i->SetImageIndex(3); }) << 1;
    QTest::newRow("SelectedIndex same value") << TIconWrite([](TPXBarItem *i) { i->SetSelectedIndex(-1); }) << 0;
    QTest::newRow("SelectedIndex new value") << TIconWrite([](TPXBarItem *i) { i->SetSelectedIndex(2); }) << 1;
    QTest::newRow("DisabledIndex same value") << TIconWrite([](TPXBarItem *i) { i->SetDisabledIndex(-1); }) << 0;
    QTest::newRow("DisabledIndex new value") << TIconWrite([](TPXBarItem *i) { i->SetDisabledIndex(4); }) << 1;
}

void tst_outlook_model::iconWritesNotifyAsTheirRuleSays()
{
    QFETCH(TIconWrite, write);
    QFETCH(int, changes);
    TCountingBar bar;
    TPXBarItem *icon = bar.AddButton()->Add();
    bar.changes = 0;
    write(icon);
    QCOMPARE(bar.changes, changes);
}

void tst_outlook_model::buttonCaptionAlwaysNotifies()
{
    TCountingBar bar;
    TPXBarItems *button = bar.AddButton();
    bar.changes = 0;
    // The caption is already empty, so this write changes nothing and still has to count, which
    // makes two reports with the next one.
    button->SetCaption(QString());
    button->SetCaption(QStringLiteral("General"));
    QCOMPARE(bar.changes, 2);
    QCOMPARE(button->Caption(), QStringLiteral("General"));
}

void tst_outlook_model::addButtonSelectsTheFirstWithoutOnChange()
{
    TCountingBar bar;
    int onChange = 0;
    bar.OnChange = [&](QObject *sender) {
        QCOMPARE(sender, &bar);
        ++onChange;
    };
    TPXBarItems *first = bar.AddButton();
    QCOMPARE(first->Bar(), &bar);
    QCOMPARE(bar.SelectedButton(), 0);
    // The first button brings one report and becomes the selection. The second brings none and
    // leaves the selection at 0. OnChange stays silent throughout, so code that waits for it will
    // not hear of this first selection.
    QCOMPARE(bar.changes, 1);
    bar.AddButton();
    QCOMPARE(bar.SelectedButton(), 0);
    QCOMPARE(bar.changes, 1);
    QCOMPARE(bar.ButtonCount(), 2);
    QCOMPARE(onChange, 0);
}

void tst_outlook_model::clearButtonsResetsSelectionWithoutPainting()
{
    TCountingBar bar;
    bar.SetSmoothScrolling(false);
    bar.AddButton()->Add();
    bar.AddButton()->Add();
    // The button goes first: switching buttons resets the icon to -1 and would undo an icon chosen
    // earlier.
    bar.SetSelectedButton(1);
    bar.SetSelectedIcon(0);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Paints that are still waiting have to be finished before the count is read, or they would be
    // taken for paints caused by the clearing.
    QCoreApplication::processEvents();
    const int paints = bar.PaintCount();
    bar.changes = 0;
    bar.ClearButtons();
    QCOMPARE(bar.ButtonCount(), 0);
    QCOMPARE(bar.SelectedButton(), -1);
    QCOMPARE(bar.SelectedIcon(), -1);
    QCOMPARE(bar.changes, 0);
    // No events run between the clearing and this check, so it rules out a paint made at once
    // inside ClearButtons, not one queued for later.
    QCOMPARE(bar.PaintCount(), paints);
    bar.AddButton();
    // The cleared bar counts as new: its next button is the first again and gets selected.
    QCOMPARE(bar.SelectedButton(), 0);
}

void tst_outlook_model::selectButtonIgnoresOutOfRangeAndCurrent_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("minus one") << -1;
    // With two buttons the valid values are 0 and 1, so 2 is the nearest one past the end.
    QTest::newRow("button count") << 2;
    QTest::newRow("already selected") << 0;
}

void tst_outlook_model::selectButtonIgnoresOutOfRangeAndCurrent()
{
    QFETCH(int, value);
    for (bool smooth : {false, true}) {
        TCountingBar bar;
        bar.SetSmoothScrolling(smooth);
        bar.AddButton()->Add();
        bar.AddButton();
        // An icon is selected so that a wrong switch can be seen: a real change of button would
        // reset it to -1, while an ignored one has to leave it at 0.
        bar.SetSelectedIcon(0);
        int onChange = 0;
        bar.OnChange = [&](QObject *) { ++onChange; };
        bar.changes = 0;
        bar.SetSelectedButton(value);
        QCOMPARE(bar.SelectedButton(), 0);
        QCOMPARE(bar.SelectedIcon(), 0);
        QCOMPARE(bar.changes, 0);
        QCOMPARE(onChange, 0);
    }
}

void tst_outlook_model::selectButtonAtOnceResetsIconAndRaisesOnChangeOnce()
{
    for (bool smooth : {false, true}) {
        TCountingBar bar;  // never shown: a smooth switch also happens at once
        bar.SetSmoothScrolling(smooth);
        bar.AddButton()->Add();
        bar.AddButton()->Add();
        bar.SetSelectedIcon(0);
        int onChange = 0;
        // -2 is a value the selection does not take, so seeing 1 afterwards proves that the
        // handler ran and that the new selection was already in place when it did.
        int selectedSeen = -2;
        bar.OnChange = [&](QObject *) {
            ++onChange;
            selectedSeen = bar.SelectedButton();
        };
        bar.changes = 0;
        bar.SetSelectedButton(1);
        QCOMPARE(bar.SelectedButton(), 1);
        QCOMPARE(bar.SelectedIcon(), -1);
        QCOMPARE(bar.TopIcon(), 0);
        QCOMPARE(onChange, 1);
        QCOMPARE(selectedSeen, 1);
        QCOMPARE(bar.changes, 1);
        // No slide may be left pending, even with smooth scrolling on: with no window to animate,
        // the switch has to be complete when the setter returns.
        QCOMPARE(bar.SlideSteps(), 0);
    }
}

void tst_outlook_model::selectIconRules_data()
{
    QTest::addColumn<bool>("withButton");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("onChange");
    // There are three icons, so -1 to 2 is accepted. From no icon to icon 1 the selection moves
    // and OnChange comes once; 3 and -2 are ignored without it.
    QTest::newRow("select icon 1") << true << -1 << 1 << 1 << 1;
    QTest::newRow("same icon again") << true << 1 << 1 << 1 << 0;
    QTest::newRow("icon count") << true << -1 << 3 << -1 << 0;
    QTest::newRow("minus two") << true << 1 << -2 << 1 << 0;
    QTest::newRow("minus one clears") << true << 1 << -1 << -1 << 1;
    // Clearing raises OnChange even when nothing was selected, unlike choosing the same icon
    // again, which is silent. The last row shows the same for a bar without buttons.
    QTest::newRow("minus one when already none") << true << -1 << -1 << -1 << 1;
    QTest::newRow("no button, icon 0") << false << -1 << 0 << -1 << 0;
    QTest::newRow("no button, minus one") << false << -1 << -1 << -1 << 1;
}

void tst_outlook_model::selectIconRules()
{
    QFETCH(bool, withButton);
    QFETCH(int, before);
    QFETCH(int, value);
    QFETCH(int, after);
    QFETCH(int, onChange);
    TPXOutlookbar bar;
    if (withButton) {
        TPXBarItems *button = bar.AddButton();
        for (int i = 0; i < 3; ++i)
            button->Add();
    }
    // The starting value is set before the handler is attached, so the events it raises are not
    // counted.
    bar.SetSelectedIcon(before);
    int raised = 0;
    bar.OnChange = [&](QObject *) { ++raised; };
    bar.SetSelectedIcon(value);
    QCOMPARE(bar.SelectedIcon(), after);
    QCOMPARE(raised, onChange);
}

void tst_outlook_model::changedDoesNothingWhileLoading()
{
    TPXOutlookbar bar;
    bar.SetSmoothScrolling(false);
    int onChange = 0;
    bar.OnChange = [&](QObject *) { ++onChange; };
    bar.SetLoading(true);
    // The text is in the stored form's notation: a caption in quotes, then the button's icons
    // between angle brackets. This one gives a button A with one icon that has no properties set.
    TReader reader(QStringLiteral("( 'A' < item end > )"));
    bar.ReadList(reader);
    bar.Buttons(0)->Items(0)->SetCaption(QStringLiteral("x"));
    QCOMPARE(bar.SelectedButton(), -1);
    QCOMPARE(onChange, 0);
    bar.SetLoading(false);
    // The same kind of write as during loading, but now it takes effect: the bar selects its first
    // button and raises OnChange once. While loading, the first write left the selection at -1.
    bar.Buttons(0)->Items(0)->SetCaption(QStringLiteral("y"));
    QCOMPARE(bar.SelectedButton(), 0);
    QCOMPARE(onChange, 1);
}

void tst_outlook_model::showingSelectsTheFirstButton()
{
    TPXOutlookbar bar;
    bar.SetLoading(true);
    bar.AddButton()->Add();
    // The bar is emptied before the list is read, so the two buttons counted below can only come
    // from the stored text.
    bar.ClearButtons();
    // A bar read from a stored form has buttons and no selection until its window exists.
    TReader reader(QStringLiteral("( 'A' < item end > 'B' < > )"));
    bar.ReadList(reader);
    bar.SetLoading(false);
    QCOMPARE(bar.ButtonCount(), 2);
    QCOMPARE(bar.SelectedButton(), -1);
    int onChange = 0;
    bar.OnChange = [&](QObject *) { ++onChange; };
    // Showing the bar makes the selection that loading left open. The handler is attached before
    // this, so the single OnChange it counts belongs to the showing.
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.SelectedButton(), 0);
    QCOMPARE(bar.SelectedIcon(), -1);
    QCOMPARE(onChange, 1);
}

void tst_outlook_model::indexErrorsCarryTheIndex()
{
    TPXOutlookbar bar;
    TPXBarItems *button = bar.AddButton();
    button->Add();
    // The bar has one button, so index 1 is just past the end. The error text carries the index
    // asked for, also when it is negative, and the failed access must not create or remove
    // anything.
    QCOMPARE(ExceptionMessage<EListError>([&] { bar.Buttons(1); }), QStringLiteral("List index out of bounds (1)"));
    QCOMPARE(ExceptionMessage<EListError>([&] { button->Items(-1); }),
             QStringLiteral("List index out of bounds (-1)"));
    QCOMPARE(bar.ButtonCount(), 1);
    QCOMPARE(button->Count(), 1);
}

void tst_outlook_model::assignCopiesIconsAndButtons()
{
    TPXOutlookbar source;
    TPXBarItems *from = source.AddButton();
    from->SetCaption(QStringLiteral("Countries"));
    TPXBarItem *a = from->Add();
    // Each value differs from that of a new icon, so a property that Assign forgot would show up
    // as a default in the copy.
    a->SetCaption(QStringLiteral("Canada"));
    a->SetImageIndex(3);
    a->SetSelectedIndex(4);
    a->SetDisabledIndex(5);
    a->SetEnabled(false);
    from->Add()->SetCaption(QStringLiteral("Russia"));

    TCountingBar target;
    TPXBarItems *to = target.AddButton();
    // The target starts with more icons than the source, three against two, which shows that
    // Assign replaces the old icons and does not add to them or overwrite only the first ones.
    to->Add();
    to->Add();
    to->Add();
    target.changes = 0;
    // For the first icon, 3, 4 and 5 all differ from -1 and give three reports, plus two for
    // Caption and Enabled. The second keeps -1 in all three and gives two. Removing the three old
    // icons must add none, so the total is 8.
    to->Assign(from);
    QCOMPARE(to->Caption(), QStringLiteral("Countries"));
    QCOMPARE(to->Count(), 2);
    QCOMPARE(to->Items(0)->Caption(), QStringLiteral("Canada"));
    QCOMPARE(to->Items(0)->ImageIndex(), 3);
    QCOMPARE(to->Items(0)->SelectedIndex(), 4);
    QCOMPARE(to->Items(0)->DisabledIndex(), 5);
    QCOMPARE(to->Items(0)->Enabled(), false);
    QCOMPARE(to->Items(1)->Caption(), QStringLiteral("Russia"));
    QCOMPARE(to->Items(1)->ImageIndex(), -1);
    // Caption of the button, then per icon: ImageIndex, SelectedIndex, DisabledIndex
    // when they differ, Caption and Enabled always.
    QCOMPARE(target.changes, 1 + 5 + 2);
}

void tst_outlook_model::assignFromAPlainCollectionKeepsTheCaption()
{
    // The collection makes its items through this function, and that is what allows the cast on
    // the next line. It holds icons like a button does but has no caption of its own.
    TCollection plain([](TCollection *owner) { return new TPXBarItem(owner); });
    static_cast<TPXBarItem *>(plain.Add())->SetCaption(QStringLiteral("Spain"));
    TPXOutlookbar bar;
    TPXBarItems *button = bar.AddButton();
    button->SetCaption(QStringLiteral("Countries"));
    button->Add();
    button->Add();
    button->Assign(&plain);
    // With no caption in the source, the button keeps its own, while its two old icons are still
    // replaced by the single one from the collection.
    QCOMPARE(button->Caption(), QStringLiteral("Countries"));
    QCOMPARE(button->Count(), 1);
    QCOMPARE(button->Items(0)->Caption(), QStringLiteral("Spain"));
}

void tst_outlook_model::assignFromAnotherKindRaises_data()
{
    QTest::addColumn<bool>("toButton");
    QTest::addColumn<QString>("message");
    // The message names the source by its ClassName and then the target. Icon and button differ
    // only in the last word, TPXBarItem against TPXBarItems.
    QTest::newRow("icon from other") << false << QStringLiteral("Cannot assign a TOtherThing to a TPXBarItem");
    QTest::newRow("button from other") << true << QStringLiteral("Cannot assign a TOtherThing to a TPXBarItems");
}

void tst_outlook_model::assignFromAnotherKindRaises()
{
    QFETCH(bool, toButton);
    QFETCH(QString, message);
    TPXOutlookbar bar;
    TPXBarItems *button = bar.AddButton();
    button->SetCaption(QStringLiteral("General"));
    TPXBarItem *icon = button->Add();
    icon->SetCaption(QStringLiteral("Domain list"));
    TOtherThing other;
    QCOMPARE(ExceptionMessage<EConvertError>([&] {
                 if (toButton)
                     button->Assign(&other);
                 else
                     icon->Assign(&other);
             }),
             message);
    // The kind is rejected before anything is touched: had the button dropped its icons first, the
    // count would be 0 here and `icon` would point to a destroyed object.
    QCOMPARE(button->Caption(), QStringLiteral("General"));
    QCOMPARE(button->Count(), 1);
    QCOMPARE(icon->Caption(), QStringLiteral("Domain list"));
}

QTEST_MAIN(tst_outlook_model)
#include "tst_outlook_model.moc"
