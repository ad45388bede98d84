// The line of today in the window: under the domain list and each subdivision
// list, after a search that finds no row (and Enter then asking WHOIS), and
// the page of today's top-level domains; with a small tree of iso-codes files
// and without any.
#include "formfixture.h"
#include "todayfixture.h"

#include "app/SubdivisionPages.h"
#include "app/TldPage.h"
#include "app/WhoIsPage.h"
#include "app/TodayLine.h"
#include "data/tldsnapshot.h"
#include "data/today.h"
#include "platform/bitmaps.h"
#include "platform/messagebox.h"
#include "platform/textview.h"

#include <QClipboard>
#include <QLabel>
#include <QToolButton>

namespace {

// A query that asks no server: its reply names what it was asked.
TWhoIsJob echoJob()
{
    // Ignores the cancel token, the deadline and both callbacks, and answers at once with a single
    // hop. For "rs" the reply is "asked: rs" and a line break, which lets a test see in the WHOIS
    // memo that the right name was sent.
    return [](const TQueryText &query, TCancelToken &, std::chrono::steady_clock::time_point, const TWhoIsAsking &,
              const TWhoIsHopDone &) {
        TWhoIsHop hop;
        hop.Protocol = QStringLiteral("WHOIS");
        hop.Server = QStringLiteral("whois.test");
        hop.Reply = "asked: " + query.Typed().toUtf8() + '\n';
        return QList<TWhoIsHop>{hop};
    };
}

// Matches the whole item, leading spaces included, and gives -1 when it is absent.
// SetItemIndex(-1) clears the selection, so a mistyped item shows up as an empty line and not as
// an error of its own.
int rowOf(TListBox *list, const QString &item)
{
    return int(list->Items().indexOf(item));
}

// Returns the first item that begins with the text, or -1 if none does.
int rowStartingWith(TListBox *list, const QString &start)
{
    for (int i = 0; i < list->Count(); ++i)
        if (list->Items().at(i).startsWith(start))
            return i;
    return -1;
}

// The position that showPage() takes for this page; it must follow if pages are added before it.
constexpr int TldPageIndex = 17;

} // namespace

// Drives the real main form with simulated keys and selections and reads the results from its
// widgets. init() and cleanup() run around each test function and each data row, so every run
// begins with a fresh form and no selection left from the one before. What happens after an event,
// such as layout, scrolling or a WHOIS reply, is waited for with the QTRY macros; the line of
// today is expected as soon as the selection or the text changes.
class tst_todaywindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstPaintReadsNothing();
    void lineUnderEachListFollowsTheSelection_data();
    void lineUnderEachListFollowsTheSelection();
    void longLineIsElidedToFit();
    void searchMissShowsTodayAndEnterAsksWhoIs_data();
    void searchMissShowsTodayAndEnterAsksWhoIs();
    void searchHitAfterMissShowsTheRow();
    void tldPageIsBuiltOnFirstShow();
    void tldPageRows_data();
    void tldPageRows();
    void tldPageDrawsTheFlag();
    void tldPageSearchesCopiesAndAsks();
    void withoutIsoCodes();

private:
    // Owned here and rebuilt for each run. withoutIsoCodes() also replaces it halfway, once the
    // data root has changed.
    std::unique_ptr<TfrmMain> form;
};

void tst_todaywindow::init()
{
    // The fixture has to be in place before the form exists, so that whatever the form looks up
    // comes from the small tree.
    useTodayFixture();
    form = shownForm();
    // Replaces the query before a test can press Enter, which keeps the tests off the network.
    form->WhoIsPage->WhoIsJob = echoJob();
}

void tst_todaywindow::cleanup()
{
    form.reset();
}

void tst_todaywindow::firstPaintReadsNothing()
{
    // Showing the window must not load the iso-codes files; they are read only when a line is
    // needed. Nothing in this test may ask Today before this check.
    QVERIFY(!TIsoCodes::Instance().AnythingRead());
    QVERIFY(form->lblDomainToday->isVisible());
    QCOMPARE(form->lblDomainToday->FullText(), QString());
}

void tst_todaywindow::lineUnderEachListFollowsTheSelection_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("line");
    // The row is the list's item with its padding, since rowOf() compares whole items.
    QTest::newRow("domain list") << 0 << QStringLiteral("198YU   Yugoslavia")
        << QStringLiteral("YU — no domain any more: removed from the root zone in 2010; see RS Serbia, ME Montenegro");
    QTest::newRow("subdivision list") << 14 << QStringLiteral("        Picardie")
                                      << QStringLiteral("Picardie — merged into Hauts-de-France (FR-HDF) in 2016");
    QTest::newRow("subdivision list with a credit") << 4 << QStringLiteral("        Perm region")
        << QStringLiteral("Perm region — merged into Permskij kraj (RU-PER) with the Komi-Permyak Autonomous Okrug in 2005");
}

void tst_todaywindow::lineUnderEachListFollowsTheSelection()
{
    QFETCH(int, page);
    QFETCH(QString, row);
    QFETCH(QString, line);
    showPage(*form, page);
    TListBox *list = listOnShow(*form);
    QVERIFY(list);
    // The domain page has a label of its own. The others are numbered by list, so the page number
    // is reduced by that of the first subdivision page.
    TTodayLine *today = page == 0 ? form->lblDomainToday : form->SubdivisionToday(page - FirstSubdivisionPage);
    QCOMPARE(today->FullText(), QString());

    const int index = rowOf(list, row);
    QVERIFY2(index >= 0, qPrintable(row));
    list->SetItemIndex(index);
    QCOMPARE(today->FullText(), line);
    QCOMPARE(today->accessibleName(), line);
    // The tooltip holds the full line first and the sources below it.
    QVERIFY(today->toolTip().startsWith(line + QLatin1Char('\n')));
    QVERIFY(today->toolTip().contains(QStringLiteral("iso-codes 0.1-fixture")));
    // Under the list, as wide as the page.
    QTRY_VERIFY(today->isVisible());
    // QRect::bottom() is the last row of pixels inside the list: one at y 0 with height 100 ends
    // at 99, and the label starts at 100.
    QCOMPARE(today->y(), list->geometry().bottom() + 1);
    QCOMPARE(today->width(), list->width());

    // Clearing the selection must clear the line too, or it would describe a row no longer chosen.
    list->SetItemIndex(-1);
    QCOMPARE(today->FullText(), QString());
}

void tst_todaywindow::longLineIsElidedToFit()
{
    TListBox *list = form->lbDomain;
    list->SetItemIndex(rowOf(list, QStringLiteral(" 37AN   Netherlands Antilles")));
    TTodayLine *today = form->lblDomainToday;
    const QString full = today->FullText();
    QVERIFY(full.startsWith(QStringLiteral("AN — no domain any more")));
    // Narrow enough to cut the line. The new width arrives with the layout, so the next check
    // waits for it before the text is read.
    form->resize(300, form->height());
    QTRY_COMPARE(today->width(), list->width());
    const QString shown = today->ShownText();
    QVERIFY(shown != full);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    // Without its ellipsis the shown text must be the beginning of the full line, so the cut is at
    // the end and not in the middle.
    QVERIFY(full.startsWith(shown.chopped(1)));
    QVERIFY(today->fontMetrics().horizontalAdvance(shown) <= today->width());
    // Eliding changes only what is drawn; screen readers still get the whole line.
    QCOMPARE(today->accessibleName(), full);
}

void tst_todaywindow::searchMissShowsTodayAndEnterAsksWhoIs_data()
{
    QTest::addColumn<bool>("byCode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::newRow("by code") << true << "rs" << "rs";
    QTest::newRow("by name") << false << "Serbia" << "rs";
    QTest::newRow("European Union by name") << false << "european union" << "eu";
    QTest::newRow("generic by code") << true << "xyz" << "xyz";
}

void tst_todaywindow::searchMissShowsTodayAndEnterAsksWhoIs()
{
    QFETCH(bool, byCode);
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QLineEdit *edit = byCode ? form->edCode : form->edName;
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    // Asks with what the field holds and not with what was typed, because the sentence repeats the
    // text and the field may change its case.
    const Today::TMiss miss = Today::DomainMiss(byCode, edit->text());
    QCOMPARE(miss.AskCode, code);
    QCOMPARE(form->lblDomainToday->FullText(), miss.Text);
    QVERIFY(miss.Text.endsWith(QStringLiteral("not in this list; Enter asks WHOIS")));

    // Enter switches to the WHOIS page and fills in the code, not the typed text: "Serbia" arrives
    // there as "rs".
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(form->pcMode->currentWidget(), form->tsWhoIs);
    QCOMPARE(form->edHost->text(), code);
    // The reply comes in after the key press has returned, so it has to be waited for.
    QTRY_VERIFY(form->memoWhoIs()->Text().contains(QStringLiteral("asked: ") + code));
}

void tst_todaywindow::searchHitAfterMissShowsTheRow()
{
    QTest::keyClicks(form->edCode, "RS");
    QVERIFY(form->lblDomainToday->FullText().startsWith(QStringLiteral("RS — Serbia")));
    // Leaves "R", which has a match again: the row for RE is selected, and its line must replace
    // the one about the miss.
    QTest::keyClick(form->edCode, Qt::Key_Backspace);
    QCOMPARE(selectedRow(form->lbDomain), QStringLiteral("   RE   Reunion (French)"));
    QVERIFY(form->lblDomainToday->FullText().startsWith(QStringLiteral("RE — ")));
    // Enter asks nothing once a row has the code.
    QTest::keyClick(form->edCode, Qt::Key_Return);
    QCOMPARE(form->pcMode->currentWidget(), form->tsDomain);
}

void tst_todaywindow::tldPageIsBuiltOnFirstShow()
{
    // The list does not exist until the page is first shown, so code that uses it earlier must
    // expect null.
    QCOMPARE(form->tsTlds->findChild<TListBox *>(), nullptr);
    showPage(*form, TldPageIndex);
    TListBox *list = form->tsTlds->findChild<TListBox *>();
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(listOnShow(*form), list);
    QCOMPARE(list->Count(), TldSnapshot::Count());
    QCOMPARE(form->lblDescription->text(), QStringLiteral(" Top-level domains"));
}

void tst_todaywindow::tldPageRows_data()
{
    QTest::addColumn<QString>("tld");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("picture");
    QTest::newRow("ccTLD") << "de" << QStringList{"DE", "Germany"} << "GERMAN";
    // An IDN shows its Unicode form with the ACE form in capitals after it, and takes name and
    // flag from its country.
    QTest::newRow("IDN ccTLD") << "xn--p1ai" << QStringList{QStringLiteral("рф (XN--P1AI)"), "Russian Federation"}
                               << "RUSSIAN";
    // Without a country the type fills the second field and there is no picture.
    QTest::newRow("generic") << "com" << QStringList{"COM", "generic"} << QString();
    QTest::newRow("reserved code") << "eu" << QStringList{"EU", "European Union"} << "EUROPEANUNION";
    // Serbia has no row in the domain list, so its flag cannot be found by way of that list.
    QTest::newRow("ccTLD the domain list lacks") << "rs" << QStringList{"RS", "Serbia"} << "SERBIA";
    QTest::newRow("IDN of a country the list lacks") << "xn--90a3ac" << QStringList{QStringLiteral("срб (XN--90A3AC)"), "Serbia"}
                                                     << "SERBIA";
}

void tst_todaywindow::tldPageRows()
{
    QFETCH(QString, tld);
    QFETCH(QStringList, fields);
    QFETCH(QString, picture);
    QCOMPARE(TTldPage::RowFields(tld), fields);
    // Find is dereferenced unchecked, so a tld in the data rows must exist in the snapshot.
    const QString drawn = TTldPage::FlagPicture(*TldSnapshot::Find(tld));
    QCOMPARE(drawn, picture);
    // Holds both ways: a named picture must load, and an empty name must give a null image.
    QCOMPARE(LoadBitmap(drawn).isNull(), picture.isEmpty());
}

void tst_todaywindow::tldPageDrawsTheFlag()
{
    showPage(*form, TldPageIndex);
    TListBox *list = form->tsTlds->List();
    // The items are the bare ACE names in lower case; the capitals and the country names are added
    // when a row is drawn or copied.
    const int row = rowOf(list, QStringLiteral("de"));
    list->SetItemIndex(row);
    // Only what lies in the viewport is painted, so the row must have scrolled into view before
    // the grab.
    QTRY_VERIFY(list->visualRect(list->model()->index(row, 0)).intersects(list->viewport()->rect()));
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    // Both images get the same format, so that pixels compare as plain colours.
    const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage flag = LoadBitmap(QStringLiteral("GERMAN")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!flag.isNull());
    const qreal dpr = shown.devicePixelRatio();
    // The flag is expected 2 units from the left edge and at the top of the row. Widget
    // coordinates are scaled to the grabbed image: at a ratio of 2, the flag's first pixel in a
    // row at left 0 and top 40 is read at x 4, y 80.
    for (int y = 0; y < flag.height(); ++y)
        for (int x = 0; x < flag.width(); ++x)
            QCOMPARE(shown.pixel(int((rect.left() + 2 + x) * dpr), int((rect.top() + y) * dpr)), flag.pixel(x, y));
}

void tst_todaywindow::tldPageSearchesCopiesAndAsks()
{
    showPage(*form, TldPageIndex);
    TListBox *list = form->tsTlds->List();
    // The selection follows each key: this much stops at xn--p1acf, the first match, and the "i"
    // typed next moves it to xn--p1ai.
    QTest::keyClicks(form->edCode, "xn--p1a");
    QCOMPARE(selectedRow(list), QStringLiteral("xn--p1acf"));
    QTest::keyClick(form->edCode, Qt::Key_I);
    QCOMPARE(selectedRow(list), QStringLiteral("xn--p1ai"));
    // Typing a name empties the code field, so only one of the two searches is in force.
    QTest::keyClicks(form->edName, "Serb");
    QCOMPARE(form->edCode->text(), QString());
    QCOMPARE(selectedRow(list), QStringLiteral("rs"));
    QTest::keyClicks(form->edCode, "DE");
    QCOMPARE(selectedRow(list), QStringLiteral("de"));

    list->setFocus();
    // Emptied first, so that old contents cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    // A copy takes the fields as drawn, joined by a tab, and not the bare item "de".
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("DE\tGermany"));

    list->SetItemIndex(rowStartingWith(list, QStringLiteral("xn--p1ai")));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(form->pcMode->currentWidget(), form->tsWhoIs);
    QCOMPARE(form->edHost->text(), QStringLiteral("xn--p1ai"));
    QTRY_VERIFY(form->memoWhoIs()->Text().contains(QStringLiteral("asked: xn--p1ai")));
}

void tst_todaywindow::withoutIsoCodes()
{
    // The form goes before the root changes, so that none of its pages keeps names read from the
    // fixture. The new form has no echo job, so this test must not start a WHOIS query.
    form.reset();
    TIsoCodes::SetShareRoot(QStringLiteral("/nonexistent"));
    form = shownForm();
    form->lbDomain->SetItemIndex(rowOf(form->lbDomain, QStringLiteral("  6DE   Germany")));
    QCOMPARE(form->lblDomainToday->FullText(),
             QStringLiteral("DE — Germany; country-code TLD (WHOIS whois.denic.de, no RDAP)"));
    QVERIFY(form->lblDomainToday->toolTip().contains(QStringLiteral("Today's names are not available")));

    showPage(*form, FirstSubdivisionPage + 1);
    form->lbCanadaStates()->SetItemIndex(0);
    // The number 1 is the same offset from FirstSubdivisionPage as the page shown above, that of
    // the Canadian list.
    QCOMPARE(form->SubdivisionToday(1)->FullText(), QStringLiteral("Alberta — today's names are not available"));

    showPage(*form, TldPageIndex);
    QCOMPARE(form->tsTlds->List()->Count(), TldSnapshot::Count());
    QCOMPARE(TTldPage::RowFields(QStringLiteral("de")), (QStringList{"DE", "Germany"}));

    QStringList shown;
    // Collects the text in place of a message box, which would otherwise wait for someone to close
    // it.
    SetMessageBoxHandler([&](TMessageKind, const QString &, const QString &text) { shown << text; });
    form->btnAboutClick(form->btnAbout);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().contains(QStringLiteral("Today's names are not available")));
}

// Widgets need the full application object, unlike in the other two tests.
QTEST_MAIN(tst_todaywindow)
#include "tst_todaywindow.moc"
