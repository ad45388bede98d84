// The WhoIs page of the main window, asking loopback servers that the tests
// start and pointing the form's WHOIS component at. The query runs on the
// page's worker, so every check waits for it through the event loop.
#include "formfixture.h"
#include "loopbackserver.h"
#include "testsupport.h"
#include "whoisworld.h"

#include "query/WhoIsChain.h"
#include "components/OutLook.h"
#include "components/PXWhoIs.h"
#include "platform/messagebox.h"
#include "platform/textview.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>
#include <QPushButton>
#include <QScrollBar>

// Drives the window's WHOIS page with simulated typing, clicks, keys and pastes, and checks what
// the user then sees: the memo, the server and status lines, the summary, the button and the
// message boxes. A test that needs a server starts it first, then leads the page to it, either
// directly through the component with pointAt or through the hop chain with askThrough, and asks
// after that. Results are read back through memoLines and through messages, which the box handler
// set in InitForm fills. Where the exact content of an answer matters, a lambda replaces the
// page's job and no network is used.
Q_DECLARE_METATYPE(TServerScript)

namespace {

// Linux lists one directory per thread of the process under /proc/self/task, so the number of
// entries, without "." and "..", is the number of live threads. It counts the loopback servers'
// threads too, which is why the caller compares differences instead of fixed numbers.
int ThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

// Qt Test runs the private slots as tests in the order declared here; a slot ending in _data fills
// the table for the slot of the same name and is not a test itself. One object serves the whole
// run, so members keep their values from one test to the next unless they are reset.
class tst_whoispage : public TFormTest
{
    Q_OBJECT

protected:
    void InitForm() override;

private slots:
    void buttonFollowsHostText_data();
    void buttonFollowsHostText();
    void enterInHostEditQueries();
    void sendsHostTextAsTyped();
    void textThatIsNoQueryIsRefusedBeforeAnyNetwork_data();
    void textThatIsNoQueryIsRefusedBeforeAnyNetwork();
    void showsReplyLineByLine_data();
    void showsReplyLineByLine();
    void longReplyShownFromFirstLine();
    void longLineScrollsToItsEnd_data();
    void longLineScrollsToItsEnd();
    void longLineDrawnInItsPlace_data();
    void longLineDrawnInItsPlace();
    void refusedConnectionTellsInABoxAndTheMemo();
    void noAnswerNamesEachFailure();
    void hopsAppearAsTheyArrive();
    void comNameStartsAtTheRegistry();
    void secondQueryClearsFirstReply();
    void serverLineFollowsHostText_data();
    void serverLineFollowsHostText();
    void domainRowAsksAboutItsCode_data();
    void domainRowAsksAboutItsCode();
    void domainRowWhileAQueryRunsStopsItAndAsks();
    void chainShowsEveryServerUnderItsHeader();
    void summaryAboveTheHops();
    void serverBehaviours_data();
    void serverBehaviours();
    void copyGivesTheMarksAsShown();
    void menuCopiesTheLastRdapJson_data();
    void menuCopiesTheLastRdapJson();
    void runningQueryShowsServerAndStop();
    void stopKeepsWhatArrived_data();
    void stopKeepsWhatArrived();
    void closingDuringQueryLeavesNoThread();
    void pasteKeepsOneLine_data();
    void pasteKeepsOneLine();

private:
    // pointAt sends the page's own component straight to one server; askThrough puts a hop chain
    // behind the page, for queries that pass from one named server to the next.
    void pointAt(int port);
    void askThrough(const TServers &servers);
    void query(const QString &host = QStringLiteral("example.org"));
    QStringList memoLines() const;

    // Texts of the message boxes raised so far in the test, oldest first. Tests for a failure
    // expect exactly one entry, tests for an answer expect none.
    QStringList messages;
};

// The page's query runs through the hop chain, every host sent to its
// loopback server.
void tst_whoispage::InitForm()
{
    // The test object outlives each window, so boxes recorded by an earlier test would otherwise
    // be counted in this one.
    messages.clear();
    // This list belongs to the class, not to one chain: a registry learned from IANA in one test
    // would change the first server asked, and the server line, in a later one.
    TWhoIsChain::ForgetTldServers();
    // Boxes are recorded instead of shown, so a failed query does not stop the test to wait for
    // somebody to press OK.
    SetMessageBoxHandler([this](TMessageKind, const QString &, const QString &text) { messages << text; });
    // Page 1 holds the host edit and the memo; page 0 holds the list of domains, which a few tests
    // visit and leave again.
    showPage(*form, 1);
}

// Builds a chain from the component's settings and hands its job to the page. Changes to the
// component, such as a server list, belong before this call, because the settings are taken here.
// The servers have to live until the query has ended, so tests declare them as locals ahead of the
// call.
void tst_whoispage::askThrough(const TServers &servers)
{
    TWhoIsChain chain;
    chain.CopySettings(*form->PXWhoIs);
    chain.SetTimeout(5000);
    // Names such as whois.iana.org are led to loopback ports by this map, so tests can use real
    // server names and see them in the headers.
    chain.SetAddressMap(servers.Map());
    // With the fallback on, a refused or silent port 43 would lead to a further RDAP attempt and
    // change both the hops and the last line of the memo.
    chain.SetRdapFallback(false);
    form->WhoIsPage->WhoIsJob = chain.Job();
}

void tst_whoispage::pointAt(int port)
{
    form->PXWhoIs->SetAutoSelectServer(false);
    form->PXWhoIs->SetAddress(QStringLiteral("127.0.0.1"));
    form->PXWhoIs->SetPort(port);
    // Tests that need another limit set it after pointAt, since this line would overwrite an
    // earlier value.
    form->PXWhoIs->SetTimeout(5000);
}

// Asks through the button and waits until the answer is shown.
void tst_whoispage::query(const QString &host)
{
    form->edHost->setText(host);
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    // The wait spins the event loop, which the worker's results need to reach the page. Its 20
    // seconds leave room for several hops of up to 5 seconds. Text that is refused at once leaves
    // nothing running, and the wait ends immediately.
    QTRY_VERIFY_WITH_TIMEOUT(!form->WhoIsQuery()->Running(), 20000);
}

// Reads the memo afresh on each call, so QTRY_COMPARE(memoLines(), ...) sees the text grow while
// it polls. An empty memo gives an empty list.
QStringList tst_whoispage::memoLines() const
{
    QStringList lines;
    for (int i = 0; i < form->memoWhoIs()->LineCount(); ++i)
        lines << form->memoWhoIs()->Line(i);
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
    // A single blank is enough: the button follows the length of the text, not whether it makes a
    // sensible query.
    QTest::newRow("one blank") << " " << 0 << true;
    // Three deletions leave "example.", which is still text, so the button stays enabled.
    QTest::newRow("domain") << "example.org" << 3 << true;
}

void tst_whoispage::buttonFollowsHostText()
{
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(bool, enabled);
    // The host edit has to hold the focus as soon as the page is shown, so that the user can type
    // without clicking first.
    QVERIFY(form->edHost->hasFocus());
    QVERIFY(!form->btnWhoIs->isEnabled());
    QTest::keyClicks(form->edHost, typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(form->edHost, Qt::Key_Backspace);
    QCOMPARE(form->btnWhoIs->isEnabled(), enabled);
}

void tst_whoispage::enterInHostEditQueries()
{
    TLoopbackServer server(ReplyScript("reply\n"));
    pointAt(server.Port());
    QTest::keyClick(form->edHost, Qt::Key_Return); // empty: nothing to ask
    QTest::keyClicks(form->edHost, "example.org");
    QTest::keyClick(form->edHost, Qt::Key_Return);
    QTRY_COMPARE(memoLines(), (QStringList{"[WHOIS 127.0.0.1]", "reply"}));
    // One connection after two presses of Return proves that the first, on the empty edit, reached
    // no server.
    QCOMPARE(server.Connections(), 1);
    QCOMPARE(server.Received(0), QByteArray("example.org\r\n"));
}

// Blanks around the name are cut from the request line, while its capitals are kept. The
// component's Domain still holds the text with its blanks, so the trimming happens on the way to
// the server and not in the stored value.
void tst_whoispage::sendsHostTextAsTyped()
{
    TLoopbackServer server(ReplyScript("ok\n"));
    pointAt(server.Port());
    QTest::keyClicks(form->edHost, " Example.COM ");
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QTRY_COMPARE(memoLines(), (QStringList{"[WHOIS 127.0.0.1]", "ok"}));
    QCOMPARE(server.Received(0), QByteArray("Example.COM\r\n"));
    QCOMPARE(form->PXWhoIs->Domain(), QStringLiteral(" Example.COM "));
    // Once the answer is in, the busy cursor and the Stop caption that belong to a running query
    // must be gone again.
    QCOMPARE(form->tsWhoIs->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(form->btnWhoIs->text(), QStringLiteral("..."));
}

void tst_whoispage::textThatIsNoQueryIsRefusedBeforeAnyNetwork_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::newRow("web address") << "http://example.com" << "http://example.com is a web address; ask about example.com";
    QTest::newRow("e-mail address") << "info@example.org" << "info@example.org is an e-mail address; ask about example.org";
}

// The refusal comes within the click itself: the memo is compared straight away, without waiting
// on the event loop, and no query may be running afterwards. The hint goes to the memo and not to
// a box.
void tst_whoispage::textThatIsNoQueryIsRefusedBeforeAnyNetwork()
{
    QFETCH(QString, typed);
    QFETCH(QString, line);
    TServers servers;
    AddTheInternet(servers);
    askThrough(servers);
    form->edHost->setText(typed);
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QCOMPARE(memoLines(), QStringList{line});
    QVERIFY(!form->WhoIsQuery()->Running());
    QCOMPARE(form->btnWhoIs->text(), QStringLiteral("..."));
    QCOMPARE(servers[QStringLiteral("whois.iana.org")].Connections(), 0);
    QVERIFY(messages.isEmpty());
}

void tst_whoispage::showsReplyLineByLine_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("lines");
    // Line ends separate lines, and one at the very end adds no empty line: "a\n\nb\n" gives three
    // lines, not four.
    QTest::newRow("empty line between") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    QTest::newRow("CR LF line ends") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    // An empty reply leaves the header standing alone in the memo.
    QTest::newRow("empty reply") << QByteArray() << QStringList{};
    QTest::newRow("no trailing LF") << QByteArray("x\ny") << QStringList{"x", "y"};
    QTest::newRow("leading LF") << QByteArray("\nz") << QStringList{"", "z"};
    QTest::newRow("UTF-8") << QByteArray("Z\xc3\xbcrich\n") << QStringList{QString::fromUtf8("Zürich")};
    // These bytes are not valid UTF-8, so the reply is read as Windows-1251, where 0xCC is М and
    // 0xEE is о.
    QTest::newRow("Windows-1251") << QByteArray("\xcc\xee\xf1\xea\xe2\xe0\r\n")
                                  << QStringList{QString::fromUtf8("Москва")};
    // A byte order mark stays in the text as U+FEFF, at the first line as well as at later ones.
    // The literal is split after \xbf because a hex escape takes in all the hex digits that
    // follow, and "a" and "b" are hex digits.
    QTest::newRow("BOM at every line start") << QByteArray("\xef\xbb\xbf" "a\n\xef\xbb\xbf" "b\n")
                                             << QStringList{u"\uFEFFa"_qs, u"\uFEFFb"_qs};
}

void tst_whoispage::showsReplyLineByLine()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, lines);
    TLoopbackServer server(ReplyScript(reply, {3}));
    pointAt(server.Port());
    query();
    // The header line is put in front here, so the table rows list nothing but the reply's own
    // lines.
    QCOMPARE(memoLines(), QStringList{"[WHOIS 127.0.0.1]"} + lines);
    QVERIFY(messages.isEmpty());
}

// A memo filled by a query has to show its beginning, with nothing selected, even though the text
// was added at the end. The 400 lines of more than 100 characters are there to make both scroll
// bars necessary.
void tst_whoispage::longReplyShownFromFirstLine()
{
    QByteArray reply;
    for (int i = 0; i < 400; ++i)
        reply += "line " + QByteArray::number(i) + " " + QByteArray(100, 'x') + "\r\n";
    TLoopbackServer server(ReplyScript(reply));
    pointAt(server.Port());
    query();
    TTextView *memo = form->memoWhoIs();
    // 400 reply lines and the header; the CR LF after the last line adds none.
    QCOMPARE(memo->LineCount(), 401);
    QCOMPARE(memo->FirstVisibleLine(), 0);
    QVERIFY(!memo->HasSelection());
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    QCOMPARE(memo->horizontalScrollBar()->value(), 0);
    QVERIFY(memo->verticalScrollBar()->maximum() > 0);
    QVERIFY(memo->horizontalScrollBar()->maximum() > 0);
    // The top left corner has to map to the first character of the whole text, which shows that
    // painting and hit testing agree on the scroll position.
    QCOMPARE(memo->OffsetAt(QPoint(2, 2)), 0);

    // Scrolling, selecting with the mouse and copying work as in an edit.
    memo->verticalScrollBar()->setValue(10);
    QCOMPARE(memo->Line(memo->FirstVisibleLine()), QStringLiteral("line 9 ") + QString(100, u'x'));
    const int lineHeight = memo->fontMetrics().lineSpacing();
    // Pressing near the left edge puts the anchor before the first character of the top row; the
    // release two rows down ends before the first character there. The selection is thus two whole
    // lines with their line ends.
    QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, QPoint(3, lineHeight / 2));
    QTest::mouseMove(memo->viewport(), QPoint(3, lineHeight * 2 + lineHeight / 2));
    QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, QPoint(3, lineHeight * 2 + lineHeight / 2));
    QCOMPARE(memo->SelectedText(), QStringLiteral("line 9 %1\nline 10 %1\n").arg(QString(100, u'x')));
    // Dragging below the view scrolls on and selects further.
    QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, QPoint(3, lineHeight / 2));
    QTest::mouseMove(memo->viewport(), QPoint(3, memo->viewport()->height() + 5));
    QCOMPARE(memo->FirstVisibleLine(), 11);
    QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, QPoint(3, memo->viewport()->height() + 5));
    QVERIFY(memo->SelectedText().startsWith(QStringLiteral("line 9 ")));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(memo->SelectedText(), memo->Text());
}

void tst_whoispage::longLineScrollsToItsEnd_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("1 MiB") << (1 << 20);
    // Wider in pixels than the range the view once clamped to.
    QTest::newRow("4 MiB") << (4 << 20);
}

// Only the visible part of a very long line is laid out; scrolled to the
// end, the view still finds the characters under the mouse.
void tst_whoispage::longLineScrollsToItsEnd()
{
    QFETCH(int, length);
    TTextView *memo = form->memoWhoIs();
    // The Z marks the last character, at index length. The text holds no blanks, so it is a single
    // word, and a double click anywhere in it selects the whole line.
    const QString line = QString(length, u'a') + u'Z';
    memo->SetText(line);
    memo->viewport()->repaint();
    // The maximum is read after a repaint, when the view has had the chance to measure the new
    // text.
    memo->horizontalScrollBar()->setValue(memo->horizontalScrollBar()->maximum());
    memo->viewport()->repaint();
    const qsizetype atEnd = memo->OffsetAt(QPoint(memo->viewport()->width() - 6, 2));
    // Near the right edge the offset may be that of the Z or the position behind it; anything
    // smaller means that the end of the line was not reached.
    QVERIFY2(atEnd >= line.size() - 1, qPrintable(QString::number(atEnd)));
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, QPoint(memo->viewport()->width() - 6, 2));
    QCOMPARE(memo->SelectedText(), line);
}

namespace {

// The leftmost and rightmost columns of the first text line's rows that
// differ from the memo's background; -1 for none.
std::pair<int, int> InkColumns(TTextView *memo)
{
    // Grabbing the viewport draws it as the user sees it, without scroll bars or frame, so column
    // 0 is the left edge of the visible text.
    const QImage image = memo->viewport()->grab().toImage();
    const QRgb base = memo->palette().color(QPalette::Base).rgb();
    const int rows = std::min(image.height(), memo->fontMetrics().height());
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < rows; ++y)
            if (image.pixel(x, y) != base) {
                // The first column with ink sets left once; right moves on with every further one
                // and ends at the last. The break leaves the row loop, as one differing pixel
                // settles a column.
                left = left < 0 ? x : left;
                right = x;
                break;
            }
    return {left, right};
}

} // namespace

// A line too long to lay out whole is drawn a slice at a time: the slice's
// characters appear where they would if the whole line were drawn. One
// marker in a line of blanks, scrolled to, is found by its pixels where a
// marker at the start of a line is, moved by its column.
void tst_whoispage::longLineDrawnInItsPlace_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("length");
    QTest::newRow("short line") << 300 << 1000;
    QTest::newRow("long line, early") << 3000 << 20000;
    QTest::newRow("long line, middle") << 10000 << 20000;
    QTest::newRow("line of a megabyte, near the end") << (1 << 20) - 50 << (1 << 20);
}

// Measures an X at the start of a line first, then the same X at a far column, and compares the
// two after allowing for the column's width and the scrolling. Both edges of the letter are
// compared, so one that is cut off or stretched is found as well as one that is shifted.
void tst_whoispage::longLineDrawnInItsPlace()
{
    QFETCH(int, column);
    QFETCH(int, length);
    TTextView *memo = form->memoWhoIs();
    memo->SetText(QStringLiteral("X"));
    memo->viewport()->repaint();
    // These two columns are the reference: the margin before the text and the ink of the letter
    // are both in them, so the test needs no knowledge of either.
    const auto [atStart, atStartRight] = InkColumns(memo);
    QVERIFY(atStart >= 0);

    QString line(length, u' ');
    line[column] = u'X';
    memo->SetText(line);
    memo->viewport()->repaint();
    const qreal advance = QFontMetricsF(memo->font()).horizontalAdvance(u'X');
    // Multiplying the column by one advance is right only where a blank is as wide as an X, so the
    // test insists on a font of fixed width.
    QCOMPARE(QFontMetricsF(memo->font()).horizontalAdvance(u' '), advance);
    // Aims to leave the marker about 100 pixels from the left edge. With an advance of 8, column
    // 300 starts at 2400, the scroll value is 2300, and the ink is expected at atStart + 100. Near
    // the end of a line the bar may stop earlier; the expected place is worked out from the value
    // really used.
    const int scroll = std::min(int(column * advance) - 100, memo->horizontalScrollBar()->maximum());
    memo->horizontalScrollBar()->setValue(scroll);
    // The bar clamps what it is given without complaint; a different value here would make the
    // arithmetic below wrong.
    QCOMPARE(memo->horizontalScrollBar()->value(), scroll);
    memo->viewport()->repaint();
    const auto [left, right] = InkColumns(memo);
    // Within a pixel: the slice starts on a whole pixel.
    QVERIFY2(qAbs(left - (atStart + column * advance - scroll)) <= 1.0, qPrintable(QString::number(left)));
    QVERIFY2(qAbs(right - (atStartRight + column * advance - scroll)) <= 1.0, qPrintable(QString::number(right)));
}

// A query that brought no answer shows the failure in a box; the memo holds
// the same line under the server's header.
void tst_whoispage::refusedConnectionTellsInABoxAndTheMemo()
{
    // The box and the memo must give the same text, and the check uses the box's own message for
    // the memo, so just the word "refused" is fixed and the rest of the system's wording may vary.
    TRefusedPort refused;
    pointAt(refused.Port());
    query();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QStringLiteral("refused"), Qt::CaseInsensitive), qPrintable(messages[0]));
    QCOMPARE(memoLines(), (QStringList{"[WHOIS 127.0.0.1]", messages[0]}));
    QCOMPARE(form->PXWhoIs->Domain(), QStringLiteral("example.org"));
    // The window goes on: the next search still works.
    showPage(*form, 0);
    // Typing a code on the first page still finds its row after a failed query.
    QTest::keyClicks(form->edCode, "GB");
    QCOMPARE(selectedRow(form->lbDomain), QStringLiteral("  1GB   United Kingdom"));
}

// Three queries in a row, the last one failing: the memo holds what belongs to the newest query,
// and a failure clears the earlier reply just as an answer does. The inner blocks end each server
// before the next one starts.
void tst_whoispage::secondQueryClearsFirstReply()
{
    {
        TLoopbackServer server(ReplyScript("first reply\n"));
        pointAt(server.Port());
        query(QStringLiteral("one.example"));
        QCOMPARE(memoLines(), (QStringList{"[WHOIS 127.0.0.1]", "first reply"}));
    }
    {
        TLoopbackServer server(ReplyScript("second\n"));
        pointAt(server.Port());
        query(QStringLiteral("two.example"));
        QCOMPARE(memoLines(), (QStringList{"[WHOIS 127.0.0.1]", "second"}));
    }
    TRefusedPort refused;
    pointAt(refused.Port());
    query(QStringLiteral("two.example"));
    QCOMPARE(memoLines().size(), 2);
    QVERIFY(!memoLines().contains(QStringLiteral("second")));
    // The two answered queries raised no box, so the single entry belongs to the refused one.
    QCOMPARE(messages.size(), 1);
}

// IANA only leads on: where the server it names fails, nothing was
// answered, and the box names the failure the memo shows.
void tst_whoispage::noAnswerNamesEachFailure()
{
    TServers servers;
    AddTheInternet(servers);
    // IANA answers and refers to one.example, which refuses. The memo therefore begins with IANA's
    // header and ends with the header and the failure of the second server.
    servers.Refuse("one.example");
    askThrough(servers);
    query(QStringLiteral("example.deep"));

    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QStringLiteral("[one.example failed: ")), qPrintable(messages[0]));
    const QStringList lines = memoLines();
    QCOMPARE(lines.first(), QStringLiteral("[WHOIS whois.iana.org]"));
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"[WHOIS one.example]", messages[0]}));
}

// Each hop's text is in the memo as soon as the hop has ended, while the
// next server is asked; what the user selected and where the memo was
// scrolled stay as the user left them when more text comes.
void tst_whoispage::hopsAppearAsTheyArrive()
{
    // The refer line leads the chain on to one.example. The 200 remarks make the memo long enough
    // to scroll while that server keeps silent, which holds the query open for as long as the test
    // needs.
    QByteArray iana = "refer:        one.example\n";
    for (int i = 0; i < 200; ++i)
        iana += "remarks:      line " + QByteArray::number(i) + "\n";
    TServers servers;
    servers.Add("whois.iana.org", iana);
    servers.Add("one.example", {TServerStep::Read(), TServerStep::Silence()});
    askThrough(servers);
    form->edHost->setText(QStringLiteral("example.deep"));
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(memoLines().contains(QStringLiteral("remarks:      line 199")), 20000);
    // IANA's last line is on display while the query still runs, which proves that hops are shown
    // one by one and not together at the end.
    QVERIFY(form->WhoIsQuery()->Running());
    QTRY_VERIFY(form->lblWhoIsStatus()->text().startsWith(QStringLiteral("Asking one.example")));
    TTextView *memo = form->memoWhoIs();
    // A double click selects a word in the memo's top line; the text is kept for comparison after
    // more lines have come in.
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, QPoint(10, 2));
    const QString selected = memo->SelectedText();
    QVERIFY(!selected.isEmpty());
    memo->verticalScrollBar()->setValue(50);

    // The same button that starts a query stops a running one. Stopping adds the second hop's
    // header and a closing line, which is the new text that must disturb neither selection nor
    // scroll position.
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton); // Stop
    QTRY_VERIFY_WITH_TIMEOUT(!form->WhoIsQuery()->Running(), 20000);
    QCOMPARE(memoLines().mid(memoLines().size() - 2), (QStringList{"[WHOIS one.example]", "[query stopped]"}));
    QCOMPARE(memo->SelectedText(), selected);
    QCOMPARE(memo->verticalScrollBar()->value(), 50);
}

void tst_whoispage::serverLineFollowsHostText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::newRow("nothing typed") << "" << "";
    QTest::newRow("table key") << "example.de" << " Server: whois.denic.de, then RDAP if port 43 fails";
    QTest::newRow("two-label key") << "shop.uk.com" << " Server: whois.centralnic.com, then RDAP if port 43 fails";
    QTest::newRow("from the built-in records")
        << "example.org" << " Server: whois.publicinterestregistry.org, then RDAP if port 43 fails";
    // No server is known for this ending, so the line names IANA and says that a second server
    // follows.
    QTest::newRow("through IANA") << "example.nosuchtld"
                                  << " Server: whois.iana.org, then the server it names, then RDAP if port 43 fails";
    // A label without a dot is a question about the top-level domain itself: IANA answers it, so
    // the line promises neither a further server nor RDAP.
    QTest::newRow("bare top-level label") << "de" << " Server: whois.iana.org";
    QTest::newRow("address") << "192.0.2.1"
                             << " Server: whois.iana.org, then the server it names, then RDAP if port 43 fails";
}

// The line changes with every keystroke and sits between the host row and
// the memo, covering neither.
void tst_whoispage::serverLineFollowsHostText()
{
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QTest::keyClicks(form->edHost, typed);
    QCOMPARE(form->lblWhoIsServer()->text(), line);

    QVERIFY(form->lblWhoIsServer()->isVisible());
    // The label, the memo and the edit need not share a parent, so all three are brought into the
    // form's coordinates before they are compared.
    const QRect label(form->lblWhoIsServer()->mapTo(form.get(), QPoint()), form->lblWhoIsServer()->size());
    const QRect memo(form->memoWhoIs()->mapTo(form.get(), QPoint()), form->memoWhoIs()->size());
    const QRect host(form->edHost->mapTo(form.get(), QPoint()), form->edHost->size());
    QVERIFY(!label.intersects(memo));
    QVERIFY(!label.intersects(host));
    // QRect's bottom is the last row inside the rectangle, so a strict comparison means that the
    // two share no row of pixels.
    QVERIFY(label.bottom() < memo.top());
    QVERIFY(host.bottom() < label.top());
    QVERIFY(form->tsWhoIs->rect().contains(QRect(form->lblWhoIsServer()->pos(), form->lblWhoIsServer()->size())));
    QVERIFY(label.height() >= form->lblWhoIsServer()->fontMetrics().height());
}

void tst_whoispage::domainRowAsksAboutItsCode_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("code");
    QTest::newRow("country, double click") << "  6DE   Germany" << false << "de";
    QTest::newRow("generic, Enter") << "   COM  Commercial" << true << "com";
    // A retired code is asked about like a current one; the list's text does not decide whether a
    // query is made.
    QTest::newRow("retired code, double click") << "   ZR   Zaire" << false << "zr";
}

// Asking from the list has to do four things: open the WHOIS page, mark it in the outlook bar, put
// the code in lower case into the host edit, and start the query. The capitals in the reply show
// that the memo's text comes from the server and not from the edit.
void tst_whoispage::domainRowAsksAboutItsCode()
{
    QFETCH(QString, row);
    QFETCH(bool, byEnter);
    QFETCH(QString, code);

    TServers servers;
    servers.Add(QStringLiteral("whois.iana.org"), "domain:       " + code.toUpper().toLatin1() + "\n");
    askThrough(servers);
    TListBox *list = selectRowOnPage(*form, 0, row);
    QVERIFY(list);
    // The row is remembered before the input events, since those may change the page and the
    // selection.
    const int index = list->ItemIndex();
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
    QCOMPARE(form->lblWhoIsServer()->text(), QStringLiteral(" Server: whois.iana.org"));
    QTRY_COMPARE(memoLines(), (QStringList{"[WHOIS whois.iana.org]", "domain:       " + code.toUpper()}));
    TLoopbackServer &server = servers[QStringLiteral("whois.iana.org")];
    // The click and the double click together must ask once; a second connection would mean that
    // the single click or a repeated signal had asked too.
    QCOMPARE(server.Connections(), 1);
    QCOMPARE(server.Received(0), code.toLatin1() + "\r\n");
    QVERIFY(messages.isEmpty());
}

// Asking about a row while a query still runs stops that query and asks
// about the row, instead of only stopping.
void tst_whoispage::domainRowWhileAQueryRunsStopsItAndAsks()
{
    TServers servers;
    servers.Add(QStringLiteral("whois.iana.org"), "domain:       DE\n");
    servers.Add(QStringLiteral("whois.silent.example"), TServerScript{TServerStep::Read(), TServerStep::Silence()});
    // The list is set before askThrough, which takes the settings over from the component. Names
    // ending in "silent" go to the server that keeps silent, everything else to IANA.
    form->PXWhoIs->SetServerList({QStringLiteral("*=whois.iana.org"), QStringLiteral("silent=whois.silent.example")});
    askThrough(servers);
    form->edHost->setText(QStringLiteral("example.silent"));
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    // Waiting for the connection makes sure that the first query is really under way when the row
    // is chosen.
    QTRY_COMPARE(servers[QStringLiteral("whois.silent.example")].Connections(), 1);
    QVERIFY(form->WhoIsQuery()->Running());

    TListBox *list = selectRowOnPage(*form, 0, QStringLiteral("  6DE   Germany"));
    QVERIFY(list);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);

    // The memo holds the row's answer and nothing else: the stopped query leaves neither its
    // header nor a "[query stopped]" line behind.
    QTRY_COMPARE(memoLines(), (QStringList{"[WHOIS whois.iana.org]", "domain:       DE"}));
    QCOMPARE(form->edHost->text(), QStringLiteral("de"));
    QVERIFY(!form->WhoIsQuery()->Running());
    QVERIFY(messages.isEmpty());
}

// A query through IANA, the registry and the registrar: the memo shows
// each reply under its server, the registry's before the registrar's, and
// the server line then names the registry IANA pointed to.
void tst_whoispage::chainShowsEveryServerUnderItsHeader()
{
    TServers servers;
    AddTheInternet(servers);
    // The registry's reply names the registrar's server, which makes the chain go on to a third
    // hop. The lines are indented and end in CR LF, and the indent has to survive into the memo.
    servers.Add("one.example", "   Domain Name: EXAMPLE.DEEP\r\n   Registrar WHOIS Server: whois.registrar.example\r\n");
    askThrough(servers);
    query(QStringLiteral("example.deep"));

    const QStringList lines = memoLines();
    // indexOf gives -1 for a line that is not there, and each check asks for a place behind the
    // one before, so an absent line fails just like one out of order.
    const auto at = [&lines](const char *line) { return lines.indexOf(QString::fromLatin1(line)); };
    QVERIFY2(at("[WHOIS whois.iana.org]") == 0, qPrintable(lines.join(u'\n')));
    // The two trailing blanks are part of what IANA sent; the memo shows lines as they came and
    // does not trim them.
    QVERIFY(at("refer:        one.example  ") > 0);
    QVERIFY(at("[WHOIS one.example]") > at("refer:        one.example  "));
    QVERIFY(at("   Domain Name: EXAMPLE.DEEP") > at("[WHOIS one.example]"));
    QVERIFY(at("[WHOIS whois.registrar.example]") > at("   Domain Name: EXAMPLE.DEEP"));
    QCOMPARE(lines.last(), QStringLiteral("Registrant Organization: Example Inc."));
    QVERIFY(messages.isEmpty());
    // Before the query this line would have named IANA. The registry learned on the way is
    // remembered, and InitForm clears it again for the next test.
    QCOMPARE(form->lblWhoIsServer()->text(), QStringLiteral(" Server: one.example, then RDAP if port 43 fails"));

    // A screen reader reading line by line hears the lines as they stand.
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(form->memoWhoIs())->textInterface();
    QVERIFY(text);
    QStringList read;
    int start = 0;
    int end = 0;
    // Steps through the memo as a screen reader does, from the start of one line to the line after
    // it. A blank line is read as its line end, so an empty result means that the text is
    // finished, not that a line is blank.
    for (QString line = text->textAtOffset(0, QAccessible::LineBoundary, &start, &end); !line.isEmpty();
         line = text->textAfterOffset(start, QAccessible::LineBoundary, &start, &end))
        read << (line.endsWith(u'\n') ? line.chopped(1) : line);
    QCOMPARE(read, lines);
}

// A first .com query asks the registry the built-in records name, in the
// form it needs, and the header shows that form.
void tst_whoispage::comNameStartsAtTheRegistry()
{
    TServers servers;
    AddTheInternet(servers);
    askThrough(servers);
    query(QStringLiteral("example.com"));

    const QStringList lines = memoLines();
    QCOMPARE(lines.first(), QStringLiteral("[WHOIS whois.verisign-grs.com, asked \"domain example.com\"]"));
    QVERIFY(lines.contains(QStringLiteral("[WHOIS whois.registrar.example]")));
    // The registry for .com is known beforehand, so IANA is not asked at all, although its server
    // is there to answer.
    QCOMPARE(servers["whois.iana.org"].Connections(), 0);
    QVERIFY(messages.isEmpty());
}

// The answer at a glance above the hops: whole at the window's first size,
// selectable, read line by line, copied from the memo's menu; the next query
// clears it until its own answer comes.
void tst_whoispage::summaryAboveTheHops()
{
    TServers servers;
    AddTheInternet(servers);
    askThrough(servers);
    QTextEdit *summary = form->WhoIsPage->memoWhoIsSummary();
    // Without an answer the summary takes no room on the page.
    QVERIFY(!summary->isVisible());
    query(QStringLiteral("example.com"));

    QTRY_VERIFY(summary->isVisible());
    const QStringList lines = summary->toPlainText().split(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("Domain: example.com, registered"));
    QVERIFY(lines.contains(QStringLiteral("Name servers: ns1.example.net")));
    QVERIFY(lines.contains(QStringLiteral("Registrant: Example Inc.")));
    // The raw hops follow unchanged.
    QVERIFY(memoLines().first().startsWith(QStringLiteral("[WHOIS ")));
    // The summary stands in its own widget; its lines must not turn up among the raw replies in
    // the memo as well.
    QVERIFY(!memoLines().contains(lines.first()));
    // The checks that follow hold for this size: the summary has to fit above the memo without
    // scrolling when the window has its first size.
    QCOMPARE(form->size(), QSize(549, 339));
    const QRect shown = summary->geometry();
    QVERIFY(shown.bottom() < form->memoWhoIs()->geometry().top());
    QVERIFY(form->tsWhoIs->rect().contains(shown));
    QVERIFY2(summary->verticalScrollBar()->maximum() == 0, "the summary must show without scrolling");
    QVERIFY(summary->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The tooltip of a summary line tells which server the fact came from, here the registry.
    QVERIFY(form->WhoIsPage->SummaryLines().at(1).Tooltip.contains(QStringLiteral("whois.verisign-grs.com")));

    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(summary);
    QVERIFY(reader && reader->textInterface());
    int start = 0, end = 0;
    QCOMPARE(reader->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &start, &end).trimmed(),
             lines.first());

    QMenu *menu = form->memoWhoIs()->CreateStandardContextMenu();
    // The view builds the standard entries and the page adds its own through this handler, so the
    // test calls both in the order used for a real right click.
    form->memoWhoIs()->OnContextMenu(menu);
    QAction *copy = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QLatin1String("Copy summary"))
            copy = action;
    QVERIFY(copy && copy->isEnabled());
    // Emptied first, so that text left over from an earlier copy cannot pass for the result.
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.join(u'\n'));
    delete menu;

    form->edHost->setText(QStringLiteral("nosuchdomain.test"));
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    // The summary is hidden within the click, before any reply can have arrived, so an old answer
    // is not shown beside a new question.
    QVERIFY(!summary->isVisible());
    // The running query has to end before the job is replaced below, or its result could reach the
    // page in the middle of the next check.
    QTRY_VERIFY_WITH_TIMEOUT(!form->WhoIsQuery()->Running(), 20000);

    // A full record from registry and registrar still shows whole.
    form->WhoIsPage->WhoIsJob = [](const TQueryText &, TCancelToken &, std::chrono::steady_clock::time_point,
                                   const TWhoIsAsking &, const TWhoIsHopDone &) {
        QList<TWhoIsHop> hops;
        for (const char *server : {"whois.verisign-grs.com", "whois.registrar.example"}) {
            QFile file(QStringLiteral(QUILLON_SUMMARY_TESTDATA "/%1")
                           .arg(hops.isEmpty() ? "gtld.txt" : "gtld-registrar.txt"));
            file.open(QIODevice::ReadOnly);
            TWhoIsHop hop;
            hop.Server = QString::fromLatin1(server);
            hop.Reply = file.readAll();
            hops << hop;
        }
        return hops;
    };
    query(QStringLiteral("example.com"));
    QTRY_VERIFY(summary->isVisible());
    // Eight line breaks mean nine lines or more, enough to show that the room for the summary
    // grows with its content.
    QVERIFY(summary->toPlainText().count(u'\n') >= 8);
    QVERIFY(summary->toPlainText().contains(QStringLiteral("Registrant: redacted, US")));
    QVERIFY(form->tsWhoIs->rect().contains(summary->geometry()));
    QVERIFY(summary->geometry().bottom() < form->memoWhoIs()->geometry().top());
    QCOMPARE(summary->verticalScrollBar()->maximum(), 0);
}

// How a query ends for each kind of server: the memo holds the header, what
// the server sent as far as it is shown (all of it, or its start), and the
// line that says how the query ended.
void tst_whoispage::serverBehaviours_data()
{
    // A script can be a column because its type is made known to Qt's meta-type system at the top.
    QTest::addColumn<TServerScript>("script");
    QTest::addColumn<int>("deadline");
    QTest::addColumn<QString>("body");        // the memo between header and last line
    QTest::addColumn<bool>("bodyIsPrefix");   // only a non-empty start of it arrives
    QTest::addColumn<QString>("lastLine");

    const QString inTime = QStringLiteral("[the server did not finish in time]");
    // Nothing arrives, so the body is empty and the memo holds just the header and the closing
    // line. The deadline of 1000 ms ends the query well before the 5000 ms timeout from pointAt.
    QTest::newRow("silent") << TServerScript{TServerStep::Read(), TServerStep::Silence()} << 1000 << QString()
                            << false << inTime;
    // Bytes keep coming every 200 ms, far inside the 5000 ms timeout, so it takes the deadline for
    // the whole query to end this one. About five letters fit into a second; the exact number
    // depends on timing, hence the comparison by prefix.
    QTest::newRow("trickle, 1 byte every 200 ms")
        << TrickleScript("abcdefghijklmnopqrstuvwxyz", 200) << 1000 << QStringLiteral("abcdefghijklmnopqrstuvwxyz")
        << true << inTime;
    const QByteArray endless = "endless line of a server that never stops\n";
    // The expected text must be at least as long as what is shown. The line has 42 bytes, and
    // 4194304 / 42 + 1 is 99865 repeats, or 4194330 bytes, just over the limit of 4 MiB.
    QTest::newRow("endless") << TServerScript{TServerStep::Read(), TServerStep::Endless(endless)} << 20000
                             << QString::fromLatin1(endless.repeated((4 << 20) / endless.size() + 1)) << true
                             << QStringLiteral("[reply cut at 4 MiB]");
    const QByteArray big = testsupport::NumberedLines(5 << 20, "line ", " of a long reply\r\n");
    // The cut is made on the raw bytes, CRs included; only then are the CRs removed, as the memo
    // does not show them. The other order would let more text through than 4 MiB of reply holds. A
    // line end right at the cut adds no line, so it is dropped.
    QString first4MiB = QString::fromLatin1(big.left(4 << 20)).remove(u'\r');
    if (first4MiB.endsWith(u'\n'))
        first4MiB.chop(1);
    QTest::newRow("5 MiB") << ReplyScript(big) << 20000 << first4MiB << false
                           << QStringLiteral("[reply cut at 4 MiB]");
    // One invalid byte, 0xFF, makes the whole reply Windows-1251, not just its own line: the é
    // that was valid UTF-8 is shown as the two characters of 0xC3 and 0xA9, and 0xFF as я.
    QTest::newRow("invalid UTF-8") << ReplyScript("caf\xc3\xa9\n\xff\n") << 20000
                                   << QString::fromUtf8("cafГ©\nя") << false << QString::fromUtf8("я");
    // Characters that would reorder the text are spelled out as <U+202E>, and control characters
    // become their visible pictures, 0x1B for instance U+241B. The tab stays a tab. Without this a
    // name such as the one here could be displayed with its letters turned round.
    QTest::newRow("bidi overrides and controls")
        << ReplyScript("rlo\xe2\x80\xaeTXT.EXE\n\x01\x1b[31m\tred\x7f\n\xe2\x81\xa6" "a\xe2\x81\xa9\xe2\x80\x8f\xd8\x9c\n")
        << 20000 << QString::fromUtf8("rlo<U+202E>TXT.EXE\n\u2401\u241b[31m\tred\u2421\n<U+2066>a<U+2069><U+200F><U+061C>")
        << false << QString::fromUtf8("<U+2066>a<U+2069><U+200F><U+061C>");
}

void tst_whoispage::serverBehaviours()
{
    QFETCH(TServerScript, script);
    QFETCH(int, deadline);
    QFETCH(QString, body);
    QFETCH(bool, bodyIsPrefix);
    QFETCH(QString, lastLine);

    TLoopbackServer server(script);
    pointAt(server.Port());
    // Set after pointAt and before the query, so that it applies to this query.
    form->PXWhoIs->SetDeadline(deadline);
    query();

    QStringList lines = memoLines();
    QCOMPARE(lines.value(0), QStringLiteral("[WHOIS 127.0.0.1]"));
    QCOMPARE(lines.last(), lastLine);
    // Closing lines written by the page begin with a bracket and are left out of the body. In the
    // rows without one, the last line belongs to the reply: for the invalid UTF-8 row the memo has
    // three lines, and the body is the last two of them.
    const bool ownLastLine = lastLine.startsWith(u'[');
    const QString shown = lines.mid(1, lines.size() - (ownLastLine ? 2 : 1)).join(u'\n');
    if (bodyIsPrefix) {
        // The empty text is a prefix of everything, so it has to be ruled out separately.
        QVERIFY(!shown.isEmpty());
        QVERIFY2(body.startsWith(shown), qPrintable(shown.left(200)));
    } else {
        QCOMPARE(shown, body);
    }
    // None of these endings raises a box, not even the silent server's; the memo's last line tells
    // it.
    QVERIFY(messages.isEmpty());
}

// The marks in place of control characters are part of the memo's text, so the clipboard and a
// screen reader get what is on display and not the bytes behind it. Here 0x07 becomes U+2407.
void tst_whoispage::copyGivesTheMarksAsShown()
{
    TLoopbackServer server(ReplyScript("rlo\xe2\x80\xaeTXT.EXE\x07\n"));
    pointAt(server.Port());
    query();
    TTextView *memo = form->memoWhoIs();
    const QString shown = QString::fromUtf8("[WHOIS 127.0.0.1]\nrlo<U+202E>TXT.EXE\u2407");
    QCOMPARE(memo->Text(), shown);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(memo);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Value), shown);
    QVERIFY(accessible->state().readOnly);

    std::unique_ptr<QMenu> menu(memo->CreateStandardContextMenu());
    // Copy is the first entry of the standard menu; value(0) gives null for an empty menu, which
    // the next check catches.
    QAction *copy = menu->actions().value(0);
    QVERIFY(copy && !copy->isEnabled()); // nothing selected yet
    memo->SelectAll();
    // The menu is built again after selecting, because the first one was made while there was
    // nothing to copy.
    menu.reset(memo->CreateStandardContextMenu());
    copy = menu->actions().value(0);
    QVERIFY(copy->isEnabled());
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), shown);
}

// The memo's menu offers the last RDAP answer as the server sent it; before
// any RDAP answer the entry is there but disabled.
void tst_whoispage::menuCopiesTheLastRdapJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("UTF-8") << QByteArray(R"({"objectClassName":"domain","ldhName":"EXAMPLE.COM","x":"b\xc3\xbc"})");
    // Bytes that are no UTF-8 are given as they came, not replaced.
    QTest::newRow("not UTF-8") << QByteArray("{\"objectClassName\":\"domain\",\"ldhName\":\"EXAMPLE.COM\",\"x\":\"\xff\xfe\xc3\"}");
}

void tst_whoispage::menuCopiesTheLastRdapJson()
{
    QFETCH(QByteArray, json);
    // Builds the memo's menu anew and lets the page add its entries, then picks out the one under
    // test. It is called before and after the answer, since whether the entry is enabled depends
    // on what the page holds at that moment.
    const auto copyRdapJson = [this]() -> QAction * {
        QMenu *menu = form->memoWhoIs()->CreateStandardContextMenu();
        form->memoWhoIs()->OnContextMenu(menu);
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("Copy RDAP JSON"))
                return action;
        return nullptr;
    };
    QAction *copy = copyRdapJson();
    QVERIFY(copy && !copy->isEnabled());

    // The JSON is captured by value, as the job runs on the page's worker and not in this
    // function. The reply text and the JSON travel in the same hop: the memo shows the first, the
    // menu copies the second.
    form->WhoIsPage->WhoIsJob = [json](const TQueryText &, TCancelToken &, std::chrono::steady_clock::time_point, const TWhoIsAsking &, const TWhoIsHopDone &) {
        TWhoIsHop hop;
        hop.Protocol = QStringLiteral("RDAP");
        hop.Server = QStringLiteral("https://rdap.example/domain/example.com");
        hop.Reply = "Domain Name: EXAMPLE.COM\n";
        hop.Json = json;
        return QList<TWhoIsHop>{hop};
    };
    query(QStringLiteral("example.com"));
    QCOMPARE(memoLines(), (QStringList{"[RDAP https://rdap.example/domain/example.com]", "Domain Name: EXAMPLE.COM"}));
    copy = copyRdapJson();
    QVERIFY(copy && copy->isEnabled());
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    // Raw bytes are compared, since reading them as text would replace invalid ones and hide a
    // difference. The same bytes are offered as plain text and under RDAP's own type.
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")), json);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("application/rdap+json")), json);
    // Decoding puts U+FFFD in place of invalid bytes, so the way there and back gives the same
    // bytes for valid UTF-8 alone. For the other row there is no exact text to compare with.
    if (QString::fromUtf8(json).toUtf8() == json)
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(json));
}

// Follows one query from start to stop and checks that button, cursor, status line and accessible
// names change together and change back together. The silent server keeps the query running until
// the test stops it.
void tst_whoispage::runningQueryShowsServerAndStop()
{
    TLoopbackServer server({TServerStep::Read(), TServerStep::Silence()});
    pointAt(server.Port());
    form->edHost->setText(QStringLiteral("example.org"));
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QTRY_COMPARE(form->lblWhoIsStatus()->text(), QString::fromUtf8("Asking 127.0.0.1… 0 s"));
    QVERIFY(form->WhoIsQuery()->Running());
    QCOMPARE(form->btnWhoIs->text(), QStringLiteral("Stop"));
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(form->btnWhoIs);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Stop"));
    QVERIFY(button->text(QAccessible::Description).startsWith(QStringLiteral("Stop the running query")));
    QVERIFY(form->btnWhoIs->isEnabled());
    QCOMPARE(form->tsWhoIs->cursor().shape(), Qt::BusyCursor);
    QVERIFY(form->lblWhoIsStatus()->isVisible());
    QVERIFY(form->lblWhoIsStatus()->geometry().top() >= form->memoWhoIs()->geometry().bottom());
    // The count goes on while nothing arrives from the server, so a timer on the page drives it
    // and not the incoming data.
    QTRY_COMPARE_WITH_TIMEOUT(form->lblWhoIsStatus()->text(), QString::fromUtf8("Asking 127.0.0.1… 1 s"), 3000);
    // The window goes on meanwhile.
    showPage(*form, 0);
    QTest::keyClicks(form->edCode, "GB");
    QCOMPARE(selectedRow(form->lbDomain), QStringLiteral("  1GB   United Kingdom"));
    showPage(*form, 1);
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QTRY_VERIFY(!form->WhoIsQuery()->Running());
    QCOMPARE(form->btnWhoIs->text(), QStringLiteral("..."));
    // The button shows just three dots, so its purpose reaches a screen reader through the name
    // and description, which have to return to those for asking.
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Query"));
    QCOMPARE(button->text(QAccessible::Description), QStringLiteral("Ask the WHOIS server about the host"));
    QCOMPARE(form->lblWhoIsStatus()->text(), QString());
    QCOMPARE(form->tsWhoIs->cursor().shape(), Qt::ArrowCursor);
}

void tst_whoispage::stopKeepsWhatArrived_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Stop button") << false;
    QTest::newRow("Escape") << true;
}

// The server sends a line and then nothing, with limits far away: only the
// stop can end the query, and the memo keeps the line.
void tst_whoispage::stopKeepsWhatArrived()
{
    QFETCH(bool, byEscape);
    TLoopbackServer server({TServerStep::Read(), TServerStep::Write("partial\n"), TServerStep::Silence()});
    pointAt(server.Port());
    // A minute is far longer than the 5 seconds the test waits for the end, so a timeout cannot be
    // mistaken for the stop.
    form->PXWhoIs->SetTimeout(60000);
    form->edHost->setText(QStringLiteral("example.org"));
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    // Two steps done means that the request was read and "partial" was written, so the stop comes
    // after the line has been sent and not before.
    QVERIFY(server.WaitForSteps(2));
    if (byEscape)
        QTest::keyClick(form->edHost, Qt::Key_Escape);
    else
        QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form->WhoIsQuery()->Running(), 5000);
    QCOMPARE(memoLines(), (QStringList{"[WHOIS 127.0.0.1]", "partial", "[query stopped]"}));
    QVERIFY(messages.isEmpty());
}

// Closing the window in the middle of a query has to end the page's worker as well. The servers'
// own threads are measured first, so that the count afterwards is about the worker alone.
void tst_whoispage::closingDuringQueryLeavesNoThread()
{
    const int threadsBefore = ThreadCount();
    TLoopbackServer server({TServerStep::Read(), TServerStep::Silence()});
    const int serverThreads = ThreadCount() - threadsBefore;
    pointAt(server.Port());
    form->PXWhoIs->SetTimeout(60000);
    form->edHost->setText(QStringLiteral("example.org"));
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    // The server has read the request, so the worker is certainly inside the query when the
    // threads are counted.
    QVERIFY(server.WaitForSteps(1));
    QCOMPARE(ThreadCount(), threadsBefore + serverThreads + 1);
    form->close();
    // Destroying the form is what has to end the query: the timeout is a minute away and the
    // server stays silent. The count below is polled because a finished thread may take a moment
    // to vanish from the list.
    form.reset();
    QTRY_COMPARE(ThreadCount(), threadsBefore + serverThreads);
}

// What is pasted into the host edit is one request line at most: the first
// line, trimmed, and the status line says that the rest was left out. The
// query that follows sends exactly that line.
void tst_whoispage::pasteKeepsOneLine_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("CR LF and a second name") << "example.org\r\nexample.xyz" << "example.org";
    QTest::newRow("LF, blanks around") << "  example.org \nexample.de\n" << "example.org";
    // Lines without visible text are passed over, so the line kept is the first one that has
    // something in it.
    QTest::newRow("blank first line") << "\n\t\nexample.org\nx" << "example.org";
    // U+2028 and, in the next row, U+0085 end a line just as LF does, although neither is a plain
    // line feed.
    QTest::newRow("line separator") << u"example.org\u2028example.io"_qs << "example.org";
    QTest::newRow("NEL") << u"example.org\u0085example.io"_qs << "example.org";
    // Control characters are taken out and the text on both sides is joined. There is no second
    // line here, yet the status line gives the same notice.
    QTest::newRow("controls inside") << u"exam\u001bple.org\u0007"_qs << "example.org";
}

void tst_whoispage::pasteKeepsOneLine()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    TLoopbackServer server(ReplyScript("Domain Name: example.org\r\n"));
    pointAt(server.Port());
    form->edHost->clear();
    form->edHost->setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    // Pasting goes through the key and the clipboard, as setText would bypass the handling of
    // pasted text.
    QTest::keyClick(form->edHost, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->edHost->text(), kept);
    QVERIFY2(form->lblWhoIsStatus()->text().contains(QStringLiteral("only its first line is kept")),
             qPrintable(form->lblWhoIsStatus()->text()));
    QTest::mouseClick(form->btnWhoIs, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form->WhoIsQuery()->Running(), 20000);
    // One connection with one request line shows that the rest of the pasted text was dropped and
    // not sent after it.
    QCOMPARE(server.Connections(), 1);
    QCOMPARE(server.Received(0), kept.toLatin1() + "\r\n");
}

// Supplies main with an application object for widgets and runs the slots above. The generated moc
// code is included after it because the class is declared in this source and not in a header.
QTEST_MAIN(tst_whoispage)
#include "tst_whoispage.moc"
