// The text view as a screen reader reads it: the text interface (text by
// offset and boundary, caret, selection, geometry) and the events that tell
// of changes to the text, the caret and the selection; and its focus, seen.
#include "platform/syscolors.h"
#include "platform/textview.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QTest>


#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
namespace {

// Says which of the text interface's three boundary calls Boundary makes. linesAtOffsets carries
// it through its table as an int and casts it back.
enum TSide { Before, At, After };

// A plain copy of what an event says. The event object need not outlive the handler call, so its
// values are taken out at once; fields that an event type doesn't use stay at -1 or empty.
struct TRecorded
{
    QAccessible::Event Type;
    int Position;   // insert, remove, update: the position; caret: the caret; selection: its start
    int End;        // selection: its end
    QString Removed;
    QString Inserted;
};

// Filled by Record, which Qt calls as a plain function without context, hence a global. init
// empties it after set-up, and tests empty it again before a step whose events they count.
QList<TRecorded> recorded;

// Stands in as Qt's accessibility update handler. The event's type decides which event class it
// may be cast to, so each cast belongs to its own case.
void Record(QAccessibleEvent *event)
{
    TRecorded r{event->type(), -1, -1, QString(), QString()};
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        r.Position = e->changePosition();
        r.Inserted = e->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        r.Position = e->changePosition();
        r.Removed = e->textRemoved();
        break;
    }
    case QAccessible::TextUpdated: {
        auto *e = static_cast<QAccessibleTextUpdateEvent *>(event);
        r.Position = e->changePosition();
        r.Removed = e->textRemoved();
        r.Inserted = e->textInserted();
        break;
    }
    case QAccessible::TextCaretMoved:
        r.Position = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
        break;
    case QAccessible::TextSelectionChanged: {
        auto *e = static_cast<QAccessibleTextSelectionEvent *>(event);
        r.Position = e->selectionStart();
        r.End = e->selectionEnd();
        break;
    }
    // Other events, such as focus or show, are dropped, so the exact counts checked below cover
    // text, caret and selection events only.
    default:
        return;
    }
    recorded.append(r);
}

// Qt's own boundary rules applied to the whole text at once: what the view
// must answer, however it finds it.
class TWholeText : public QAccessibleTextInterface
{
public:
    // Holds the text for the base class, whose own before, at and after functions read it through
    // text() and characterCount(). Only those two need real answers; the other overrides exist
    // because the interface is abstract.
    explicit TWholeText(const QString &Text)
        : FText(Text)
    {
    }

    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The end offset is exclusive while mid takes a length: 13 to 24 gives 11 characters.
    QString text(int startOffset, int endOffset) const override
    {
        return FText.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(FText.size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *, int *) const override { return QString(); }

private:
    QString FText;
};

// Lets one loop or table drive all three calls, on the view as well as on TWholeText. The call
// made writes the piece's range to start and end.
QString Boundary(QAccessibleTextInterface *text, TSide side, int offset, QAccessible::TextBoundaryType type,
                 int *start, int *end)
{
    if (side == Before)
        return text->textBeforeOffset(offset, type, start, end);
    if (side == After)
        return text->textAfterOffset(offset, type, start, end);
    return text->textAtOffset(offset, type, start, end);
}

// A reply as the memo shows one: a blank line, a long line, punctuation.
const QString Reply = QStringLiteral("Domain Name: EXAMPLE.COM\n"
                                     "Registrar: Example Inc.\n"
                                     "\n"
                                     "Status: ok. Renewed twice.\n"
                                     ">>> Last update of WHOIS database <<<");

} // namespace

// The macro has to stand at global scope, so it comes after the anonymous namespace closes. The
// boundary type is used as a table column further down.
Q_DECLARE_METATYPE(TSide)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class tst_textviewaccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readsTheTextAsItStands();
    void linesAtOffsets_data();
    void linesAtOffsets();
    void sayAllReadsEveryLineOnce();
    void wordsAndCharactersAsQtFindsThem_data();
    void wordsAndCharactersAsQtFindsThem();
    void caretStandsForTheCurrentPlace();
    void selectionBothWays();
    void mouseSelectionTellsCaretAndSelection();
    void caretKeysMoveTheCaretAndTellIt_data();
    void caretKeysMoveTheCaretAndTellIt();
    void caretKeysScrollToTheCaret();
    void textChangesAreTold_data();
    void textChangesAreTold();
    void appendedTextIsToldAndRead();
    void characterRectsAndPointsAgree();
    void scrollsToWhatIsRead();
    void focusFrameShowsOnEveryPalette_data();
    void focusFrameShowsOnEveryPalette();

private:
    QAccessibleTextInterface *textOf(TTextView &view) const;

    std::unique_ptr<TTextView> view;
};

// Qt passes events on only while an assistive tool listens: the platform is
// told that one does (on a bus of its own one really does).
void tst_textviewaccessible::initTestCase()
{
    // The handler must be in place before any view is made or changed, as it is the sole source of
    // recorded.
    QAccessible::installUpdateHandler(Record);
    // A platform plugin may have no accessibility support and give null here; the check after this
    // then decides whether the tests can go on.
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(true);
    // Waits with the event loop running, in case activation comes late. If it never comes,
    // initTestCase fails and Qt Test runs none of the tests, instead of each one failing for want
    // of events.
    QVERIFY(QTest::qWaitFor([] { return QAccessible::isActive(); }));
}

// Each test function and each data row gets its own view, shown and holding Reply, with the caret
// at 0.
void tst_textviewaccessible::init()
{
    view = std::make_unique<TTextView>();
    view->resize(400, 200);
    view->SetText(Reply);
    view->show();
    // The tests of rectangles, mouse and scrolling need a window that is really laid out on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Cleared last, so the events of setting the text and showing the view don't count towards a
    // test.
    recorded.clear();
}

void tst_textviewaccessible::cleanup()
{
    // Text interfaces obtained from this view end with it, so none may be kept from one test to
    // the next.
    view.reset();
}

// Qt makes the interface on first request and owns it, so callers must not delete it. Null means
// that the view has no accessible interface or that it offers no text.
QAccessibleTextInterface *tst_textviewaccessible::textOf(TTextView &v) const
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&v);
    return iface ? iface->textInterface() : nullptr;
}

void tst_textviewaccessible::readsTheTextAsItStands()
{
    QAccessibleTextInterface *text = textOf(*view);
    QVERIFY(text);
    QCOMPARE(text->characterCount(), int(Reply.size()));
    QCOMPARE(text->text(0, text->characterCount()), Reply);
    // "Domain Name: " takes 13 characters and the name 11, so the name runs from 13 up to, not
    // including, 24.
    QCOMPARE(text->text(13, 24), QStringLiteral("EXAMPLE.COM"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view.get());
    QVERIFY(iface->state().readOnly);
    QVERIFY(iface->state().multiLine);
    QVERIFY(iface->state().selectableText);
}

// In Reply the lines start at 0, 25, 49, 50 and 77, and the text is 114 characters long. A line
// includes its line feed; the last has none.
void tst_textviewaccessible::linesAtOffsets_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("line"); // empty: no such line

    const QString first = QStringLiteral("Domain Name: EXAMPLE.COM\n");
    const QString second = QStringLiteral("Registrar: Example Inc.\n");
    const QString last = QStringLiteral(">>> Last update of WHOIS database <<<");
    QTest::newRow("at the first character") << int(At) << 0 << first;
    // Offset 24 is the line feed itself, which belongs to the line it ends; the next line starts
    // at 25.
    QTest::newRow("at a line feed") << int(At) << 24 << first;
    QTest::newRow("at the next line's start") << int(At) << 25 << second;
    // The blank line is just its line feed at 49, so it is read as "\n" and can be told from no
    // line at all.
    QTest::newRow("at the blank line") << int(At) << 49 << QStringLiteral("\n");
    // The offset just past the last character, 114, still counts as being on the last line; one
    // further, in the last row, is on none.
    QTest::newRow("at the end of the text") << int(At) << int(Reply.size()) << last;
    // In these calls -1 is a special offset that means the end of the text.
    QTest::newRow("at the end, as -1") << int(At) << -1 << last;
    QTest::newRow("before the second") << int(Before) << 30 << first;
    QTest::newRow("before the first") << int(Before) << 3 << QString();
    QTest::newRow("after the second") << int(After) << 30 << QStringLiteral("\n");
    QTest::newRow("after the blank line") << int(After) << 49 << QStringLiteral("Status: ok. Renewed twice.\n");
    QTest::newRow("after the last") << int(After) << int(Reply.size()) - 3 << QString();
    QTest::newRow("beyond the text") << int(At) << int(Reply.size()) + 1 << QString();
}

void tst_textviewaccessible::linesAtOffsets()
{
    QFETCH(int, side);
    QFETCH(int, offset);
    QFETCH(QString, line);

    // Neither a real offset nor the -1 of a failed search, so a call that forgets to write its
    // results is noticed.
    int start = -5;
    int end = -5;
    QCOMPARE(Boundary(textOf(*view), TSide(side), offset, QAccessible::LineBoundary, &start, &end), line);
    if (line.isEmpty()) {
        QCOMPARE(start, -1);
        QCOMPARE(end, -1);
    } else {
        // Cutting Reply by the reported range must give the same line, which ties the offsets to
        // the returned text.
        QCOMPARE(Reply.mid(start, end - start), line);
    }
}

// As a screen reader's Say All does: the line at the caret, then each line
// after it, until there is none.
void tst_textviewaccessible::sayAllReadsEveryLineOnce()
{
    QAccessibleTextInterface *text = textOf(*view);
    QStringList read;
    int start = 0;
    int end = 0;
    QString line = text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    // The loop can end on an empty string because a blank line within the text comes back as "\n";
    // only the lack of a further line is empty.
    while (!line.isEmpty()) {
        read << line;
        // start goes in by value and is then overwritten with the next line's start, which carries
        // the reading forward.
        line = text->textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
    }
    // Joined without separators, the pieces must equal the text: a skipped, repeated or cut line
    // would show.
    QCOMPARE(read.join(QString()), Reply);
    QCOMPARE(read.size(), view->LineCount());
    // What is read includes the line feed and Line() does not, so one character is chopped from
    // each line but the last.
    for (int i = 0; i < view->LineCount(); ++i)
        QCOMPARE(read.at(i).chopped(i + 1 < view->LineCount() ? 1 : 0), view->Line(i));
}

void tst_textviewaccessible::wordsAndCharactersAsQtFindsThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QAccessible::TextBoundaryType>("type");

    // A line far longer than the stretch the view looks at around an offset.
    QString longLine;
    // Gives 12390 characters without a line feed: 10 words of 6 with their space, 90 of 7, 900 of
    // 8 and 500 of 9.
    for (int i = 0; i < 1500; ++i)
        longLine += QStringLiteral("word%1 ").arg(i);
    const QString manyLines = QStringLiteral("one\ntwo three\n\n\nfour. Five six.\nseven\neight nine\nten\n");
    QTest::newRow("reply, words") << Reply << QAccessible::WordBoundary;
    QTest::newRow("reply, characters") << Reply << QAccessible::CharBoundary;
    QTest::newRow("reply, sentences") << Reply << QAccessible::SentenceBoundary;
    QTest::newRow("reply, paragraphs") << Reply << QAccessible::ParagraphBoundary;
    QTest::newRow("short lines, words") << manyLines << QAccessible::WordBoundary;
    QTest::newRow("short lines, sentences") << manyLines << QAccessible::SentenceBoundary;
    QTest::newRow("long line, words") << longLine << QAccessible::WordBoundary;
    // The emoji takes two UTF-16 units, so this text has 8, and offsets 2 and 7 fall inside a
    // surrogate pair. A character must not be split there.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("a\xF0\x9F\x98\x80 b\n\xF0\x9F\x98\x80")
                                             << QAccessible::CharBoundary;
}

// Every offset, on every side, gives what Qt's rules give on the whole text.
void tst_textviewaccessible::wordsAndCharactersAsQtFindsThem()
{
    QFETCH(QString, text);
    QFETCH(QAccessible::TextBoundaryType, type);

    view->SetText(text);
    QAccessibleTextInterface *shown = textOf(*view);
    TWholeText whole(text);
    // Short texts are checked at every offset. The long one is sampled, 128 offsets in all; as 97
    // is 12 times 8 plus 1, each step among the 8-character words lands one character further into
    // a word.
    const int step = text.size() > 1000 ? 97 : 1;
    // The end offset is included, since a caret may stand after the last character.
    for (int offset = 0; offset <= int(text.size()); offset += step) {
        for (TSide side : {Before, At, After}) {
            int start = 0, end = 0, wantStart = 0, wantEnd = 0;
            const QString got = Boundary(shown, side, offset, type, &start, &end);
            // Qt's rules loop for ever looking for what starts at the end:
            // nothing does.
            const bool atEnd = side == At && offset == int(text.size())
                               && (type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary);
            // At the very end the expected answer is set to empty by hand, and the reference isn't
            // asked at all, which avoids the endless loop.
            const QString want = atEnd ? QString() : Boundary(&whole, side, offset, type, &wantStart, &wantEnd);
            // Names the failing case; side 0 is before, 1 at and 2 after.
            const QByteArray where = QByteArray::number(offset) + " side " + QByteArray::number(int(side));
            QVERIFY2(got == want, where + ": " + got.toUtf8() + " / " + want.toUtf8());
            // The range is compared only where there is text; for an empty answer the two may
            // report different offsets.
            if (!want.isEmpty()) {
                QVERIFY2(start == wantStart && end == wantEnd, where);
            }
        }
    }
}

void tst_textviewaccessible::caretStandsForTheCurrentPlace()
{
    QAccessibleTextInterface *text = textOf(*view);
    QCOMPARE(text->cursorPosition(), 0);
    text->setCursorPosition(30);
    QCOMPARE(text->cursorPosition(), 30);
    QVERIFY(!view->HasSelection());
    int start = 0;
    int end = 0;
    // Offset -2 stands for the caret, now at 30, so this reads the second line, which runs from 25
    // to 48.
    QCOMPARE(text->textAtOffset(-2, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("Registrar: Example Inc.\n"));
    // One move, one event: reading the text in between must tell nothing.
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.first().Type, QAccessible::TextCaretMoved);
    QCOMPARE(recorded.first().Position, 30);
    // Setting the caret where it already stands must not be told again, or a screen reader would
    // repeat itself.
    text->setCursorPosition(30);
    QCOMPARE(recorded.size(), 1);
    // A position beyond the end is brought back to the end, 114, rather than refused.
    text->setCursorPosition(100000);
    QCOMPARE(text->cursorPosition(), int(Reply.size()));

    // New text puts the caret back at the start, and says so.
    recorded.clear();
    view->SetText(QStringLiteral("new"));
    QCOMPARE(text->cursorPosition(), 0);
    // The caret event is looked for last because the change of text is told as well. Here the
    // caret really moves, from 114 to 0.
    QCOMPARE(recorded.last().Type, QAccessible::TextCaretMoved);
    QCOMPARE(recorded.last().Position, 0);
}

void tst_textviewaccessible::selectionBothWays()
{
    QAccessibleTextInterface *text = textOf(*view);
    QCOMPARE(text->selectionCount(), 0);
    text->setSelection(0, 13, 24);
    QCOMPARE(view->SelectedText(), QStringLiteral("EXAMPLE.COM"));
    QCOMPARE(text->selectionCount(), 1);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    QCOMPARE(start, 13);
    QCOMPARE(end, 24);
    // The order counts: the selection is told first, then the caret, which goes to the selection's
    // end at 24.
    QCOMPARE(recorded.size(), 2);
    QCOMPARE(recorded.at(0).Type, QAccessible::TextSelectionChanged);
    QCOMPARE(recorded.at(0).Position, 13);
    QCOMPARE(recorded.at(0).End, 24);
    QCOMPARE(recorded.at(1).Type, QAccessible::TextCaretMoved);
    QCOMPARE(recorded.at(1).Position, 24);

    recorded.clear();
    view->SelectAll();
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, int(Reply.size()));
    QCOMPARE(recorded.first().Type, QAccessible::TextSelectionChanged);

    recorded.clear();
    // Only the selection event may follow: dropping the selection leaves the caret in place, so
    // there is no move to tell.
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    QVERIFY(!view->HasSelection());
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.first().Type, QAccessible::TextSelectionChanged);
}

void tst_textviewaccessible::mouseSelectionTellsCaretAndSelection()
{
    QAccessibleTextInterface *text = textOf(*view);
    QWidget *viewport = view->viewport();
    // characterRect answers in screen coordinates, while mouse events want the viewport's. The
    // left edge of character 6 is the boundary just after "Domain", so dragging from 0 to there
    // selects offsets 0 to 5.
    const auto leftOf = [&](int offset) {
        const QRect rect = text->characterRect(offset);
        return viewport->mapFromGlobal(QPoint(rect.left(), rect.center().y()));
    };
    QTest::mousePress(viewport, Qt::LeftButton, {}, leftOf(0));
    // A move event has no button of its own, but lists the left button as held, which makes it a
    // drag. sendEvent delivers it before returning, so the results can be checked straight away.
    QMouseEvent drag(QEvent::MouseMove, leftOf(6), viewport->mapToGlobal(leftOf(6)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drag);
    QCOMPARE(view->SelectedText(), QStringLiteral("Domain"));
    QVERIFY(!recorded.isEmpty());
    // Read from the end of the list, as the press may have recorded events of its own: the
    // selection comes next to last, the caret last.
    QCOMPARE(recorded.last().Type, QAccessible::TextCaretMoved);
    QCOMPARE(recorded.last().Position, 6);
    QCOMPARE(recorded.at(recorded.size() - 2).Type, QAccessible::TextSelectionChanged);
    QCOMPARE(recorded.at(recorded.size() - 2).Position, 0);
    QCOMPARE(recorded.at(recorded.size() - 2).End, 6);
    // The same place again moves nothing and tells nothing.
    recorded.clear();
    QCoreApplication::sendEvent(viewport, &drag);
    QVERIFY(recorded.isEmpty());
}

// Reading line by line with the arrow keys: each key moves the caret (shift
// extends the selection), and the caret's move is told.
void tst_textviewaccessible::caretKeysMoveTheCaretAndTellIt_data()
{
    // Each row starts with the caret at 0 and gives the keys to press, where the caret must end
    // and what must then be selected.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("selected");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("down a line") << QList<int>{Qt::Key_Down} << none << 25 << "";
    QTest::newRow("down to the empty line") << QList<int>{Qt::Key_Down, Qt::Key_Down} << none << 49 << "";
    // Two steps right make column 2; the second line starts at 25, so Down leads to 27.
    QTest::newRow("down keeps the column where it can")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down} << none << 27 << "";
    QTest::newRow("up at the top stays") << QList<int>{Qt::Key_Up} << none << 0 << "";
    QTest::newRow("end of line") << QList<int>{Qt::Key_End} << none << 24 << "";
    QTest::newRow("home after end") << QList<int>{Qt::Key_End, Qt::Key_Home} << none << 0 << "";
    QTest::newRow("right, left") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << none << 1 << "";
    // End stops before the line feed at 24, so the selected text doesn't include it.
    QTest::newRow("shift extends") << QList<int>{Qt::Key_End} << Qt::KeyboardModifiers(Qt::ShiftModifier) << 24
                                   << "Domain Name: EXAMPLE.COM";
    // The five lines are taken to fit in one page, so Page Down reaches the last line and End then
    // goes to offset 114.
    QTest::newRow("end of text") << QList<int>{Qt::Key_PageDown, Qt::Key_End} << none << int(Reply.size()) << "";
}

void tst_textviewaccessible::caretKeysMoveTheCaretAndTellIt()
{
    QFETCH(QList<int>, keys);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, caret);
    QFETCH(QString, selected);
    view->setFocus();
    for (int key : keys)
        QTest::keyClick(view.get(), Qt::Key(key), modifiers);
    QAccessibleTextInterface *text = textOf(*view);
    QCOMPARE(text->cursorPosition(), caret);
    QCOMPARE(view->SelectedText(), selected);
    // A row that ends at 0 may have moved nothing, as with Up on the first line, so no event is
    // demanded there.
    if (caret != 0) {
        QVERIFY(!recorded.isEmpty());
        QCOMPARE(recorded.last().Type, QAccessible::TextCaretMoved);
        QCOMPARE(recorded.last().Position, caret);
    }
}

void tst_textviewaccessible::caretKeysScrollToTheCaret()
{
    QStringList lines;
    // 200 lines of over 300 characters each are more than the 400 by 200 view can show either way,
    // so both scroll bars have a range.
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1 ").arg(i) + QString(300, u'x');
    view->SetText(lines.join(u'\n'));
    view->setFocus();
    for (int i = 0; i < 50; ++i)
        QTest::keyClick(view.get(), Qt::Key_Down);
    QVERIFY(view->FirstVisibleLine() > 0);
    QVERIFY(view->FirstVisibleLine() <= 50);
    const int first = view->FirstVisibleLine();
    QTest::keyClick(view.get(), Qt::Key_End);
    QVERIFY(view->horizontalScrollBar()->value() > 0);
    // Going to the end of the line scrolls sideways only; the top line must stay the same.
    QCOMPARE(view->FirstVisibleLine(), first);
    // Ctrl+Home moves the caret both up and left, so both scroll bars have to return to 0.
    QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view->FirstVisibleLine(), 0);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
}

// The kind of event follows from which text is empty: an empty old text makes an insertion, an
// empty new one a removal, and two non-empty ones an update.
void tst_textviewaccessible::textChangesAreTold_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("type");

    QTest::newRow("into an empty view") << QString() << Reply << int(QAccessible::TextInserted);
    QTest::newRow("replacing a reply") << QStringLiteral("old\nreply") << Reply << int(QAccessible::TextUpdated);
    QTest::newRow("cleared") << Reply << QString() << int(QAccessible::TextRemoved);
}

void tst_textviewaccessible::textChangesAreTold()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, type);

    view->SetText(before);
    recorded.clear();
    view->SetText(after);
    // The caret is already at 0 before the change, so no caret event comes with it. The whole
    // change has to be told as one event, even when text is replaced.
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(int(recorded.first().Type), type);
    QCOMPARE(recorded.first().Position, 0);
    QCOMPARE(recorded.first().Removed, before);
    QCOMPARE(recorded.first().Inserted, after);
}

// Hops shown as they arrive are told as insertions at the end, and read
// with the lines before them; the caret stays where it was.
void tst_textviewaccessible::appendedTextIsToldAndRead()
{
    QAccessibleTextInterface *text = textOf(*view);
    // Put away from both the start and the end, so that any move by Append would show.
    text->setCursorPosition(3);
    recorded.clear();
    // The last line of Reply has no line feed. The first one here ends that line and the second
    // makes a blank line at 115, so the "#" line starts at 116.
    const QString hop = QStringLiteral("\n\n# whois.example.net\nRegistrant: Nobody\n");
    view->Append(hop);
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.first().Type, QAccessible::TextInserted);
    QCOMPARE(recorded.first().Position, int(Reply.size()));
    QCOMPARE(recorded.first().Inserted, hop);
    QCOMPARE(text->cursorPosition(), 3);
    QCOMPARE(text->characterCount(), int(Reply.size() + hop.size()));
    int start = 0;
    int end = 0;
    QCOMPARE(text->textAtOffset(int(Reply.size() + 3), QAccessible::LineBoundary, &start, &end),
             QStringLiteral("# whois.example.net\n"));
    // start is 116 from the call above, so the line before it is the blank one. Read this way, the
    // appended lines follow on from the old ones.
    QCOMPARE(text->textBeforeOffset(start, QAccessible::LineBoundary, &start, &end), QStringLiteral("\n"));
    recorded.clear();
    // Appending nothing changes nothing, so it must not be told.
    view->Append(QString());
    QVERIFY(recorded.isEmpty());
}

// A point in the middle of a character's rectangle is that character.
void tst_textviewaccessible::characterRectsAndPointsAgree()
{
    QAccessibleTextInterface *text = textOf(*view);
    QRect previous;
    // The offsets rise and avoid the line feeds at 24, 48, 49 and 76, so each is a visible
    // character, and neighbours in the list can be compared.
    for (int offset : {0, 1, 13, 23, 25, 30, 52, 60}) {
        const QRect rect = text->characterRect(offset);
        QVERIFY2(rect.isValid(), qPrintable(QString::number(offset)));
        QVERIFY(view->viewport()->rect().contains(view->viewport()->mapFromGlobal(rect.center())));
        // The point lies a quarter of the width left of the centre, clearly in the character's
        // left half. Finding the nearest gap between characters, as for a caret, would then give
        // the same offset too.
        QCOMPARE(text->offsetAtPoint(rect.center() - QPoint(rect.width() / 4, 0)), offset);
        // Same top means same line, where a later character must stand further right. QRect's
        // right() is the last pixel inside, so rectangles that touch pass as well.
        if (previous.isValid() && rect.top() == previous.top())
            QVERIFY(rect.left() >= previous.right());
        previous = rect;
    }
    QVERIFY(text->characterRect(30).top() > text->characterRect(0).bottom());
    // Here -1 is no character, unlike in the boundary calls, where it means the end. The end
    // offset has no character to measure either, so both give an empty rectangle.
    QCOMPARE(text->characterRect(-1), QRect());
    QCOMPARE(text->characterRect(int(Reply.size())), QRect());
    // Five pixels above and left of the viewport there is no text, which is told as -1.
    QCOMPARE(text->offsetAtPoint(view->viewport()->mapToGlobal(QPoint(-5, -5))), -1);
}

void tst_textviewaccessible::scrollsToWhatIsRead()
{
    QStringList lines;
    for (int i = 0; i < 500; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const QString text = lines.join(u'\n');
    view->SetText(text);
    QAccessibleTextInterface *iface = textOf(*view);
    const int offset = int(text.indexOf(QStringLiteral("line 300")));
    iface->scrollToSubstring(offset, offset + 8);
    const int first = view->FirstVisibleLine();
    QVERIFY(first <= 300 && 300 < first + view->verticalScrollBar()->pageStep());
    iface->setCursorPosition(int(text.indexOf(QStringLiteral("line 12\n"))));
    QVERIFY(view->FirstVisibleLine() <= 12);
}

void tst_textviewaccessible::focusFrameShowsOnEveryPalette_data()
{
    QTest::addColumn<QPalette>("palette");

    QPalette dark;
    // The first entry is written out as std::pair so that the list's type can be deduced from it;
    // the others follow as plain braces.
    for (auto [role, colour] : {std::pair{QPalette::Window, QColor(0x35, 0x35, 0x35)},
                                {QPalette::WindowText, QColor(0xee, 0xee, 0xee)},
                                {QPalette::Base, QColor(0x2a, 0x2a, 0x2a)}, {QPalette::Text, QColor(0xee, 0xee, 0xee)},
                                {QPalette::Button, QColor(0x35, 0x35, 0x35)},
                                {QPalette::Light, QColor(0x50, 0x50, 0x50)}, {QPalette::Mid, QColor(0x30, 0x30, 0x30)},
                                {QPalette::Dark, QColor(0x20, 0x20, 0x20)}})
        dark.setColor(role, colour);
    // The arguments are window text, button, light, dark, mid, text, bright text, base and window:
    // every background is black and the rest white, so there are no shades between to draw a frame
    // with.
    QPalette whiteOnBlack(Qt::white, Qt::black, Qt::white, Qt::white, Qt::white, Qt::white, Qt::white, Qt::black,
                          Qt::black);
    QPalette memo = QGuiApplication::palette();
    // The default palette with the info colours as the text's ground and ink.
    memo.setColor(QPalette::Base, SysColor::InfoBk());
    memo.setColor(QPalette::Text, SysColor::InfoText());
    QTest::newRow("default") << QGuiApplication::palette();
    QTest::newRow("dark") << dark;
    QTest::newRow("white on black") << whiteOnBlack;
    QTest::newRow("memo colours") << memo;
}

// Tab onto the view changes pixels all round it, and each changed pixel
// stands out from what was there at 3:1 or more.
void tst_textviewaccessible::focusFrameShowsOnEveryPalette()
{
    QFETCH(QPalette, palette);

    QWidget window;
    // Set on the window before its children are made; both take it over from their parent, which
    // also owns them.
    window.setPalette(palette);
    // A second widget to hold the focus for the first picture. The window is thus active in both
    // pictures, and the focus is the one thing that differs.
    auto *other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    auto *memo = new TTextView(&window);
    memo->setFocusPolicy(Qt::StrongFocus);
    memo->setGeometry(10, 10, 300, 150);
    memo->SetText(Reply);
    window.resize(320, 170);
    window.show();
    QApplication::setActiveWindow(&window);
    // Under an X server without a window manager no window becomes active;
    // the offscreen run checks the frame.
    if (!QTest::qWaitForWindowActive(&window))
        QSKIP("no window can be made active here");
    other->setFocus();
    // The focus change may need the event loop to run, so it is waited for before the picture is
    // taken.
    QTRY_VERIFY(other->hasFocus());
    const QImage without = memo->grab().toImage();
    // The reason given is Tab, as the frame is meant for someone moving by keyboard.
    memo->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(memo->hasFocus());
    const QImage with = memo->grab().toImage();
    // The loop below reads both images at the same coordinates, so their sizes have to match
    // first.
    QCOMPARE(with.size(), without.size());

    int changed = 0;
    int faint = 0;
    QRect where;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            ++changed;
            where |= QRect(x, y, 1, 1);
            // The comparison adds 1 for each changed pixel whose contrast with its former colour
            // is below 3:1; exactly 3:1 passes.
            faint += SysColor::ContrastRatio(with.pixelColor(x, y), without.pixelColor(x, y)) < 3.0;
        }
    }
    // Comes before the count of faint pixels, which would be 0 as well if nothing had changed at
    // all.
    QVERIFY2(changed > 0, "focus changes no pixel");
    QCOMPARE(faint, 0);
    // All round the text: the changed pixels reach every side of it.
    const QRect text = memo->viewport()->geometry();
    // where is the bounding box of all changed pixels. It must cover the viewport less one pixel
    // on each side, so a mark along one edge only would fail.
    QVERIFY2(where.contains(text.adjusted(1, 1, -1, -1)), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(where.x()).arg(where.y())
                                                                    .arg(where.width()).arg(where.height())));
}

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(tst_textviewaccessible)
#include "tst_textviewaccessible.moc"
