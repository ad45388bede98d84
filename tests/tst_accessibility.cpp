// What a screen reader finds in the window: a name and a role for every
// control, the bar's buttons and icons as its children, list rows as text;
// and what it is told as the keyboard and the mouse move through the bar.
#include "formfixture.h"
#include "testsupport.h"

#include "components/OutLook.h"
#include "components/RunText.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

// Qt tells a screen reader nothing until the platform's accessibility layer
// is active, which only a screen reader does; the tests switch it on.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// One event as a screen reader gets it: what happened, and the name and role
// of what it happened to.
struct TAnnouncement
{
    QAccessible::Event Type;
    QString Name;
    QAccessible::Role Role;
};

QList<TAnnouncement> &announcements()
{
    static QList<TAnnouncement> list;
    return list;
}

void recordAnnouncement(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    announcements().append({event->type(), iface ? iface->text(QAccessible::Name) : QString(),
                            iface ? iface->role() : QAccessible::NoRole});
}

// The index of the last event of the type, -1 for none.
int lastOf(QAccessible::Event type)
{
    for (int i = int(announcements().size()) - 1; i >= 0; --i)
        if (announcements().at(i).Type == type)
            return i;
    return -1;
}

int indexOf(QAccessible::Event type, const QString &name)
{
    for (int i = 0; i < announcements().size(); ++i)
        if (announcements().at(i).Type == type && announcements().at(i).Name == name)
            return i;
    return -1;
}

QString announced()
{
    QStringList lines;
    for (const TAnnouncement &a : announcements())
        lines << QStringLiteral("%1 %2").arg(int(a.Type), 0, 16).arg(a.Name);
    return lines.join(QStringLiteral("; "));
}

} // namespace

class tst_accessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void namesAndRoles_data();
    void namesAndRoles();
    void rowsAreReadWithoutNumberField();
    void barTellsWhereTheKeyboardIs();
    void barAnnouncesWhatKeysDo_data();
    void barAnnouncesWhatKeysDo();
    void barAnnouncesWhatClicksDo_data();
    void barAnnouncesWhatClicksDo();

private:
    // The bar on its first icon, the Domains page on show, the focus before
    // the bar's in the Tab order, and nothing announced yet.
    void startBeforeTheBar();

    // The interface a path leads to: an object name, then child indexes.
    QAccessibleInterface *find(const QString &path) const;

    std::unique_ptr<TfrmMain> form;
};

void tst_accessibility::initTestCase()
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QVERIFY(QAccessible::isActive());
    QAccessible::installUpdateHandler(recordAnnouncement);
    form = shownForm();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // A subdivision page's list and the WhoIs memo are built when first asked for.
    form->lbUSStates();
    form->memoWhoIs();
}

void tst_accessibility::cleanupTestCase()
{
    form.reset();
    QAccessible::installUpdateHandler(nullptr);
}

QAccessibleInterface *tst_accessibility::find(const QString &path) const
{
    const QStringList steps = path.split(u'/');
    QObject *object = steps.first() == QLatin1String("frmMain")
                          ? static_cast<QObject *>(form.get())
                          : form->findChild<QObject *>(steps.first());
    QAccessibleInterface *iface = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    for (int i = 1; iface && i < steps.size(); ++i)
        iface = iface->child(steps[i].toInt());
    return iface;
}

void tst_accessibility::namesAndRoles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("children");   // -1: not checked
    QTest::addColumn<bool>("selected");

    const int any = -1;
    QTest::newRow("search box") << "gbSearch" << "Search" << int(QAccessible::Grouping) << any << false;
    QTest::newRow("code edit") << "edCode" << "by Code" << int(QAccessible::EditableText) << any << false;
    QTest::newRow("name edit") << "edName" << "by Name" << int(QAccessible::EditableText) << any << false;
    QTest::newRow("host edit") << "edHost" << "Host" << int(QAccessible::EditableText) << any << false;
    QTest::newRow("About button") << "btnAbout" << "About" << int(QAccessible::Button) << any << false;
    QTest::newRow("query button") << "btnWhoIs" << "Query" << int(QAccessible::Button) << any << false;
    QTest::newRow("strip") << "rnLogo" << TfrmMain::CopyrightLine() << int(QAccessible::Link) << any << false;
    QTest::newRow("page caption") << "lblDescription" << " Domains" << int(QAccessible::StaticText) << any << false;
    QTest::newRow("memo") << "memoWhoIs" << "WHOIS reply" << int(QAccessible::EditableText) << any << false;
    QTest::newRow("bar") << "PXOutlookbar" << "Pages" << int(QAccessible::PageTabList) << 2 << false;
    QTest::newRow("open button") << "PXOutlookbar/0" << "General" << int(QAccessible::PageTab) << 3 << true;
    QTest::newRow("other button") << "PXOutlookbar/1" << "Countries" << int(QAccessible::PageTab) << 15 << false;
    QTest::newRow("selected icon") << "PXOutlookbar/0/0" << "Domain list" << int(QAccessible::ListItem) << 0 << true;
    QTest::newRow("icon") << "PXOutlookbar/0/1" << "WhoIs service" << int(QAccessible::ListItem) << 0 << false;
    QTest::newRow("country icon") << "PXOutlookbar/1/14" << "China" << int(QAccessible::ListItem) << 0 << false;
    QTest::newRow("domain list") << "lbDomain" << "Domains" << int(QAccessible::List) << any << false;
    QTest::newRow("domain row") << "lbDomain/0" << "AD, Andorra" << int(QAccessible::ListItem) << any << false;
    QTest::newRow("row without code") << "lbUSStates/2" << "Alberta" << int(QAccessible::ListItem) << any << false;
}

void tst_accessibility::namesAndRoles()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(int, children);
    QFETCH(bool, selected);

    QAccessibleInterface *iface = find(path);
    QVERIFY2(iface && iface->isValid(), qPrintable(path));
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(int(iface->role()), role);
    if (children >= 0)
        QCOMPARE(iface->childCount(), children);
    QCOMPARE(bool(iface->state().selected), selected);
    QCOMPARE(iface->parent() ? iface->parent()->indexOfChild(iface) >= 0 : true, true);
}

// The stored rows behind the two list rows of the table.
void tst_accessibility::rowsAreReadWithoutNumberField()
{
    QCOMPARE(form->lbDomain->Items().at(0), QStringLiteral(" 22AD   Andorra"));
    QCOMPARE(form->lbUSStates()->Items().at(2), QStringLiteral("        Alberta"));
}

// The bar's focus child follows the keyboard through the icons and buttons.
void tst_accessibility::barTellsWhereTheKeyboardIs()
{
    QAccessibleInterface *bar = find(QStringLiteral("PXOutlookbar"));
    form->activateWindow();
    form->PXOutlookbar->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form->PXOutlookbar->hasFocus());
    QCOMPARE(bar->focusChild()->text(QAccessible::Name), QStringLiteral("Domain list"));
    QVERIFY(bar->focusChild()->state().focused);
    QTest::keyClick(form->PXOutlookbar, Qt::Key_Down);
    QCOMPARE(bar->focusChild()->text(QAccessible::Name), QStringLiteral("WhoIs service"));
    QTest::keyClick(form->PXOutlookbar, Qt::Key_PageDown);
    QCOMPARE(bar->focusChild()->text(QAccessible::Name), QStringLiteral("USA states"));
    QVERIFY(bar->child(1)->state().selected);
    QVERIFY(!bar->child(0)->state().selected);
}

void tst_accessibility::startBeforeTheBar()
{
    TPXOutlookbar *bar = form->PXOutlookbar;
    // Through another icon, so that the keyboard's icon follows the selection
    // back to the first one whatever the last row left.
    bar->SetSelectedButton(0);
    bar->SetSelectedIcon(1);
    bar->SetSelectedIcon(0);
    form->PXOutlookbarIconClick(bar);
    form->btnAbout->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form->btnAbout->hasFocus());
    QApplication::processEvents();
    announcements().clear();
}

void tst_accessibility::barAnnouncesWhatKeysDo_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("selected");  // the part a selection event names; empty: none
    QTest::addColumn<QString>("caption");   // the page caption announced; empty: none checked
    QTest::addColumn<QString>("focused");   // what the last focus event names
    QTest::addColumn<int>("role");

    const int item = int(QAccessible::ListItem);
    QTest::newRow("Tab onto the bar: its hot icon, not the bar")
        << QList<int>{Qt::Key_Tab} << "" << "" << "Domain list" << item;
    QTest::newRow("Down: the next icon") << QList<int>{Qt::Key_Tab, Qt::Key_Down} << "" << ""
                                         << "WhoIs service" << item;
    QTest::newRow("Down, Up: the first icon again") << QList<int>{Qt::Key_Tab, Qt::Key_Down, Qt::Key_Up} << "" << ""
                                                    << "Domain list" << item;
    QTest::newRow("End: the last icon") << QList<int>{Qt::Key_Tab, Qt::Key_End} << "" << "" << "Top-level domains"
                                        << item;
    QTest::newRow("Down, Home: the first icon") << QList<int>{Qt::Key_Tab, Qt::Key_Down, Qt::Key_Home} << "" << ""
                                                << "Domain list" << item;
    QTest::newRow("End, Home: the first icon") << QList<int>{Qt::Key_Tab, Qt::Key_End, Qt::Key_Home} << "" << ""
                                               << "Domain list" << item;
    QTest::newRow("Page Down: the other button, then its first icon")
        << QList<int>{Qt::Key_Tab, Qt::Key_PageDown} << "Countries" << "" << "USA states" << item;
    QTest::newRow("Space opens an icon: its page, then the icon again")
        << QList<int>{Qt::Key_Tab, Qt::Key_PageDown, Qt::Key_Space} << "USA states" << " US States"
        << "USA states" << item;
    QTest::newRow("Enter opens the WhoIs page, which takes the focus")
        << QList<int>{Qt::Key_Tab, Qt::Key_Down, Qt::Key_Return} << "WhoIs service" << " Who Is" << "Host"
        << int(QAccessible::EditableText);
}

void tst_accessibility::barAnnouncesWhatKeysDo()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, selected);
    QFETCH(QString, caption);
    QFETCH(QString, focused);
    QFETCH(int, role);
    startBeforeTheBar();
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QApplication::processEvents();

    const int focus = lastOf(QAccessible::Focus);
    QVERIFY2(focus >= 0, qPrintable(announced()));
    QCOMPARE(announcements().at(focus).Name, focused);
    QCOMPARE(int(announcements().at(focus).Role), role);
    if (!selected.isEmpty())
        QVERIFY2(indexOf(QAccessible::Selection, selected) >= 0, qPrintable(announced()));
    else
        QCOMPARE(lastOf(QAccessible::Selection), -1);
    // A page shown while the bar keeps the focus is followed by the icon's focus
    // again, so that a screen reader reads where the keyboard is last.
    if (!caption.isEmpty()) {
        const int shown = indexOf(QAccessible::NameChanged, caption);
        QVERIFY2(shown >= 0, qPrintable(announced()));
        if (role == int(QAccessible::ListItem))
            QVERIFY2(shown < focus, qPrintable(announced()));
    }
}

void tst_accessibility::barAnnouncesWhatClicksDo_data()
{
    QTest::addColumn<int>("button");  // the button whose header is clicked, or whose icon
    QTest::addColumn<int>("icon");    // -1: the header
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("focused");
    QTest::newRow("an icon") << 0 << 1 << "WhoIs service" << "Host";
    QTest::newRow("the other header") << 1 << -1 << "Countries" << "USA states";
}

// A click gives the bar the focus as Tab does, and the same announcements.
void tst_accessibility::barAnnouncesWhatClicksDo()
{
    QFETCH(int, button);
    QFETCH(int, icon);
    QFETCH(QString, selected);
    QFETCH(QString, focused);
    startBeforeTheBar();
    TPXOutlookbar *bar = form->PXOutlookbar;
    const TPXBarItems *target = bar->Buttons(button);
    const TRect r = icon < 0 ? target->ButtonRect() : target->Items(icon)->ImageRect();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, testsupport::Centre(r));
    QApplication::processEvents();

    QVERIFY2(indexOf(QAccessible::Selection, selected) >= 0, qPrintable(announced()));
    const int focus = lastOf(QAccessible::Focus);
    QVERIFY2(focus >= 0, qPrintable(announced()));
    QCOMPARE(announcements().at(focus).Name, focused);
}

QTEST_MAIN(tst_accessibility)
#include "tst_accessibility.moc"
