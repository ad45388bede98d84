// The window from the keyboard alone: every page and the About box, the
// mnemonics, type-ahead in the lists, and copying list rows with Ctrl+C or
// the context menu.
#include "formfixture.h"
#include "loopbackserver.h"

#include "components/OutLook.h"
#include "components/PXWhoIs.h"
#include "platform/messagebox.h"
#include "platform/textview.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

// The tests send their keys to whatever widget has the focus, so the focus is the state that links
// one step to the next. InitForm leaves the window active with the focus in edCode, and tests that
// start elsewhere first set the focus and wait for it. The _data methods supply the rows for the
// test of the same name; their page numbers go to showPage, and their widget names are looked up
// as object names.
class tst_keyboard : public TFormTest
{
    Q_OBJECT

protected:
    void InitForm() override;

private slots:
    void everyPageAndAboutWithoutMouse();
    void tabOrder_data();
    void tabOrder();
    void mnemonicsGoToTheirEdits_data();
    void mnemonicsGoToTheirEdits();
    void mnemonicsAreUnderlined();
    void mnemonicsTypeNothing_data();
    void mnemonicsTypeNothing();
    void typeAheadMatchesTheRowAsShown_data();
    void typeAheadMatchesTheRowAsShown();
    void copiesCodeAndName_data();
    void copiesCodeAndName();
    void contextMenuCopies();

private:
    QWidget *focused() const { return QApplication::focusWidget(); }
    // The receiver is looked up anew for each key, so a key that follows a Tab or a mnemonic goes
    // to the widget that has the focus by then.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focused(), k, m); }
    // Tab until the widget has the focus; false when a whole round missed it.
    bool tabTo(QWidget *target);

};

bool tst_keyboard::tabTo(QWidget *target)
{
    // The focus is tested before each Tab, so a target that already has it costs no key. The cap
    // of 30 ends the loop for a widget that Tab does not reach.
    for (int i = 0; i < 30 && !target->hasFocus(); ++i)
        key(Qt::Key_Tab);
    // The target is asked again because the loop may also end by count: if the 30th Tab lands on
    // it, the result is still true.
    return target->hasFocus();
}

void tst_keyboard::InitForm()
{
    // QApplication::focusWidget() is null while no window of the application is active, and key()
    // depends on it. Activation therefore comes first and the focus is waited for afterwards.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->edCode->setFocus();
    QTRY_VERIFY(form->edCode->hasFocus());
}

// One long walk in which each step starts from the focus the previous one left, so the steps can't
// be reordered freely.
void tst_keyboard::everyPageAndAboutWithoutMouse()
{
    // A local server gives a fixed reply, so the query needs no network and the text to wait for
    // is known.
    TLoopbackServer server(ReplyScript("Domain Name: EXAMPLE.TEST\nRegistrar: Loopback\n"));
    QVERIFY(server.IsListening());
    form->PXWhoIs->SetAutoSelectServer(false);
    form->PXWhoIs->SetAddress(QStringLiteral("127.0.0.1"));
    form->PXWhoIs->SetPort(server.Port());
    form->PXWhoIs->SetTimeout(5000);

    // The bar: down to "WhoIs service", opened with Enter; the host edit takes the focus.
    QVERIFY(tabTo(form->PXOutlookbar));
    key(Qt::Key_Down);
    QCOMPARE(form->PXOutlookbar->KeyIcon(), 1);
    key(Qt::Key_Return);
    QCOMPARE(form->pcMode->currentWidget(), form->tsWhoIs);
    QTRY_VERIFY(form->edHost->hasFocus());

    QTest::keyClicks(focused(), QStringLiteral("example.test"));
    QVERIFY(tabTo(form->btnWhoIs));
    key(Qt::Key_Space);
    // The reply arrives through the event loop, so the check is repeated until the text is there;
    // a plain QVERIFY would run too early.
    QTRY_VERIFY(form->memoWhoIs()->Text().contains(QStringLiteral("Registrar: Loopback")));
    // The whole query is the typed host followed by CR LF, the line end of the WHOIS protocol.
    QCOMPARE(server.Received(), QByteArray("example.test\r\n"));

    // The reply can be read from the keyboard too.
    QVERIFY(tabTo(form->memoWhoIs()));

    // Page Down opens "Countries"; its first icon is the US states.
    QVERIFY(tabTo(form->PXOutlookbar));
    key(Qt::Key_PageDown);
    QCOMPARE(form->PXOutlookbar->SelectedButton(), 1);
    // Page Down changes the bar's button only. The WhoIs page stays on show until Space opens the
    // icon.
    QCOMPARE(form->pcMode->currentWidget(), form->tsWhoIs);
    key(Qt::Key_Space);
    QCOMPARE(form->pcMode->currentWidget(), form->tsUSStates());
    QVERIFY(tabTo(form->lbUSStates()));
    key(Qt::Key_Down);
    QCOMPARE(form->lbUSStates()->ItemIndex(), 1);
    key(Qt::Key_Up);
    QCOMPARE(form->lbUSStates()->ItemIndex(), 0);

    // F1 opens About, centred on the screen; Enter closes it.
    QPoint boxCentre;
    QString boxText;
    // Queued before F1 is sent, because the box runs its own event loop and key() does not return
    // until the box closes. The timer fires inside that loop, reads the box and closes it. If no
    // box is up, boxText stays empty and the check after F1 fails.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Geometry and text are copied out now, since the box is gone by the time the test goes
        // on.
        boxCentre = box->frameGeometry().center();
        boxText = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    key(Qt::Key_F1);
    QVERIFY(boxText.startsWith(QStringLiteral("Quillon v1.8")));
    const QPoint screenCentre = form->screen()->availableGeometry().center();
    // QRect::center() rounds to whole pixels, so a distance of 1 is allowed. One pixel off in both
    // directions gives 2 and fails.
    QVERIFY2((boxCentre - screenCentre).manhattanLength() <= 1,
             qPrintable(QStringLiteral("box centre %1,%2").arg(boxCentre.x()).arg(boxCentre.y())));
    QVERIFY(!QApplication::activeModalWidget());
    // No window manager here hands the activation back to the window.
    QApplication::setActiveWindow(form.get());
    QTRY_VERIFY(focused());

    // The About button is in the Tab order as well.
    bool shown = false;
    // This time a handler takes the message and only sets a flag, so there is no modal box to
    // close and no timer is needed.
    SetMessageBoxHandler([&](TMessageKind, const QString &, const QString &) { shown = true; });
    QVERIFY(tabTo(form->btnAbout));
    key(Qt::Key_Space);
    QVERIFY(shown);
}

// Each order ends with the name it began with, which proves that the Tab chain closes: "domain
// list" has five controls and then edCode again.
void tst_keyboard::tabOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("domain list") << 0 << QStringList{"edCode", "edName", "btnAbout", "PXOutlookbar", "lbDomain", "edCode"};
    QTest::newRow("WhoIs page") << 1 << QStringList{"edHost", "btnAbout", "PXOutlookbar", "memoWhoIs", "edHost"};
    QTest::newRow("China") << 16 << QStringList{"edCode", "edName", "btnAbout", "PXOutlookbar", "lbChina", "edCode"};
}

// Tab visits every control of the page on show once, in reading order; the
// "..." button joins when it is enabled.
void tst_keyboard::tabOrder()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    showPage(*form, page);
    QWidget *first = form->findChild<QWidget *>(order.first());
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    QStringList visited{focused()->objectName()};
    // The starting widget is already in visited, so the count begins at 1: six names take five
    // Tabs.
    for (int i = 1; i < order.size(); ++i) {
        key(Qt::Key_Tab);
        visited << focused()->objectName();
    }
    QCOMPARE(visited, order);
}

void tst_keyboard::mnemonicsGoToTheirEdits_data()
{
    QTest::addColumn<int>("page");
    // The key travels as an int column and is cast back to Qt::Key in the test.
    QTest::addColumn<int>("letter");
    QTest::addColumn<QString>("edit");
    QTest::newRow("Alt+C") << 0 << int(Qt::Key_C) << "edCode";
    QTest::newRow("Alt+N") << 0 << int(Qt::Key_N) << "edName";
    QTest::newRow("Alt+H") << 1 << int(Qt::Key_H) << "edHost";
}

void tst_keyboard::mnemonicsGoToTheirEdits()
{
    QFETCH(int, page);
    QFETCH(int, letter);
    QFETCH(QString, edit);
    showPage(*form, page);
    // The focus starts on the bar, outside the edits, so only the mnemonic can have brought it to
    // the expected edit.
    form->PXOutlookbar->setFocus();
    QTRY_VERIFY(form->PXOutlookbar->hasFocus());
    key(Qt::Key(letter), Qt::AltModifier);
    QCOMPARE(focused()->objectName(), edit);
}

// The style draws the underlines of the labels' mnemonics, not only while Alt is down.
void tst_keyboard::mnemonicsAreUnderlined()
{
    QVERIFY(form->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, form->lblCode));
    QCOMPARE(form->lblCode->text(), QStringLiteral("by &Code:"));
    // A label's mnemonic hands the focus to its buddy, so without this link Alt+N would not reach
    // edName.
    QCOMPARE(form->lblName->buddy(), form->edName);
}

// Where "from" and "to" are the same, the focus has to stay where it was.
void tst_keyboard::mnemonicsTypeNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("letter");
    QTest::addColumn<QString>("to");
    QTest::newRow("Alt+C from the name edit") << 0 << "edName" << int(Qt::Key_C) << "edCode";
    QTest::newRow("Alt+N from the code edit") << 0 << "edCode" << int(Qt::Key_N) << "edName";
    QTest::newRow("Alt+H from the host edit") << 1 << "edHost" << int(Qt::Key_H) << "edHost";
    // No label on show carries these letters: they do nothing at all.
    QTest::newRow("Alt+C on the WhoIs page") << 1 << "edHost" << int(Qt::Key_C) << "edHost";
    QTest::newRow("Alt+N on the WhoIs page") << 1 << "edHost" << int(Qt::Key_N) << "edHost";
    QTest::newRow("Alt+H on the domain list") << 0 << "edCode" << int(Qt::Key_H) << "edCode";
    QTest::newRow("Alt+H on a subdivision page") << 16 << "edName" << int(Qt::Key_H) << "edName";
}

// A mnemonic moves the focus and nothing more: no edit gets a letter, so no
// search runs and the host edit keeps what was typed.
void tst_keyboard::mnemonicsTypeNothing()
{
    QFETCH(int, page);
    QFETCH(QString, from);
    QFETCH(int, letter);
    QFETCH(QString, to);
    showPage(*form, page);
    // A known text in the host edit makes a stray letter visible on any page, whichever edit has
    // the focus.
    form->edHost->setText(QStringLiteral("example.test"));
    TListBox *list = listOnShow(*form);
    // A page may have no list; -1 then only fills the variable. Otherwise the row is kept, because
    // a search started by a stray letter could move the selection.
    const int row = list ? list->ItemIndex() : -1;
    QWidget *start = form->findChild<QWidget *>(from);
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    key(Qt::Key(letter), Qt::AltModifier);
    QCOMPARE(focused()->objectName(), to);
    QCOMPARE(form->edCode->text(), QString());
    QCOMPARE(form->edName->text(), QString());
    QCOMPARE(form->edHost->text(), QStringLiteral("example.test"));
    if (list)
        QCOMPARE(list->ItemIndex(), row);
}

void tst_keyboard::typeAheadMatchesTheRowAsShown_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("row");  // the stored row then selected; empty: none
    QTest::newRow("domains: a letter finds a code") << 0 << "b" << " 41BA   Bosnia-Herzegovina";
    QTest::newRow("domains: two letters") << 0 << "be" << " 44BE   Belgium";
    // Stored rows begin with a three-character number field, as in "201ZW   Zimbabwe". Typing "2"
    // must not find it, since the list does not show that field.
    QTest::newRow("domains: the hidden number finds nothing") << 0 << "2" << "";
    QTest::newRow("US states: a code") << 2 << "az" << "204AZ   Arizona";
    // Typed as "alb" because "al" is also the code of Alabama, stored as "202AL   Alabama".
    QTest::newRow("US states: a row without a code by its name") << 2 << "alb" << "        Alberta";
    QTest::newRow("US states: the hidden number finds nothing") << 2 << "20" << "";
}

void tst_keyboard::typeAheadMatchesTheRowAsShown()
{
    QFETCH(int, page);
    QFETCH(QString, typed);
    QFETCH(QString, row);
    showPage(*form, page);
    TListBox *list = listOnShow(*form);
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    // Cleared first, so that an empty result means nothing matched and not that an earlier
    // selection was left alone.
    list->SetItemIndex(-1);
    // The letters are sent in one go so that they count as one prefix: "be" has to reach BE, not
    // stop at BA.
    QTest::keyClicks(list, typed);
    QCOMPARE(selectedRow(list), row);
}

// The copy is code, tab, name, without the number field and the padding: " 22AD   Andorra" gives
// "AD", a tab and "Andorra". A row without a code gives the name alone, with no leading tab.
void tst_keyboard::copiesCodeAndName_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("copied");
    QTest::newRow("domain with flag") << 0 << " 22AD   Andorra" << "AD\tAndorra";
    QTest::newRow("domain without flag") << 0 << "   AE   United Arab Emirates" << "AE\tUnited Arab Emirates";
    QTest::newRow("subdivision without code") << 2 << "        Alberta" << "Alberta";
}

void tst_keyboard::copiesCodeAndName()
{
    QFETCH(int, page);
    QFETCH(QString, row);
    QFETCH(QString, copied);
    TListBox *list = selectRowOnPage(*form, page, row);
    // Stops here if no list came back, before the pointer is used.
    QVERIFY(list);
    // A marker text: if Ctrl+C copies nothing, the comparison sees "before" and not a matching
    // text left by an earlier row.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

void tst_keyboard::contextMenuCopies()
{
    TListBox *list = form->lbDomain;
    // The second row is used so that the later index check shows that the click selected the row
    // under the pointer. The rectangle is in viewport coordinates, hence the event goes to the
    // viewport.
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QString copyText;
    // Queued before the event is sent, so that it can run while the menu is open and sendEvent has
    // not yet returned.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *copy = menu->actions().value(0);
        copyText = copy->text();
        menu->close();
        // Fires the action itself after the popup has closed, so no position inside the menu has
        // to be clicked.
        copy->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, second.center(), list->viewport()->mapToGlobal(second.center()));
    QApplication::sendEvent(list->viewport(), &event);
    // The mark of a mnemonic is removed first, so "&Copy" and "Copy" both pass.
    QCOMPARE(copyText.remove(u'&'), QStringLiteral("Copy"));
    QCOMPARE(list->ItemIndex(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AE\tUnited Arab Emirates"));
}

// Creates the QApplication that the widgets, the focus and the clipboard need.
QTEST_MAIN(tst_keyboard)
#include "tst_keyboard.moc"
