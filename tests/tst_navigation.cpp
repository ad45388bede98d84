// Page navigation through the bar of the real main window: clicks land on the
// rectangles the bar recorded when it painted.
#include "formfixture.h"
#include "testsupport.h"

#include "app/SubdivisionPages.h"
#include "components/OutLook.h"

#include "platform/imagelist.h"
#include "platform/textview.h"

#include <QLabel>
#include <QToolButton>
#include <QPushButton>

using testsupport::Centre;

namespace {

// The rectangle has to come from a finished paint. An empty one means the part is not drawn at the
// moment, and a click at its centre would land somewhere else.
void click(TPXOutlookbar *bar, const TRect &r)
{
    QVERIFY(!r.IsEmpty());
    QTest::mouseClick(bar, Qt::LeftButton, {}, Centre(r));
}

// Opens a button by its header, then scrolls its icons down until `icon` is drawn.
void revealIcon(TPXOutlookbar *bar, int button, int icon)
{
    // repaint() draws at once, without waiting for the event loop, so the rectangles read next
    // match the bar as it is now.
    bar->repaint();
    if (bar->SelectedButton() != button)
        click(bar, bar->Buttons(button)->ButtonRect());
    QCOMPARE(bar->SelectedButton(), button);
    // The loop ends as soon as the icon has a rectangle. The limit of 20 clicks keeps a bar that
    // fails to scroll from looping for ever; the check after the loop then reports it.
    for (int guard = 0; bar->Buttons(button)->Items(icon)->ImageRect().IsEmpty() && guard < 20; ++guard)
        click(bar, bar->ScrollDownRect());
    QVERIFY(!bar->Buttons(button)->Items(icon)->ImageRect().IsEmpty());
}

} // namespace

class tst_navigation : public TFormTest
{
    Q_OBJECT

private slots:
    void startsOnDomainList();
    void iconShowsItsPage_data();
    void iconShowsItsPage();
    void captionClickShowsPageToo();
    void openingOtherButtonKeepsPage();
    void clickingSelectedIconShowsPageAgain();
    void searchTextsKeptAcrossPages();
    void pageBuiltOnFirstShowIsComplete_data();
    void pageBuiltOnFirstShowIsComplete();

private:
};

void tst_navigation::startsOnDomainList()
{
    TPXOutlookbar *bar = form->PXOutlookbar;
    QCOMPARE(bar->ButtonCount(), 2);
    QCOMPARE(bar->Buttons(0)->Caption(), QStringLiteral("General"));
    QCOMPARE(bar->Buttons(1)->Caption(), QStringLiteral("Countries"));
    QCOMPARE(bar->Buttons(0)->Count(), 3);
    QCOMPARE(bar->Buttons(1)->Count(), 15);
    QCOMPARE(bar->SelectedButton(), 0);
    QCOMPARE(bar->SelectedIcon(), 0);
    QCOMPARE(form->ImageList->Count(), 18);
    // Image numbers run on from one button to the next: the three icons under General use 0 to 2
    // and the fifteen under Countries 3 to 17, which together use up the 18 images. A new icon in
    // the middle shifts all that follow.
    for (int b = 0, image = 0; b < 2; ++b)
        for (int i = 0; i < bar->Buttons(b)->Count(); ++i)
            QCOMPARE(bar->Buttons(b)->Items(i)->ImageIndex(), image++);
    QCOMPARE(form->pcMode->currentIndex(), 0);
    QCOMPARE(form->lblDescription->text(), QStringLiteral(" Domains"));
    QVERIFY(!bar->SmoothScrolling());
    QCOMPARE(bar->FrameStyle(), bvLowered);
    QVERIFY(bar->WordWrap());
    QCOMPARE(bar->width(), 100);
}

void tst_navigation::iconShowsItsPage_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Domain list") << 0 << 0 << 0 << "Domains";
    QTest::newRow("WhoIs service") << 0 << 1 << 1 << "Who Is";
    // The TLD page came after the subdivision pages; its icon follows WhoIs.
    QTest::newRow("Top-level domains") << 0 << 2 << 17 << "Top-level domains";
    // Country icons map to pages in table order, shifted by the two fixed pages: icon 0 opens page
    // 2 and icon 14 opens page 16, just below the top-level domain page at 17.
    for (int i = 0; i < SubdivisionListCount; ++i)
        QTest::addRow("Countries icon %d", i) << 1 << i << i + 2 << QString::fromLatin1(SubdivisionPages[i].Caption);
}

void tst_navigation::iconShowsItsPage()
{
    QFETCH(int, button);
    QFETCH(int, icon);
    QFETCH(int, page);
    QFETCH(QString, caption);
    TPXOutlookbar *bar = form->PXOutlookbar;
    revealIcon(bar, button, icon);
    click(bar, bar->Buttons(button)->Items(icon)->ImageRect());

    QCOMPARE(bar->SelectedIcon(), icon);
    QCOMPARE(form->pcMode->currentIndex(), page);
    QCOMPARE(form->lblDescription->text(), QStringLiteral(" ") + caption);
    // Only the Who Is page swaps the search box over to the host field. All other pages use the
    // code and name fields, and the About button stays for both.
    const bool whoIs = page == 1;
    QCOMPARE(form->lblCode->isVisible(), !whoIs);
    QCOMPARE(form->edCode->isVisible(), !whoIs);
    QCOMPARE(form->lblName->isVisible(), !whoIs);
    QCOMPARE(form->edName->isVisible(), !whoIs);
    QCOMPARE(form->lblWhoIs->isVisible(), whoIs);
    QCOMPARE(form->edHost->isVisible(), whoIs);
    QCOMPARE(form->btnWhoIs->isVisible(), whoIs);
    QVERIFY(form->btnAbout->isVisible());
    if (whoIs)
        QVERIFY(form->edHost->hasFocus());
}

void tst_navigation::captionClickShowsPageToo()
{
    TPXOutlookbar *bar = form->PXOutlookbar;
    revealIcon(bar, 1, 0);
    // The caption below an icon has its own rectangle, separate from the picture's, and a click on
    // either has to open the page.
    click(bar, bar->Buttons(1)->Items(0)->TextRect());
    QCOMPARE(form->pcMode->currentWidget(), form->tsUSStates());
}

void tst_navigation::openingOtherButtonKeepsPage()
{
    TPXOutlookbar *bar = form->PXOutlookbar;
    bar->repaint();
    click(bar, bar->Buttons(1)->ButtonRect());
    QCOMPARE(bar->SelectedButton(), 1);
    // Opening another button clears the selected icon but leaves the page alone. Until an icon is
    // clicked, the bar shows no selection while the old page and its description stay up.
    QCOMPARE(bar->SelectedIcon(), -1);
    QCOMPARE(form->pcMode->currentWidget(), form->tsDomain);
    QCOMPARE(form->lblDescription->text(), QStringLiteral(" Domains"));
}

void tst_navigation::clickingSelectedIconShowsPageAgain()
{
    TPXOutlookbar *bar = form->PXOutlookbar;
    revealIcon(bar, 0, 1);
    click(bar, bar->Buttons(0)->Items(1)->ImageRect());
    QVERIFY(form->edHost->hasFocus());
    // Focus is moved away first, because the page is already on show and the returning focus is
    // the visible sign that the second click was handled. Setting the same icon index again raises
    // no OnChange in the bar's own tests, yet a click on it still has to act.
    form->memoWhoIs()->setFocus();
    QVERIFY(!form->edHost->hasFocus());
    click(bar, bar->Buttons(0)->Items(1)->ImageRect());
    QCOMPARE(form->pcMode->currentWidget(), form->tsWhoIs);
    QVERIFY(form->edHost->hasFocus());
}

void tst_navigation::searchTextsKeptAcrossPages()
{
    TPXOutlookbar *bar = form->PXOutlookbar;
    QTest::keyClicks(form->edCode, "AD");
    QCOMPARE(selectedRow(form->lbDomain), QStringLiteral(" 22AD   Andorra"));
    revealIcon(bar, 0, 1);
    click(bar, bar->Buttons(0)->Items(1)->ImageRect());
    QTest::keyClicks(form->edHost, "example.org");

    // Icon 13 under Countries is page 15 by the same shift of two. The code field is shared by the
    // list pages, so AD is still in it here although it was typed for the domain list.
    revealIcon(bar, 1, 13);
    click(bar, bar->Buttons(1)->Items(13)->ImageRect());
    QCOMPARE(form->pcMode->currentWidget(), form->tsSpain());
    QCOMPARE(form->edCode->text(), QStringLiteral("AD"));
    QCOMPARE(form->lbSpain()->ItemIndex(), -1); // switching pages does not search

    revealIcon(bar, 0, 0);
    click(bar, bar->Buttons(0)->Items(0)->ImageRect());
    QCOMPARE(form->edCode->text(), QStringLiteral("AD"));
    QCOMPARE(selectedRow(form->lbDomain), QStringLiteral(" 22AD   Andorra"));
    revealIcon(bar, 0, 1);
    click(bar, bar->Buttons(0)->Items(1)->ImageRect());
    QCOMPARE(form->edHost->text(), QStringLiteral("example.org"));
    QVERIFY(form->btnWhoIs->isEnabled());
}

// The WhoIs page and the subdivision pages build their controls when they
// first show: nothing is there before, and the first switch to the page
// leaves every control on show and placed, with no event loop run between.
void tst_navigation::pageBuiltOnFirstShowIsComplete_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("controls");
    QTest::newRow("WhoIs") << 1 << QStringList{"lblWhoIsServer", "memoWhoIs", "lblWhoIsStatus"};
    QTest::newRow("Russia") << FirstSubdivisionPage + 2 << QStringList{"lbRussiaStates", "lblRussia"};
}

void tst_navigation::pageBuiltOnFirstShowIsComplete()
{
    QFETCH(int, page);
    QFETCH(QStringList, controls);
    QWidget *shown = form->pcMode->widget(page);
    // This has to run before the page is first shown, as the controls exist from then on. The page
    // is reached by its index because it has no children yet to look up by name.
    QVERIFY(shown->findChildren<QWidget *>().isEmpty());

    showPage(*form, page);
    for (const QString &name : controls) {
        auto *control = shown->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(control->isVisible(), qPrintable(name));
        // geometry() is relative to a control's parent, so comparing it with the page's rectangle
        // holds only for controls placed directly on the page. The empty check catches a control
        // that was created but not yet given a size by the layout.
        QVERIFY2(!control->geometry().isEmpty() && shown->rect().contains(control->geometry()), qPrintable(name));
    }
}

QTEST_MAIN(tst_navigation)
#include "tst_navigation.moc"
