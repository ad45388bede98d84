// What the WhoIs page tells a screen reader as a query goes on: the button's
// name follows what a press does, and the server and status lines tell
// their changes, the status line not at every second it counts.
#include "formfixture.h"
#include "loopbackserver.h"

#include "components/PXWhoIs.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>


#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
namespace {

// Collects accessibility events in one list while a WHOIS query runs against a loopback server,
// and compares how often each widget was reported with the text it carries. Record fills the list
// from Qt's update hook and count reads it; the query test empties it before each of its steps, so
// a count covers that step alone. initTestCase must come first: it installs the hook, waits until
// accessibility is active and builds the window that the tests share.
QList<std::pair<QObject *, QAccessible::Event>> heard;

void Record(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::NameChanged || event->type() == QAccessible::DescriptionChanged)
        heard.append({event->object(), event->type()});
}

int count(QObject *object, QAccessible::Event type)
{
    return int(std::count(heard.begin(), heard.end(), std::pair{object, type}));
}

} // namespace

class tst_announcements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void linesAreDescribed_data();
    void linesAreDescribed();
    void queryIsToldAsItGoes();

private:
    QString nameOf(QObject *object) const
    {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    }

    std::unique_ptr<TfrmMain> form;
};

// Qt passes events on only while an assistive tool listens: the platform is
// told that one does (on a bus of its own one really does).
void tst_announcements::initTestCase()
{
    // While this handler is installed, Qt hands events to it and not to the platform's own bridge.
    QAccessible::installUpdateHandler(Record);
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(true);
    // Activation can arrive through the event loop, so its state is polled and not read once.
    QVERIFY(QTest::qWaitFor([] { return QAccessible::isActive(); }));
    form = shownForm();
    showPage(*form, 1);
}

void tst_announcements::cleanupTestCase()
{
    form.reset();
}

void tst_announcements::linesAreDescribed_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("description");
    QTest::newRow("server line") << "lblWhoIsServer" << "The server the query asks first";
    QTest::newRow("status line") << "lblWhoIsStatus" << "What the running query is doing";
    QTest::newRow("query button") << "btnWhoIs" << "Ask the WHOIS server about the host";
}

void tst_announcements::linesAreDescribed()
{
    QFETCH(QString, objectName);
    QFETCH(QString, description);
    form->lblWhoIsStatus();
    QObject *object = form->findChild<QObject *>(objectName);
    QVERIFY(object);
    QCOMPARE(QAccessible::queryAccessibleInterface(object)->text(QAccessible::Description), description);
}

void tst_announcements::queryIsToldAsItGoes()
{
    // The server takes the request and then stays silent, which keeps the query running while the
    // seconds count up.
    TLoopbackServer server({TServerStep::Read(), TServerStep::Silence()});
    form->PXWhoIs->SetAutoSelectServer(false);
    form->PXWhoIs->SetAddress(QStringLiteral("127.0.0.1"));
    form->PXWhoIs->SetPort(server.Port());
    QLabel *serverLine = form->lblWhoIsServer();
    QLabel *status = form->lblWhoIsStatus();
    heard.clear();
    form->edHost->setText(QStringLiteral("example.org"));
    QCOMPARE(nameOf(serverLine), QStringLiteral(" Server: 127.0.0.1"));
    // Only a lower bound, as setting the host may change the line's text more than once.
    QVERIFY(count(serverLine, QAccessible::NameChanged) >= 1);

    heard.clear();
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QTRY_COMPARE(status->text(), QString::fromUtf8("Asking 127.0.0.1… 0 s"));
    QCOMPARE(nameOf(form->btnWhoIs), QStringLiteral("Stop"));
    QCOMPARE(nameOf(status), QString::fromUtf8("Asking 127.0.0.1…"));
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString::fromUtf8("Asking 127.0.0.1… 2 s"), 5000);
    // Two seconds on, the visible text has changed but the accessible name still leaves the
    // seconds out.
    QCOMPARE(nameOf(status), QString::fromUtf8("Asking 127.0.0.1…"));
    QVERIFY(count(form->btnWhoIs, QAccessible::NameChanged) >= 1);
    QVERIFY(count(form->btnWhoIs, QAccessible::DescriptionChanged) >= 1);
    // Told when the server became known, not at each second since.
    QVERIFY(count(status, QAccessible::NameChanged) >= 1);
    // A name change with every text would give at least three by now, for 0 s, 1 s and 2 s.
    QVERIFY(count(status, QAccessible::NameChanged) <= 2);

    heard.clear();
    // The same button now stops the query.
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QTRY_VERIFY(!form->WhoIsQuery()->Running());
    QCOMPARE(nameOf(form->btnWhoIs), QStringLiteral("Query"));
    QCOMPARE(nameOf(status), QString());
    // Exactly one event: emptying the line is told once, with no further text in between.
    QCOMPARE(count(status, QAccessible::NameChanged), 1);
    QVERIFY(count(form->btnWhoIs, QAccessible::NameChanged) >= 1);
}

QTEST_MAIN(tst_announcements)
#include "tst_announcements.moc"
