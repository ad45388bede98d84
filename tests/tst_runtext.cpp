/*
 * Checks a text control that can stand still or run across its area: its counters, its timer,
 * where it draws the text and which events it raises. A probe subclass lets the tests call the
 * tick handler by hand and log the step of each active paint, so most timing is checked without
 * waiting. Positions are checked by pixels: a reference control of exactly the text's size is
 * rendered, pasted at the computed place and compared with what the tested control shows. Both
 * sides take font, colours and caption from the same helpers, and the font substitutes must be
 * registered before any of them is used.
 */
#include "testsupport.h"

#include "components/RunText.h"
#include "platform/exceptions.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/syscolors.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

// The test tables carry these types in QVariant columns, which needs them declared as metatypes
// before the first addColumn or QFETCH that names them.
Q_DECLARE_METATYPE(TDirect)
Q_DECLARE_METATYPE(TStyleLabel)
Q_DECLARE_METATYPE(TTextLayout)
Q_DECLARE_METATYPE(TAlignment)

using testsupport::Render;

namespace {

// The control with its tick handler in the test's hands; it records the step
// of every frame drawn while active.
class TProbe : public TRunningText
{
public:
    using TRunningText::TRunningText;
    using TRunningText::RepeatCount;
    using TRunningText::StepCount;
    using TRunningText::TimerTick;

    // Holds one entry per paint, not per tick: a stray repaint while active would show up as a
    // repeated step number.
    QVector<int> Frames;
    // Counts paints whether the control is active or not; writesRepaintAsTheirRulesSay() resets it
    // before the write under test.
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        // The step is noted at the moment of painting. The tests that tick by hand run no event
        // loop between ticks, so a tick has to paint at once for its step to be logged.
        if (Active())
            Frames << StepCount();
        TRunningText::Paint();
    }
};

const QString TestCaption = QStringLiteral("Quillon 1.8");
const QColor Background = clWhite;
const QColor Ink = clTeal;

// Measuring and drawing both take the font from here; if they differed, the expected places would
// no longer fit the drawn text.
QFont TestFont()
{
    return StoredFont(QStringLiteral("MS Sans Serif"), -11);
}

// The text's box as the control measures it: its width and height plus 2.
QSize TextBox()
{
    const QFontMetrics fm(TestFont());
    return QSize(fm.horizontalAdvance(TestCaption) + 2, fm.height() + 2);
}

// Alignment, layout, direction and style are left at the control's defaults, so a test that
// depends on another value sets it after this call.
void SetUp(TRunningText &rt, int width, int height)
{
    rt.SetFont(TestFont());
    rt.SetFontColor(Ink);
    rt.SetColor(Background);
    rt.SetCaption(TestCaption);
    rt.resize(width, height);
}


// Returns the smallest rectangle around all pixels that differ from the background, by uniting
// one-pixel rectangles. Without such a pixel it stays a null rectangle, so two blank images
// compare equal here.
QRect InkBox(const QImage &image, const QColor &background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background.rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

// What the control must show with the text at (X, Y): the text as a control of
// exactly the text's size draws it at its top-left corner, on the background.
QImage Expected(int X, int Y, int width, int height)
{
    // A control as large as the text leaves no room for alignment or layout to move it, so this
    // rendering is the bare text with its margin.
    const QSize box = TextBox();
    TRunningText reference;
    SetUp(reference, box.width(), box.height());
    reference.SetAlignment(taLeftJustify);
    reference.SetLayout(tlTop);
    const QImage text = Render(reference);

    // QImage's comparison also looks at the format, so this has to be the one that Render()
    // delivers.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Background);
    QPainter painter(&image);
    // X and Y may be negative or lie past the edge; the painter clips, which leaves just the part
    // of the text that the control should show.
    painter.drawImage(X, Y, text);
    painter.end();
    return image;
}

// The macros return from this helper and not from its caller, so the callers make it their last
// step.
void CompareFrame(QWidget &w, int X, int Y)
{
    const QImage shown = Render(w);
    const QImage expected = Expected(X, Y, w.width(), w.height());
    // The boxes are compared first because a failure then prints both rectangles, which tells how
    // far the text is off; the image comparison below reports no more than false.
    QCOMPARE(InkBox(shown, Background), InkBox(expected, Background));
    QVERIFY(shown == expected);
}

int Nearest(double v)
{
    // 100.5 gives 100 and 101.5 gives 102. std::round would give 101 for the first and put the
    // text one pixel away from where the control draws it.
    return int(std::nearbyint(v)); // the default rounding mode: halves to even
}

} // namespace

class tst_runtext : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsInactiveWithItsDefaults();
    void speedIsCutToItsRange_data();
    void speedIsCutToItsRange();
    void ticksRunPassesAndRepeats_data();
    void ticksRunPassesAndRepeats();
    void timerRunsTwoPassesAndSwitchesOff();
    void writesRepaintAsTheirRulesSay_data();
    void writesRepaintAsTheirRulesSay();
    void standingPlaceFollowsAlignmentAndLayout_data();
    void standingPlaceFollowsAlignmentAndLayout();
    void movingTextFollowsDirect_data();
    void movingTextFollowsDirect();
    void styleLabelDrawsShadowUnderText_data();
    void styleLabelDrawsShadowUnderText();
    void clickAnywhereRaisesOnClick_data();
    void clickAnywhereRaisesOnClick();
    void doubleClickIsOneClickAndOneDoubleClick();
    void exceptionInOnClickIsShown();
};

void tst_runtext::initTestCase()
{
    // Qt Test calls this slot before all the others, so the substitutes are in place when the
    // first font is made.
    RegisterFontSubstitutes();
}

void tst_runtext::startsInactiveWithItsDefaults()
{
    // SetUp() is left out on purpose: it writes the colour, which would hide the default checked
    // below.
    TRunningText rt;
    QCOMPARE(rt.Active(), false);
    QCOMPARE(rt.Direct(), diLeftToRight);
    QCOMPARE(rt.StyleLabel(), slNormal);
    QCOMPARE(rt.Layout(), tlTop);
    QCOMPARE(rt.Alignment(), taCenter);
    QCOMPARE(rt.NumRepeat(), quint16(0));
    QCOMPARE(rt.Continuous(), false);
    QCOMPARE(rt.Steps(), 100);
    QCOMPARE(rt.Speed(), 100);
    QCOMPARE(rt.Color(), SysColor::BtnFace());

    // The timer is reached as a child object of the control, so it must stay a QObject child for
    // this and the later tests to find it.
    auto *timer = rt.findChild<QTimer *>();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 100);
    QVERIFY(!timer->isActive());
}

void tst_runtext::speedIsCutToItsRange_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("stored");

    // The accepted range is 1 to 1000, both ends included; values outside go to the nearer end and
    // are not rejected.
    QTest::newRow("0 gives 1") << 0 << 1;
    QTest::newRow("-5 gives 1") << -5 << 1;
    QTest::newRow("5000 gives 1000") << 5000 << 1000;
    QTest::newRow("1 stays") << 1 << 1;
    QTest::newRow("1000 stays") << 1000 << 1000;
    QTest::newRow("200 stays") << 200 << 200;
}

void tst_runtext::speedIsCutToItsRange()
{
    QFETCH(int, written);
    QFETCH(int, stored);

    TRunningText rt;
    rt.SetSpeed(written);
    QCOMPARE(rt.Speed(), stored);
    // The timer must get the cut value, not the written one: 5000 has to give an interval of 1000.
    QCOMPARE(rt.findChild<QTimer *>()->interval(), stored);
}

// Builds the expected log: count full passes of 1 to steps, then an unfinished pass up to last.
// Passes(3, 10, 5) gives three runs of 1 to 10 and then 1 to 5, 35 entries in all.
static QVector<int> Passes(int count, int steps, int last = 0)
{
    QVector<int> frames;
    for (int pass = 0; pass < count; ++pass)
        for (int step = 1; step <= steps; ++step)
            frames << step;
    for (int step = 1; step <= last; ++step)
        frames << step;
    return frames;
}

// What a row does to the running control between two ticks.
using TProbeChange = std::function<void(TProbe &)>;
// With the alias declared, a table row can carry an action as a column value like any other.
Q_DECLARE_METATYPE(TProbeChange)

// Switched off and on again: the counters start again from nothing.
TProbeChange Restart()
{
    // A failing QCOMPARE leaves just this lambda, with the control still switched off; the loop
    // that calls it has to look for the failure itself.
    return [](TProbe &rt) {
        rt.SetActive(false);
        QCOMPARE(rt.StepCount(), 0);
        QCOMPARE(rt.RepeatCount(), 0);
        rt.SetActive(true);
    };
}

TProbeChange LowerSteps(int steps)
{
    // The number is captured by value, because the function runs long after this call has
    // returned.
    return [steps](TProbe &rt) { rt.SetSteps(steps); };
}

void tst_runtext::ticksRunPassesAndRepeats_data()
{
    QTest::addColumn<int>("numRepeat");
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("changeAfter");       // ticks before the change below; 0 = none
    QTest::addColumn<TProbeChange>("change");
    QTest::addColumn<QVector<int>>("frames");   // the steps drawn, in order
    QTest::addColumn<int>("offAt");             // the tick that switched it off; 0 = never
    QTest::addColumn<int>("stepsAtEnd");        // Steps as last written, even below 1

    // Without Continuous, a repeat count of 0 allows no pass at all, so the first tick switches
    // off and draws no active frame.
    QTest::newRow("NumRepeat 0: first tick switches off")
        << 0 << false << 10 << 3 << 0 << TProbeChange() << QVector<int>() << 1 << 10;
    // Two passes of ten fill ticks 1 to 20. The end is noticed by the tick after the last frame,
    // which is 21, and ticks 22 to 25 must change nothing.
    QTest::newRow("NumRepeat 2: twenty frames, tick 21 switches off")
        << 2 << false << 10 << 25 << 0 << TProbeChange() << Passes(2, 10) << 21 << 10;
    QTest::newRow("Continuous, NumRepeat 0: passes never end")
        << 0 << true << 10 << 35 << 0 << TProbeChange() << Passes(3, 10, 5) << 0 << 10;
    // Continuous outweighs NumRepeat: a count of 2 would have ended the run at tick 21, yet all 35
    // ticks draw.
    QTest::newRow("Continuous, NumRepeat 2: passes never end")
        << 2 << true << 10 << 35 << 0 << TProbeChange() << Passes(3, 10, 5) << 0 << 10;
    // Ticks 1 to 15 draw one and a half passes. After the restart two whole passes are due again,
    // in ticks 16 to 35, so tick 36 switches off; a kept repeat count would have ended it sooner.
    QTest::newRow("switched off and on in pass 2: starts a first pass again")
        << 2 << false << 10 << 40 << 15 << Restart()
        << Passes(1, 10, 5) + Passes(2, 10) << 36 << 10;
    // Tick 7 still draws step 7, which is past the new limit of 4 and so ends the pass; ticks 8
    // and 9 draw 1 and 2. The step is neither cut back nor skipped.
    QTest::newRow("Steps lowered to 4 at step 6: the next frame ends the pass")
        << 0 << true << 10 << 9 << 6 << LowerSteps(4)
        << QVector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2} << 0 << 4;
    // Lowering Steps to the current step does not end the pass by itself: tick 7 draws step 7 and
    // completes the single pass, and tick 8 switches off.
    QTest::newRow("Steps lowered to the step count: the next frame ends the pass")
        << 1 << false << 10 << 12 << 6 << LowerSteps(6)
        << QVector<int>{1, 2, 3, 4, 5, 6, 7} << 8 << 6;
    // A pass has at least one frame, so two repeats take ticks 1 and 2 and the third switches off.
    // Steps itself still reads 0, as the last column demands.
    QTest::newRow("Steps 0: passes of one step")
        << 2 << false << 0 << 5 << 0 << TProbeChange() << QVector<int>{1, 1} << 3 << 0;
    QTest::newRow("Steps -4: passes of one step")
        << 0 << true << -4 << 3 << 0 << TProbeChange() << QVector<int>{1, 1, 1} << 0 << -4;
}

void tst_runtext::ticksRunPassesAndRepeats()
{
    QFETCH(int, numRepeat);
    QFETCH(bool, continuous);
    QFETCH(int, steps);
    QFETCH(int, ticks);
    QFETCH(int, changeAfter);
    QFETCH(TProbeChange, change);
    QFETCH(QVector<int>, frames);
    QFETCH(int, offAt);
    QFETCH(int, stepsAtEnd);

    TProbe rt;
    SetUp(rt, 200, 20);
    rt.show();
    // The frames are logged by real paints, which a hidden window does not get.
    QVERIFY(QTest::qWaitForWindowExposed(&rt));
    rt.SetSpeed(1000); // the test ticks by hand; the real timer must not interfere
    rt.SetNumRepeat(quint16(numRepeat));
    rt.SetContinuous(continuous);
    rt.SetSteps(steps);
    rt.SetActive(true);
    // Drops anything logged before the first tick, such as a late expose.
    rt.Frames.clear();

    int switchedOff = 0;
    for (int tick = 1; tick <= ticks; ++tick) {
        rt.TimerTick();
        // Keeps the first tick that left the control inactive. It is read before the row's change
        // is applied, so the off and on of Restart() is not mistaken for the end of a run.
        if (!rt.Active() && !switchedOff)
            switchedOff = tick;
        // Ticks count from 1, so a changeAfter of 0 never matches and the empty function in those
        // rows is never called.
        if (tick == changeAfter)
            change(rt);
        // Picks up a failure inside the change function, whose macros cannot leave this test.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(rt.Frames, frames);
    QCOMPARE(switchedOff, offAt);
    // The real timer must agree with the counters: stopped after a run that ended, still running
    // after one that did not.
    QCOMPARE(rt.findChild<QTimer *>()->isActive(), offAt == 0);
    QCOMPARE(rt.Steps(), stepsAtEnd);
    if (offAt) {
        QCOMPARE(rt.StepCount(), 0);
        QCOMPARE(rt.RepeatCount(), 0);
    }
}

void tst_runtext::timerRunsTwoPassesAndSwitchesOff()
{
    TProbe rt;
    SetUp(rt, 200, 20);
    rt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rt));
    // Here the control's own timer does the ticking, at the shortest interval that Speed allows.
    rt.SetSpeed(1);
    rt.SetSteps(10);
    rt.SetNumRepeat(2);
    rt.SetActive(true);
    // No events are handled between SetActive() and this line, so no tick can be lost by clearing.
    rt.Frames.clear();

    // The macro runs the event loop while it waits. At least 21 ticks are needed, 20 frames and
    // the one that switches off; the limit is wide so that a slow machine does not fail.
    QTRY_VERIFY_WITH_TIMEOUT(!rt.Active(), 10000);
    QCOMPARE(rt.Frames, Passes(2, 10));
    QVERIFY(!rt.findChild<QTimer *>()->isActive());
}

using TTextWrite = std::function<void(TRunningText &)>;
Q_DECLARE_METATYPE(TTextWrite)

void tst_runtext::writesRepaintAsTheirRulesSay_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<TTextWrite>("write");
    QTest::addColumn<bool>("repaints");

    // The table writes one property per row and states whether that alone must cause a paint;
    // switching on shows nothing new until a tick moves the text.
    QTest::newRow("Active on: waits for the first tick")
        << false << TTextWrite([](TRunningText &rt) { rt.SetActive(true); }) << false;
    QTest::newRow("Active off during a pass")
        << true << TTextWrite([](TRunningText &rt) { rt.SetActive(false); }) << true;
    // An inactive control ignores the direction when it places the text, so a new one changes
    // nothing on screen; in the next row it moves the text at once.
    QTest::newRow("Direct while inactive")
        << false << TTextWrite([](TRunningText &rt) { rt.SetDirect(diBottomToTop); }) << false;
    QTest::newRow("Direct while active")
        << true << TTextWrite([](TRunningText &rt) { rt.SetDirect(diBottomToTop); }) << true;
    QTest::newRow("StyleLabel")
        << false << TTextWrite([](TRunningText &rt) { rt.SetStyleLabel(slRaised); }) << true;
    // slNormal is the default, so this writes the value already held, and an equal value must not
    // repaint. The second Layout row does the same with tlTop.
    QTest::newRow("StyleLabel unchanged")
        << false << TTextWrite([](TRunningText &rt) { rt.SetStyleLabel(slNormal); }) << false;
    QTest::newRow("Layout") << false << TTextWrite([](TRunningText &rt) { rt.SetLayout(tlBottom); }) << true;
    QTest::newRow("Layout unchanged")
        << false << TTextWrite([](TRunningText &rt) { rt.SetLayout(tlTop); }) << false;
    // Steps and Speed take effect with later ticks, so writing them leaves the current picture
    // alone.
    QTest::newRow("Steps while active") << true << TTextWrite([](TRunningText &rt) { rt.SetSteps(7); }) << false;
    QTest::newRow("Speed while active") << true << TTextWrite([](TRunningText &rt) { rt.SetSpeed(900); }) << false;
    QTest::newRow("Caption")
        << false << TTextWrite([](TRunningText &rt) { rt.SetCaption(QStringLiteral("other")); }) << true;
}

void tst_runtext::writesRepaintAsTheirRulesSay()
{
    QFETCH(bool, active);
    QFETCH(TTextWrite, write);
    QFETCH(bool, repaints);

    TProbe rt;
    SetUp(rt, 200, 20);
    // A tick also paints, so the interval is set long enough that none should fall into the short
    // event handling below.
    rt.SetSpeed(1000);
    rt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rt));
    rt.SetActive(active);
    // Delivers paints still pending from showing and switching on, so that the count below starts
    // from a settled control.
    QCoreApplication::processEvents();
    rt.Paints = 0;

    write(rt);
    // A requested repaint may wait in the event queue and has to be delivered before counting.
    // Requests can be merged, which is why the check asks whether a paint came and not how many.
    QCoreApplication::processEvents();
    QCOMPARE(rt.Paints > 0, repaints);
}

void tst_runtext::standingPlaceFollowsAlignmentAndLayout_data()
{
    QTest::addColumn<TAlignment>("alignment");
    QTest::addColumn<TTextLayout>("layout");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");

    const QSize box = TextBox();
    // Both sizes include the two extra pixels of the measured box, and so do all positions worked
    // out from them.
    const int W = box.width(), H = box.height();
    const int width = 301, height = 41;
    const struct {
        TAlignment alignment;
        const char *name;
        int X;
    } columns[] = {{taLeftJustify, "left", 0}, {taRightJustify, "right", width - W}, {taCenter, "centre", (width - W) / 2}};
    const struct {
        TTextLayout layout;
        const char *name;
        int Y;
    } rows[] = {{tlTop, "top", 0}, {tlCenter, "middle", (height - H) / 2}, {tlBottom, "bottom", height - H}};
    // Crosses three columns with three rows into nine cases, so horizontal and vertical placing
    // are shown not to affect each other.
    for (const auto &c : columns)
        for (const auto &r : rows)
            QTest::addRow("%s, %s", c.name, r.name) << c.alignment << r.layout << width << height << c.X << r.Y;

    // Negative odd differences: truncated toward zero, not floored.
    QTest::newRow("caption wider than the control, centred")
        << taCenter << tlTop << W - 7 << height << -3 << 0;
    // The height is 3 short, and -3 / 2 gives -1 where flooring would give -2. In the row above,
    // -7 / 2 gives -3 and not -4.
    QTest::newRow("caption taller than the control, middle")
        << taLeftJustify << tlCenter << width << H - 3 << 0 << -1;
}

void tst_runtext::standingPlaceFollowsAlignmentAndLayout()
{
    QFETCH(TAlignment, alignment);
    QFETCH(TTextLayout, layout);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, X);
    QFETCH(int, Y);

    TRunningText rt;
    SetUp(rt, width, height);
    rt.SetAlignment(alignment);
    rt.SetLayout(layout);
    rt.SetDirect(diTopToBottom); // no part while inactive
    CompareFrame(rt, X, Y);
}

void tst_runtext::movingTextFollowsDirect_data()
{
    QTest::addColumn<TDirect>("direct");
    QTest::addColumn<TAlignment>("alignment");
    QTest::addColumn<TTextLayout>("layout");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");

    const QSize box = TextBox();
    // The text travels its own size plus the control's. Moving right or down, the place is
    // Nearest(step / steps * (size + text)) - text; moving left or up, the fraction still to go
    // takes the place of step / steps.
    const int W = box.width(), H = box.height();

    // Sizes chosen so that the position lands on a half, which goes to the even neighbour.
    QTest::newRow("left to right, 100.5 gives 100, along the bottom")
        << diLeftToRight << taCenter << tlBottom << 201 - W << 30 << 2 << 1 << 100 - W << 30 - H;
    // The width is 203 - W, so the path is 203 long and half of it is 101.5, which goes to 102.
    // Alignment is centred but has no say along the direction of travel; layout still sets Y.
    QTest::newRow("left to right, 101.5 gives 102, along the top")
        << diLeftToRight << taCenter << tlTop << 203 - W << 30 << 2 << 1 << 102 - W << 0;
    QTest::newRow("left to right, step 3 of 10")
        << diLeftToRight << taRightJustify << tlCenter << 200 << 30 << 10 << 3
        << Nearest(0.3 * (200 + W)) - W << (30 - H) / 2;
    QTest::newRow("left to right, step 9 of 10, cut by the right edge")
        << diLeftToRight << taLeftJustify << tlTop << 100 << 20 << 10 << 9
        << Nearest(0.9 * (100 + W)) - W << 0;
    // No tick has run: the fraction is 0 and X is -W, so the text ends right where the control
    // begins and nothing of it shows.
    QTest::newRow("left to right, step 0: just outside the left edge")
        << diLeftToRight << taLeftJustify << tlTop << 200 << 20 << 10 << 0 << -W << 0;
    QTest::newRow("right to left, 100.5 gives 100, middle")
        << diRightToLeft << taLeftJustify << tlCenter << 201 - W << 30 << 2 << 1 << 100 - W << (30 - H) / 2;
    // After 3 of 4 steps a quarter of the path is left, hence the factor 0.25.
    QTest::newRow("right to left, step 3 of 4")
        << diRightToLeft << taCenter << tlTop << 200 << 20 << 4 << 3 << Nearest(0.25 * (200 + W)) - W << 0;
    QTest::newRow("right to left, step 0: just outside the right edge")
        << diRightToLeft << taCenter << tlTop << 200 << 20 << 10 << 0 << 200 << 0;
    // For vertical travel the roles swap: alignment sets X, and tlBottom has no effect on Y. The
    // path is 41 long, and its half, 20.5, goes to 20.
    QTest::newRow("top to bottom, centred, 20.5 gives 20")
        << diTopToBottom << taCenter << tlBottom << 200 << 41 - H << 2 << 1 << (200 - W) / 2 << 20 - H;
    QTest::newRow("top to bottom, centred, 21.5 gives 22")
        << diTopToBottom << taCenter << tlTop << 200 << 43 - H << 2 << 1 << (200 - W) / 2 << 22 - H;
    QTest::newRow("top to bottom, step 1 of 10, cut by the top edge")
        << diTopToBottom << taLeftJustify << tlTop << 200 << 40 << 10 << 1 << 0 << Nearest(0.1 * (40 + H)) - H;
    // Right-justified text keeps X at 200 - W throughout, while three quarters of the upward path
    // are still ahead.
    QTest::newRow("bottom to top, right-justified, step 1 of 4")
        << diBottomToTop << taRightJustify << tlTop << 200 << 40 << 4 << 1 << 200 - W << Nearest(0.75 * (40 + H)) - H;
    QTest::newRow("bottom to top, step 0: just below the bottom edge")
        << diBottomToTop << taLeftJustify << tlTop << 200 << 40 << 4 << 0 << 0 << 40;
}

void tst_runtext::movingTextFollowsDirect()
{
    QFETCH(TDirect, direct);
    QFETCH(TAlignment, alignment);
    QFETCH(TTextLayout, layout);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, steps);
    QFETCH(int, step);
    QFETCH(int, X);
    QFETCH(int, Y);

    TProbe rt;
    SetUp(rt, width, height);
    rt.SetAlignment(alignment);
    rt.SetLayout(layout);
    rt.SetDirect(direct);
    rt.SetSteps(steps);
    // NumRepeat is 0 by default, so without Continuous the first tick would switch the control off
    // and it would show the standing text.
    rt.SetContinuous(true);
    rt.SetSpeed(1000);
    rt.SetActive(true);
    // For step 0 the loop does not run, which leaves the control active but not yet ticked.
    for (int tick = 0; tick < step; ++tick)
        rt.TimerTick();
    QCOMPARE(rt.StepCount(), step);
    CompareFrame(rt, X, Y);
}

void tst_runtext::styleLabelDrawsShadowUnderText_data()
{
    QTest::addColumn<TStyleLabel>("style");
    QTest::addColumn<QColor>("shadow");

    // With the normal style the pixel beside the text must keep the background, so the expected
    // colour in this row is the background yellow itself.
    QTest::newRow("normal: no copy") << slNormal << QColor(clYellow);
    QTest::newRow("lowered: highlight copy") << slLowered << SysColor::BtnHighlight();
    QTest::newRow("raised: shadow copy") << slRaised << SysColor::BtnShadow();
}

void tst_runtext::styleLabelDrawsShadowUnderText()
{
    QFETCH(TStyleLabel, style);
    QFETCH(QColor, shadow);

    // Large bold text, so that its stems cover whole pixels.
    const QColor background = clYellow, ink = clBlue;
    // The test can tell a copy from text and background just when the colours differ, so a system
    // palette that breaks this must fail here and not give a false result.
    for (const QColor &copy : {SysColor::BtnHighlight(), SysColor::BtnShadow()})
        QVERIFY(copy.rgb() != background.rgb() && copy.rgb() != ink.rgb());
    // Builds a fresh control for each style, so the two images differ in nothing but the style.
    auto render = [&](TStyleLabel s) {
        TRunningText rt;
        rt.SetFont(StoredFont(QStringLiteral("MS Sans Serif"), -24, true));
        rt.SetFontColor(ink);
        rt.SetColor(background);
        rt.SetCaption(QStringLiteral("HIH"));
        rt.SetStyleLabel(s);
        rt.resize(120, 40);
        return Render(rt);
    };
    const QImage plain = render(slNormal);
    const QImage styled = render(style);

    int beside = 0;
    // The bounds stop two pixels short because the loop also reads the pixel two to the right and
    // two down.
    for (int y = 0; y + 2 < plain.height(); ++y)
        for (int x = 0; x + 2 < plain.width(); ++x) {
            // Pixels blended at the edge of a letter are skipped; full ink marks the places where
            // the result is certain.
            if (plain.pixel(x, y) != ink.rgb())
                continue;
            QCOMPARE(styled.pixel(x, y), ink.rgb()); // the text is drawn over its copy
            // The copy lies two pixels right and down. If the plain text has ink at (10, 10) and
            // background at (12, 12), the styled one must show the copy's colour at (12, 12);
            // where text covers that place, the copy is hidden and not checked.
            if (plain.pixel(x + 2, y + 2) == background.rgb()) {
                QCOMPARE(styled.pixel(x + 2, y + 2), shadow.rgb());
                ++beside;
            }
        }
    // Without this the test would pass when no pixel qualified, for instance if nothing was drawn.
    QVERIFY(beside > 0);
}

void tst_runtext::clickAnywhereRaisesOnClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");

    QTest::newRow("left, top-left corner") << Qt::LeftButton << QPoint(0, 0) << QPoint(0, 0) << 1;
    // The control is 549 by 20, so (548, 19) is its last pixel; a click counts over the whole
    // area, not just on the text.
    QTest::newRow("left, bottom-right corner") << Qt::LeftButton << QPoint(548, 19) << QPoint(548, 19) << 1;
    QTest::newRow("left, on the text") << Qt::LeftButton << QPoint(20, 10) << QPoint(20, 10) << 1;
    // y = 25 lies below a control 20 high. The release there still raises OnMouseUp but must not
    // count as a click.
    QTest::newRow("left, released outside") << Qt::LeftButton << QPoint(20, 10) << QPoint(20, 25) << 0;
    QTest::newRow("right button") << Qt::RightButton << QPoint(20, 10) << QPoint(20, 10) << 0;
}

void tst_runtext::clickAnywhereRaisesOnClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);

    TRunningText rt;
    SetUp(rt, 549, 20);
    rt.SetAlignment(taLeftJustify);
    rt.SetLayout(tlCenter);
    rt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rt));
    int clicked = 0;
    QObject *sender = nullptr;
    rt.OnClick = [&](QObject *Sender) {
        ++clicked;
        sender = Sender;
    };
    QVector<Qt::MouseButton> downs, ups;
    // The raw press and release are logged for all rows, because they must arrive even where no
    // click is due.
    rt.OnMouseDown = [&](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers, int, int) { downs << b; };
    rt.OnMouseUp = [&](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers, int, int) { ups << b; };

    QTest::mousePress(&rt, button, {}, pressAt);
    QTest::mouseRelease(&rt, button, {}, releaseAt);
    QCOMPARE(clicked, clicks);
    // The sender is set by the handler, so it can be checked just in rows that expect a click.
    if (clicks)
        QCOMPARE(sender, &rt);
    QCOMPARE(downs, QVector<Qt::MouseButton>{button});
    QCOMPARE(ups, QVector<Qt::MouseButton>{button});
}

void tst_runtext::doubleClickIsOneClickAndOneDoubleClick()
{
    TRunningText rt;
    SetUp(rt, 549, 20);
    rt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rt));
    int clicks = 0, doubleClicks = 0;
    rt.OnClick = [&](QObject *) { ++clicks; };
    rt.OnDblClick = [&](QObject *) { ++doubleClicks; };

    // What Qt delivers for a double click: the second press comes before the double click.
    const QPoint at(30, 10);
    QTest::mousePress(&rt, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&rt, Qt::LeftButton, {}, at);
    QTest::mousePress(&rt, Qt::LeftButton, {}, at);
    QTest::mouseDClick(&rt, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&rt, Qt::LeftButton, {}, at);
    QCOMPARE(doubleClicks, 1);
    // The first press and release make the one click. The release that follows the double click
    // must not add a second.
    QCOMPARE(clicks, 1);
}

void tst_runtext::exceptionInOnClickIsShown()
{
    QStringList shown;
    SetMessageBoxHandler([&](TMessageKind, const QString &, const QString &text) { shown << text; });
    TRunningText rt;
    SetUp(rt, 549, 20);
    rt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rt));
    // An exception must not travel on through Qt's event handling, so the control has to catch it
    // and show its text as a message.
    rt.OnClick = [](QObject *) { throw Exception(QStringLiteral("No browser")); };

    QTest::mouseClick(&rt, Qt::LeftButton, {}, QPoint(10, 10));
    // The handler refers to the local list, so it is removed before the list goes, and ahead of
    // the comparison, which returns at once when it fails.
    SetMessageBoxHandler(nullptr);
    QCOMPARE(shown, QStringList{QStringLiteral("No browser")});
}

// Widgets need the full application object, unlike tests that run without a window.
QTEST_MAIN(tst_runtext)
#include "tst_runtext.moc"
