// The WhoIs page of the main window, asking loopback servers that the tests
// start and pointing the form's WHOIS component at.
#include "formfixture.h"
#include "loopbackserver.h"

#include "app/WhoIsChain.h"
#include "components/OutLook.h"
#include "components/PXWhoIs.h"
#include "platform/messagebox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

class tst_whoispage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttonFollowsHostText_data();
    void buttonFollowsHostText();
    void enterInHostEditDoesNotQuery();
    void sendsHostTextAsTyped();
    void showsReplyLineByLine_data();
    void showsReplyLineByLine();
    void longReplyShownFromFirstLine();
    void refusedConnectionLeavesMemoEmptyAndTells();
    void secondQueryClearsFirstReply();
    void serverLineFollowsHostText_data();
    void serverLineFollowsHostText();
    void domainRowAsksAboutItsCode_data();
    void domainRowAsksAboutItsCode();

private:
    void pointAt(int port);
    QStringList memoLines() const;

    std::unique_ptr<TfrmMain> form;
    QStringList messages;
};

void tst_whoispage::init()
{
    messages.clear();
    TWhoIsChain::ForgetTldServers();
    SetMessageBoxHandler([this](TMessageKind, const QString &, const QString &text) { messages << text; });
    form = shownForm();
    showPage(*form, 1);
}

void tst_whoispage::cleanup()
{
    form.reset();
    SetMessageBoxHandler(nullptr);
}

void tst_whoispage::pointAt(int port)
{
    form->PXWhoIs->SetAutoSelectServer(false);
    form->PXWhoIs->SetAddress(QStringLiteral("127.0.0.1"));
    form->PXWhoIs->SetPort(port);
    form->PXWhoIs->SetTimeout(5000);
}

QStringList tst_whoispage::memoLines() const
{
    QStringList lines;
    for (QTextBlock b = form->memoWhoIs->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    if (lines == QStringList{QString()})
        return {};
    return lines;
}

void tst_whoispage::buttonFollowsHostText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing typed") << "" << 0 << false;
    QTest::newRow("one character") << "e" << 0 << true;
    QTest::newRow("typed and deleted") << "e" << 1 << false;
    QTest::newRow("one blank") << " " << 0 << true;
    QTest::newRow("domain") << "example.org" << 3 << true;
}

void tst_whoispage::buttonFollowsHostText()
{
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(bool, enabled);
    QVERIFY(form->edHost->hasFocus());
    QVERIFY(!form->btnWhoIs->isEnabled());
    QTest::keyClicks(form->edHost, typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(form->edHost, Qt::Key_Backspace);
    QCOMPARE(form->btnWhoIs->isEnabled(), enabled);
}

void tst_whoispage::enterInHostEditDoesNotQuery()
{
    TLoopbackServer server(ReplyScript("reply\n"));
    pointAt(server.Port());
    QTest::keyClicks(form->edHost, "example.org");
    QTest::keyClick(form->edHost, Qt::Key_Return);
    QTest::qWait(50);
    QCOMPARE(server.Connections(), 0);
    QVERIFY(memoLines().isEmpty());
}

void tst_whoispage::sendsHostTextAsTyped()
{
    TLoopbackServer server(ReplyScript("ok\n"));
    pointAt(server.Port());
    QTest::keyClicks(form->edHost, " Example.COM ");
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QVERIFY(server.WaitForReceived(0, 15));
    QCOMPARE(server.Received(0), QByteArray(" Example.COM \r\n"));
    QCOMPARE(form->PXWhoIs->Domain(), QStringLiteral(" Example.COM "));
    QCOMPARE(memoLines(), QStringList{"ok"});
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_whoispage::showsReplyLineByLine_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty line between") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    QTest::newRow("CR LF line ends") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty reply") << QByteArray() << QStringList{};
    QTest::newRow("no trailing LF") << QByteArray("x\ny") << QStringList{"x", "y"};
    QTest::newRow("leading LF") << QByteArray("\nz") << QStringList{"", "z"};
    QTest::newRow("UTF-8") << QByteArray("Z\xc3\xbcrich\n") << QStringList{QString::fromUtf8("Zürich")};
    QTest::newRow("Windows-1251") << QByteArray("\xcc\xee\xf1\xea\xe2\xe0\r\n")
                                  << QStringList{QString::fromUtf8("Москва")};
}

void tst_whoispage::showsReplyLineByLine()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, lines);
    TLoopbackServer server(ReplyScript(reply, {3}));
    pointAt(server.Port());
    form->edHost->setText(QStringLiteral("example.org"));
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QCOMPARE(memoLines(), lines);
    QVERIFY(messages.isEmpty());
}

void tst_whoispage::longReplyShownFromFirstLine()
{
    QByteArray reply;
    for (int i = 0; i < 400; ++i)
        reply += "line " + QByteArray::number(i) + " " + QByteArray(100, 'x') + "\r\n";
    TLoopbackServer server(ReplyScript(reply));
    pointAt(server.Port());
    form->edHost->setText(QStringLiteral("example.org"));
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QCOMPARE(form->memoWhoIs->document()->blockCount(), 400);
    QCOMPARE(form->memoWhoIs->textCursor().position(), 0);
    QVERIFY(!form->memoWhoIs->textCursor().hasSelection());
    QCOMPARE(form->memoWhoIs->verticalScrollBar()->value(), 0);
    QCOMPARE(form->memoWhoIs->horizontalScrollBar()->value(), 0);
    QVERIFY(form->memoWhoIs->verticalScrollBar()->maximum() > 0);
    QCOMPARE(form->memoWhoIs->cursorForPosition(QPoint(2, 2)).blockNumber(), 0);
}

void tst_whoispage::refusedConnectionLeavesMemoEmptyAndTells()
{
    TRefusedPort refused;
    pointAt(refused.Port());
    form->edHost->setText(QStringLiteral("example.org"));
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QVERIFY(memoLines().isEmpty());
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QStringLiteral("refused"), Qt::CaseInsensitive), qPrintable(messages[0]));
    QCOMPARE(form->PXWhoIs->Domain(), QStringLiteral("example.org"));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // The window goes on: the next search still works.
    showPage(*form, 0);
    QTest::keyClicks(form->edCode, "GB");
    QCOMPARE(selectedRow(form->lbDomain), QStringLiteral("  1GB   United Kingdom"));
}

void tst_whoispage::secondQueryClearsFirstReply()
{
    {
        TLoopbackServer server(ReplyScript("first reply\n"));
        pointAt(server.Port());
        form->edHost->setText(QStringLiteral("one.example"));
        QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
        QCOMPARE(memoLines(), QStringList{"first reply"});
    }
    {
        TLoopbackServer server(ReplyScript("second\n"));
        pointAt(server.Port());
        form->edHost->setText(QStringLiteral("two.example"));
        QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
        QCOMPARE(memoLines(), QStringList{"second"});
    }
    TRefusedPort refused;
    pointAt(refused.Port());
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QVERIFY(memoLines().isEmpty());
    QCOMPARE(messages.size(), 1);
}

void tst_whoispage::serverLineFollowsHostText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::newRow("nothing typed") << "" << "";
    QTest::newRow("table key") << "example.de" << " Server: whois.denic.de";
    QTest::newRow("two-label key") << "shop.uk.com" << " Server: whois.centralnic.com";
    QTest::newRow("through IANA") << "example.org" << " Server: whois.iana.org, then the server it names";
    QTest::newRow("bare top-level label") << "de" << " Server: whois.iana.org";
    QTest::newRow("address") << "192.0.2.1" << " Server: whois.iana.org, then the server it names";
}

// The line changes with every keystroke and sits between the host row and
// the memo, covering neither.
void tst_whoispage::serverLineFollowsHostText()
{
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QTest::keyClicks(form->edHost, typed);
    QCOMPARE(form->lblWhoIsServer->text(), line);

    QVERIFY(form->lblWhoIsServer->isVisible());
    const QRect label(form->lblWhoIsServer->mapTo(form.get(), QPoint()), form->lblWhoIsServer->size());
    const QRect memo(form->memoWhoIs->mapTo(form.get(), QPoint()), form->memoWhoIs->size());
    const QRect host(form->edHost->mapTo(form.get(), QPoint()), form->edHost->size());
    QVERIFY(!label.intersects(memo));
    QVERIFY(!label.intersects(host));
    QVERIFY(label.bottom() < memo.top());
    QVERIFY(host.bottom() < label.top());
    QVERIFY(form->tsWhoIs->rect().contains(QRect(form->lblWhoIsServer->pos(), form->lblWhoIsServer->size())));
    QVERIFY(label.height() >= form->lblWhoIsServer->fontMetrics().height());
}

void tst_whoispage::domainRowAsksAboutItsCode_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("code");
    QTest::newRow("country, double click") << "  6DE   Germany" << false << "de";
    QTest::newRow("generic, Enter") << "   COM  Commercial" << true << "com";
    QTest::newRow("retired code, double click") << "   ZR   Zaire" << false << "zr";
}

void tst_whoispage::domainRowAsksAboutItsCode()
{
    QFETCH(QString, row);
    QFETCH(bool, byEnter);
    QFETCH(QString, code);

    TLoopbackServer server(ReplyScript("domain:       " + code.toUpper().toLatin1() + "\n"));
    pointAt(server.Port());
    showPage(*form, 0);
    TListBox *list = form->lbDomain;
    const int index = int(list->Items().indexOf(row));
    QVERIFY(index >= 0);
    list->SetItemIndex(index);
    if (byEnter) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        // As the window system delivers it: a click, then the double click.
        const QPoint centre = list->visualRect(list->model()->index(index, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }

    QTRY_COMPARE(form->pcMode->currentWidget(), form->tsWhoIs);
    QCOMPARE(form->PXOutlookbar->SelectedButton(), 0);
    QCOMPARE(form->PXOutlookbar->SelectedIcon(), 1);
    QCOMPARE(form->edHost->text(), code);
    QVERIFY(form->btnWhoIs->isEnabled());
    QCOMPARE(form->lblWhoIsServer->text(), QStringLiteral(" Server: whois.iana.org"));
    QTRY_COMPARE(memoLines(), QStringList{"domain:       " + code.toUpper()});
    QCOMPARE(server.Connections(), 1);
    QCOMPARE(server.Received(0), code.toLatin1() + "\r\n");
    QVERIFY(messages.isEmpty());
}

QTEST_MAIN(tst_whoispage)
#include "tst_whoispage.moc"
