// What a screen reader finds in the window: a name and a role for every
// control, the bar's buttons and icons as its children, list rows as text.
#include "formfixture.h"

#include "components/OutLook.h"
#include "components/RunText.h"

#include <QAccessible>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QPlainTextEdit>
#include <QToolButton>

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
    void barKeysMoveTheFocusAndSayIt_data();
    void barKeysMoveTheFocusAndSayIt();

private:
    // The interface a path leads to: an object name, then child indexes.
    QAccessibleInterface *find(const QString &path) const;

    std::unique_ptr<TfrmMain> form;
};

void tst_accessibility::initTestCase()
{
    form = shownForm();
    // A subdivision page's list and the WhoIs memo are built when first asked for.
    form->lbUSStates();
    form->memoWhoIs();
}

void tst_accessibility::cleanupTestCase()
{
    form.reset();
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
    QTest::newRow("open button") << "PXOutlookbar/0" << "General" << int(QAccessible::PageTab) << 2 << true;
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

namespace {

// The names of the parts each Focus event named, as a screen reader hears them.
QStringList FocusEvents;

void RecordFocus(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface *part = event->accessibleInterface();
    FocusEvents << (part ? part->text(QAccessible::Name) : QString());
}

} // namespace

// Each key that moves the hot icon moves the bar's focus child and tells the
// screen reader with a Focus event for the icon.
void tst_accessibility::barKeysMoveTheFocusAndSayIt_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("focused");
    QTest::newRow("Down") << QList<int>{Qt::Key_Down} << "WhoIs service";
    QTest::newRow("Down, Up") << QList<int>{Qt::Key_Down, Qt::Key_Up} << "Domain list";
    QTest::newRow("End") << QList<int>{Qt::Key_End} << "WhoIs service";
    QTest::newRow("Down, Home") << QList<int>{Qt::Key_Down, Qt::Key_Home} << "Domain list";
    QTest::newRow("End, Home") << QList<int>{Qt::Key_End, Qt::Key_Home} << "Domain list";
    QTest::newRow("Right past the last") << QList<int>{Qt::Key_Right, Qt::Key_Right} << "WhoIs service";
}

void tst_accessibility::barKeysMoveTheFocusAndSayIt()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, focused);
    QAccessibleInterface *bar = find(QStringLiteral("PXOutlookbar"));
    form->activateWindow();
    form->PXOutlookbar->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form->PXOutlookbar->hasFocus());
    // Back to the first button's first icon.
    for (int i = 0; i < form->PXOutlookbar->ButtonCount(); ++i)
        QTest::keyClick(form->PXOutlookbar, Qt::Key_PageUp);
    QCOMPARE(bar->focusChild()->text(QAccessible::Name), QStringLiteral("Domain list"));

    // As a screen reader would: the headless platform has none of its own.
    QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    platform->setActive(true);
    QAccessible::installUpdateHandler(&RecordFocus);
    FocusEvents.clear();
    for (int key : keys)
        QTest::keyClick(form->PXOutlookbar, Qt::Key(key));
    QAccessible::installUpdateHandler(nullptr);
    platform->setActive(false);
    QCOMPARE(bar->focusChild()->text(QAccessible::Name), focused);
    QCOMPARE(FocusEvents.size(), keys.size());
    QCOMPARE(FocusEvents.last(), focused);
}

QTEST_MAIN(tst_accessibility)
#include "tst_accessibility.moc"
