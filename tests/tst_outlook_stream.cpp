/*
 * Checks how a TPXOutlookbar is stored as text and read back. SetUpStoredBar fills a bar with
 * values that are easy to tell apart, WriteComponent turns it into text, and ReadComponent applies
 * that text, whole, cut short or wrong, to another bar. CompareBars then compares the two through
 * the tables of stored properties. Failed reads must raise EReadError, end the loading state and
 * keep just the buttons that were read completely. A smaller part exercises TWriter and TReader
 * directly, where values have to be read in the order they were written.
 */
#include "outlookfixture.h"

#include <QtTest>

using namespace outlookfixture;

namespace {

// The stored selection is not read back (storedSelectionHasNoEffect), so it is
// left out of the comparison.
bool IsSelection(const QString &name)
{
    return name == QLatin1String("SelectedButton") || name == QLatin1String("SelectedIcon");
}

// Serves bars and icons alike by walking the owner's own property table, so a property added to
// that table is compared without a change here. A failed QVERIFY2 returns from this function
// alone, which is why callers ask currentTestFailed afterwards.
template <typename Owner>
void CompareStored(const Owner &a, const Owner &b)
{
    for (const TStoredProperty<Owner> &property : Owner::StoredProperties())
        if (!IsSelection(property.Name))
            QVERIFY2(property.Get(b) == property.Get(a), qPrintable(property.Name));
}

void CompareBars(TPXOutlookbar &a, TPXOutlookbar &b)
{
    CompareStored(a, b);
    // Without this check a mismatch in the properties would be recorded, but the comparison would
    // go on to the buttons.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(b.ButtonCount(), a.ButtonCount());
    for (int i = 0; i < a.ButtonCount(); ++i) {
        TPXBarItems *x = a.Buttons(i), *y = b.Buttons(i);
        QCOMPARE(y->Caption(), x->Caption());
        // A button that was read must belong to the bar it was read into, not to the one it was
        // written from.
        QCOMPARE(y->Bar(), &b);
        QCOMPARE(y->Count(), x->Count());
        for (int k = 0; k < x->Count(); ++k) {
            CompareStored(*x->Items(k), *y->Items(k));
            if (QTest::currentTestFailed())
                return;
        }
    }
}

// Two buttons, one icon with an empty caption, settings away from their initial values.
void SetUpStoredBar(TPXOutlookbar &bar)
{
    bar.SetAllowEditing(true);
    QImage picture = PlainImage(clTeal, 8, 6);
    // One pixel in another colour, off the centre, makes a picture that comes back flipped or
    // shifted compare unequal.
    picture.setPixelColor(1, 2, clYellow);
    bar.SetBackground(picture);
    bar.SetButtonFont(StoredFont(QStringLiteral("MS Sans Serif"), -11, true));
    bar.SetButtonFontColor(clWhite);
    bar.SetIconFont(StoredFont(QStringLiteral("Courier New"), -13));
    bar.SetIconFontColor(clYellow);
    bar.SetColor(clNavy);
    bar.SetFrameStyle(bvRaised);
    bar.SetScrollDelay(7);
    bar.SetSmoothScrolling(false);
    bar.SetSpacing(12);
    bar.SetTopSpacing(3);
    bar.SetWordWrap(true);
    bar.resize(120, 280);
    TPXBarItems *general = bar.AddButton();
    general->SetCaption(QStringLiteral("General"));
    TPXBarItem *icon = general->Add();
    icon->SetCaption(QStringLiteral("Domain 'list'"));
    icon->SetImageIndex(0);
    icon = general->Add();  // no caption
    icon->SetImageIndex(1);
    icon->SetSelectedIndex(5);
    icon->SetDisabledIndex(6);
    icon->SetEnabled(false);
    TPXBarItems *countries = bar.AddButton();
    countries->SetCaption(QStringLiteral("Countries"));
    // The line break has to be stored as a character code between two quoted pieces:
    // 'Two'#10'lines'.
    countries->Add()->SetCaption(QStringLiteral("Two\nlines"));
    // barWrittenAndReadBackIsEqual searches the text for exactly these two values, 1 and 0, and
    // replaces them with -1.
    bar.SetSelectedButton(1);
    bar.SetSelectedIcon(0);
}

} // namespace

class tst_outlook_stream : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterFontSubstitutes(); }
    void barWrittenAndReadBackIsEqual();
    void listComesLastAndLeavesOutEmptyCaptions();
    void emptyBarWritesNoList();
    void storedSelectionHasNoEffect();
    void readingAppends();
    void streamErrorKeepsCompleteButtons_data();
    void streamErrorKeepsCompleteButtons();
    void valuesRoundTrip();
    void badValuesRaise_data();
    void badValuesRaise();
    void mostNegativeFontHeightIsClamped();
};

void tst_outlook_stream::barWrittenAndReadBackIsEqual()
{
    TPXOutlookbar original;
    SetUpStoredBar(original);
    const QString text = WriteComponent(original);

    TPXOutlookbar copy;
    int onChange = 0;
    // Set before reading, so a notification raised while the stream is being applied would be
    // counted. None is expected.
    copy.OnChange = [&](QObject *) { ++onChange; };
    ReadComponent(text, copy);
    QVERIFY(!copy.Loading());
    CompareBars(original, copy);
    QCOMPARE(copy.SelectedButton(), -1);
    QCOMPARE(onChange, 0);
    // Written again, the copy gives the same text but for the selection.
    QString expected = text;
    expected.replace(QStringLiteral("SelectedButton = 1"), QStringLiteral("SelectedButton = -1"));
    expected.replace(QStringLiteral("SelectedIcon = 0"), QStringLiteral("SelectedIcon = -1"));
    QCOMPARE(WriteComponent(copy), expected);
}

void tst_outlook_stream::listComesLastAndLeavesOutEmptyCaptions()
{
    TPXOutlookbar bar;
    SetUpStoredBar(bar);
    const QString text = WriteComponent(bar);
    // The position of the list is the upper limit for the properties checked below.
    const int list = text.indexOf(QStringLiteral("List = ("));
    QVERIFY(list > 0);
    // Every published property is stored, in the table's order, before the list;
    // a font or a picture by its parts.
    int previous = -1;
    // A property that is not found gives -1, which is not above the starting value of previous, so
    // a missing name fails as surely as one out of order.
    for (const TStoredProperty<TPXOutlookbar> &property : TPXOutlookbar::StoredProperties()) {
        const QString name = QRegularExpression::escape(property.Name);
        // The line break and the spaces tie the name to the start of a line, so Color is not found
        // inside IconFontColor. The optional part after a dot lets ButtonFont match its first
        // stored piece, while ButtonFontColor does not match ButtonFont.
        const QRegularExpression stored(QStringLiteral("\\n *%1(\\.\\w+)? = ").arg(name));
        const int at = text.indexOf(stored);
        QVERIFY2(at > previous && at < list, qPrintable(property.Name));
        previous = at;
    }
    // Runs of spaces and line breaks become single spaces, so the comparison depends on the words
    // and their order but not on the indentation. Note the doubled quotes in the first caption and
    // the second icon, which starts directly with DisabledIndex because its caption is empty.
    const QString stored = text.mid(list).simplified();
    QCOMPARE(stored,
             QStringLiteral("List = ( 'General' < "
                            "item Caption = 'Domain ''list''' DisabledIndex = -1 Enabled = True ImageIndex = 0 "
                            "SelectedIndex = -1 end "
                            "item DisabledIndex = 6 Enabled = False ImageIndex = 1 SelectedIndex = 5 end > "
                            "'Countries' < "
                            "item Caption = 'Two'#10'lines' DisabledIndex = -1 Enabled = True ImageIndex = -1 "
                            "SelectedIndex = -1 end > ) end"));
}

void tst_outlook_stream::emptyBarWritesNoList()
{
    TPXOutlookbar bar;
    const QString text = WriteComponent(bar);
    QVERIFY(!text.contains(QStringLiteral("List")));
    // The ordinary properties are still written, even one that is False.
    QVERIFY(text.contains(QStringLiteral("WordWrap = False")));
    TPXOutlookbar copy;
    ReadComponent(text, copy);
    QCOMPARE(copy.ButtonCount(), 0);
}

void tst_outlook_stream::storedSelectionHasNoEffect()
{
    TPXOutlookbar original;
    SetUpStoredBar(original);
    TPXOutlookbar copy;
    ReadComponent(WriteComponent(original), copy);
    QCOMPARE(copy.ButtonCount(), 2);
    QCOMPARE(copy.SelectedButton(), -1);
    QCOMPARE(copy.SelectedIcon(), -1);
    // Showing the bar is what selects a button. It takes the first one, although the stream asked
    // for button 1.
    copy.show();
    QVERIFY(QTest::qWaitForWindowExposed(&copy));
    QCOMPARE(copy.SelectedButton(), 0);
    QCOMPARE(copy.SelectedIcon(), -1);
}

void tst_outlook_stream::readingAppends()
{
    TPXOutlookbar original;
    SetUpStoredBar(original);
    TPXOutlookbar bar;
    bar.AddButton()->SetCaption(QStringLiteral("Mine"));
    ReadComponent(WriteComponent(original), bar);
    QCOMPARE(bar.ButtonCount(), 3);
    QCOMPARE(bar.Buttons(0)->Caption(), QStringLiteral("Mine"));
    QCOMPARE(bar.Buttons(2)->Caption(), QStringLiteral("Countries"));
    // The bar's own button stays in front and is the selected one, and the stored selection of 1
    // does not move it.
    QCOMPARE(bar.SelectedButton(), 0);
}

// The test cuts at the last place where the text occurs. "ImageIndex = 0" occurs last in the first
// button's first icon, because the later icons have 1 and -1, so no button is complete there. A
// button counts once its closing ">" has been read, even if the end of the list is missing.
void tst_outlook_stream::streamErrorKeepsCompleteButtons_data()
{
    QTest::addColumn<QString>("cutAfter");  // the stream ends right after this text
    QTest::addColumn<int>("buttons");
    QTest::newRow("inside the second button's icon") << "DisabledIndex = -1" << 1;
    QTest::newRow("after the second button's caption") << "'Countries'" << 1;
    QTest::newRow("before the list end") << "SelectedIndex = -1\n      end\n    >" << 2;
    QTest::newRow("inside the first button") << "ImageIndex = 0" << 0;
}

void tst_outlook_stream::streamErrorKeepsCompleteButtons()
{
    QFETCH(QString, cutAfter);
    QFETCH(int, buttons);
    TPXOutlookbar original;
    SetUpStoredBar(original);
    QString text = WriteComponent(original);
    const int cut = text.lastIndexOf(cutAfter);
    QVERIFY(cut > 0);
    // The searched text itself is kept, so the stream breaks off directly behind it.
    text.truncate(cut + cutAfter.size());

    TPXOutlookbar copy;
    try {
        ReadComponent(text, copy);
        QFAIL("a truncated stream was read without error");
    } catch (const EReadError &e) {
        QVERIFY(e.Message().startsWith(QStringLiteral("Error reading stream")));
    }
    // The loading state has to end on the error path as well.
    QVERIFY(!copy.Loading());
    QCOMPARE(copy.ButtonCount(), buttons);
    if (buttons > 0) {
        // A kept button has both its icons, up to the values of the second one, and is not merely
        // a caption.
        QCOMPARE(copy.Buttons(0)->Count(), 2);
        QCOMPARE(copy.Buttons(0)->Items(1)->DisabledIndex(), 6);
    }
    QCOMPARE(copy.Spacing(), 12);  // the published properties before the list were read
}

void tst_outlook_stream::valuesRoundTrip()
{
    // The samples cover an empty string, quotes alone and doubled, line breaks at the edge and in
    // the middle, and characters that have a meaning in the text format outside quotes.
    const QStringList strings = {QString(), QStringLiteral("'"), QStringLiteral("a''b"), QStringLiteral("\n"),
                                 QStringLiteral("x\r\ny'"), QStringLiteral("# 12 (end)")};
    TWriter writer;
    writer.WriteListBegin();
    for (const QString &s : strings)
        writer.WriteString(s);
    // The literal 2147483648 does not fit an int, so the smallest value is built by subtraction.
    writer.WriteInteger(-2147483647 - 1);
    writer.WriteInteger(2147483647);
    writer.WriteBoolean(false);
    writer.WriteIdent(QStringLiteral("bvLowered"));
    writer.WriteCollectionBegin();
    writer.WriteCollectionEnd();
    writer.WriteListEnd();

    // The values carry no names here, so the reader's calls have to mirror the writer's one by
    // one.
    TReader reader(writer.Text());
    reader.ReadListBegin();
    for (const QString &s : strings)
        QCOMPARE(reader.ReadString(), s);
    QCOMPARE(reader.ReadInteger(), -2147483647 - 1);
    QCOMPARE(reader.ReadInteger(), 2147483647);
    QCOMPARE(reader.ReadBoolean(), false);
    QCOMPARE(reader.ReadIdent(), QStringLiteral("bvLowered"));
    reader.ReadCollectionBegin();
    // The end tests look ahead without consuming anything, since the matching end is still read
    // after them.
    QVERIFY(reader.EndOfCollection());
    reader.ReadCollectionEnd();
    QVERIFY(reader.EndOfList());
    reader.ReadListEnd();
    QCOMPARE(reader.NextValue(), TValueType::vaEndOfStream);
}

// Each text is wrong in one way: an unknown name, a wrong type, a number beyond 32 bits, an
// unknown identifier, a string without its closing quote, another class or a missing end.
void tst_outlook_stream::badValuesRaise_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown property") << "object TPXOutlookbar\n  Colour = 3\nend\n";
    QTest::newRow("string for an integer") << "object TPXOutlookbar\n  Spacing = '10'\nend\n";
    QTest::newRow("integer out of range") << "object TPXOutlookbar\n  Spacing = 99999999999\nend\n";
    QTest::newRow("unknown frame style") << "object TPXOutlookbar\n  FrameStyle = bvSunken\nend\n";
    QTest::newRow("unterminated string") << "object TPXOutlookbar\n  List = ( 'General\nend\n";
    QTest::newRow("unknown icon property") << "object TPXOutlookbar\n  List = ( 'A' < item Size = 1 end > )\nend\n";
    QTest::newRow("other class") << "object TRunningText\nend\n";
    QTest::newRow("no end") << "object TPXOutlookbar\n  Spacing = 3\n";
}

void tst_outlook_stream::badValuesRaise()
{
    QFETCH(QString, text);
    TPXOutlookbar bar;
    bool raised = false;
    try {
        ReadComponent(text, bar);
    } catch (const EReadError &e) {
        // An error without a message does not count as raised, and an exception of another type
        // would not be caught here.
        raised = !e.Message().isEmpty();
    }
    QVERIFY(raised);
    QVERIFY(!bar.Loading());
    // This matters for the rows with a list: 'A' has been read when its icon fails, yet no
    // half-read button may stay in the bar.
    QCOMPARE(bar.ButtonCount(), 0);
}

// The stored height is negated to a pixel size: the most negative integer has
// no positive counterpart and must not overflow.
void tst_outlook_stream::mostNegativeFontHeightIsClamped()
{
    TPXOutlookbar bar;
    ReadComponent(QStringLiteral("object TPXOutlookbar\n  ButtonFont.Height = -2147483648\nend\n"), bar);
    // Negating the stored value would give 2147483648, one more than an int can hold, so the
    // largest int is expected.
    QCOMPARE(bar.ButtonFont().pixelSize(), 2147483647);
}

QTEST_MAIN(tst_outlook_stream)
#include "tst_outlook_stream.moc"
