/*
 * Drives an outlook-style bar with synthetic mouse and keyboard input and checks its selection,
 * scroll position, events, painting and caption editor. Scripts of short steps go through Play,
 * which asks Target for the point of a step and sends the matching Qt event. Watch installs
 * handlers that record what the bar raises in a TEvents, and Summary flattens bar and record into
 * one comparable line. The tests share a bar that is rebuilt before each test function and data
 * row, except the slide test, which needs its own bar with a controlled painting history.
 */
#include "outlookfixture.h"

#include <QLineEdit>
#include <QScreen>
#include <QtTest>

using namespace outlookfixture;

namespace {

// Where an action of a scripted mouse sequence lands: "image 1", "text 0",
// "header 1", "down", "up", "outside".
QPoint Target(TPXOutlookbar &bar, const QString &where)
{
    // "header 1" splits into a kind and an index, while a single word such as "down" gets index 0.
    // Images and captions are looked up on the button selected at the time of the call, so the
    // same words mean another icon once a header has been clicked.
    const QStringList parts = where.split(QLatin1Char(' '));
    const int index = parts.size() > 1 ? parts.at(1).toInt() : 0;
    const QString kind = parts.at(0);
    if (kind == QLatin1String("image"))
        return Centre(bar.Buttons(bar.SelectedButton())->Items(index)->ImageRect());
    if (kind == QLatin1String("text"))
        return Centre(bar.Buttons(bar.SelectedButton())->Items(index)->TextRect());
    if (kind == QLatin1String("header"))
        return Centre(bar.Buttons(index)->ButtonRect());
    if (kind == QLatin1String("down"))
        return Centre(bar.ScrollDownRect());
    if (kind == QLatin1String("up"))
        return Centre(bar.ScrollUpRect());
    // A word that matches no kind also lands here, 40 pixels beyond the right edge, so a misspelt
    // target acts as "outside".
    return QPoint(bar.width() + 40, bar.height() / 2);
}

// Runs "press image 0; move text 1; release text 1; click header 1" on the bar.
void Play(TPXOutlookbar &bar, const QString &script)
{
    for (const QString &step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "click header 1" gives the action "click" and the target "header 1". The position is
        // worked out step by step, because an earlier step may have switched the button or
        // scrolled the icons.
        const QString action = step.trimmed().section(QLatin1Char(' '), 0, 0);
        const QString where = step.trimmed().section(QLatin1Char(' '), 1);
        const QPoint p = Target(bar, where);
        // Catches a target that has no place on the bar, such as an arrow that is not showing. A
        // failure returns from Play alone: the calling test is marked as failed but runs on.
        QVERIFY2(p.x() > 0 || where == QLatin1String("outside"), qPrintable(step));
        if (action == QLatin1String("press"))
            QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, p);
        else if (action == QLatin1String("move"))
            MoveMouse(&bar, p, Qt::LeftButton);
        else if (action == QLatin1String("release"))
            QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, p);
        else
            QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, p);
    }
}

// The counters serve tests that ask about one kind of event; the list serves those where the order
// matters. The initial -2 cannot be mistaken for a selection, since -1 already means that no icon
// is selected.
struct TEvents {
    int change = 0, changing = 0, iconClick = 0, iconTextClick = 0;
    int down = 0, up = 0, move = 0, dblClick = 0;
    int iconSeenAtClick = -2;
    QStringList raised;  // OnChanging, OnChange, OnIconClick and OnIconTextClick, in order
};

// The handlers hold events and bar by reference, so both must outlive the last event raised, while
// veto is copied. Existing handlers are replaced, so a test that wants its own version of one must
// set it after this call.
void Watch(TPXOutlookbar &bar, TEvents &events, bool veto = false)
{
    bar.OnChange = [&events](QObject *) {
        ++events.change;
        events.raised << QStringLiteral("change");
    };
    bar.OnChanging = [&events, veto](QObject *, bool &CanChange) {
        // The bar has to offer true as the default, so that a handler which leaves the argument
        // alone permits the change.
        QVERIFY(CanChange);
        ++events.changing;
        events.raised << QStringLiteral("changing");
        if (veto)
            CanChange = false;
    };
    bar.OnIconClick = [&events, &bar](QObject *sender) {
        QCOMPARE(sender, &bar);
        ++events.iconClick;
        events.raised << QStringLiteral("iconClick");
        // Recorded during the call, because the selection seen inside the handler may differ from
        // the one left after the whole click.
        events.iconSeenAtClick = bar.SelectedIcon();
    };
    bar.OnIconTextClick = [&events](QObject *) {
        ++events.iconTextClick;
        events.raised << QStringLiteral("iconTextClick");
    };
    bar.OnMouseDown = [&events](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++events.down; };
    bar.OnMouseUp = [&events](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++events.up; };
    bar.OnDblClick = [&events](QObject *) { ++events.dblClick; };
}

// "button 1 icon -1 top 2: changing change": the selection, the scroll
// position and the events raised, in order.
QString Summary(const TPXOutlookbar &bar, const TEvents &events)
{
    QString summary = QStringLiteral("button %1 icon %2 top %3").arg(bar.SelectedButton()).arg(bar.SelectedIcon())
                          .arg(bar.TopIcon());
    if (!events.raised.isEmpty())
        summary += QStringLiteral(": ") + events.raised.join(QLatin1Char(' '));
    return summary;
}

} // namespace

// Qt Test calls the private slots in order and feeds each _data slot to the slot of the same name.
// init and cleanup run around each data row too, so no row sees the selection or scroll position
// left by another.
class tst_outlook_mouse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sequences_data();
    void sequences();
    void hitTestOrder();
    void pressLookGoesAwayOnRelease();
    void hoverRepaintsOnlyWhenTheHitChanges();
    void leavingClearsAnImagesHover();
    void otherButtonsAreOnlyPassedOn();
    void movesArePassedOn();
    void doubleClickRaisesOnDblClickAndSelects();
    void handlerErrorsAreShownAndClearThePress();
    void arrowsOfAClearedBarCannotBeHit();
    void slideSteps_data();
    void slideSteps();
    void editor_data();
    void editor();
    void editorIsNeverOpenedWithoutAllowEditing();

private:
    // Members are destroyed in reverse order, so the bar goes before the image list whose raw
    // pointer was used to set it up.
    std::unique_ptr<TImageList> FImages;
    std::unique_ptr<TPXOutlookbar> FBar;
    QStringList FMessages;
};

void tst_outlook_mouse::initTestCase()
{
    RegisterFontSubstitutes();
    FImages = MainImages();
    // Message texts are collected here instead of being shown, so a test can compare them and no
    // dialog holds up the run. The handler is installed once and captures this; init empties the
    // list between tests.
    SetMessageBoxHandler([this](TMessageKind, const QString &, const QString &text) { FMessages << text; });
}

void tst_outlook_mouse::init()
{
    FMessages.clear();
    FBar = std::make_unique<TPXOutlookbar>();
    SetUpMainBar(*FBar, FImages.get());
    FBar->show();
    // The pixel and paint-count tests need a window that is really on the screen. The direct
    // repaint afterwards gives the tests a painted bar with its rectangles in place before they
    // look up targets.
    QVERIFY(QTest::qWaitForWindowExposed(FBar.get()));
    FBar->repaint();
}

void tst_outlook_mouse::cleanup()
{
    FBar.reset();
}

void tst_outlook_mouse::sequences_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("veto");
    QTest::addColumn<int>("disabled");  // icon of button 0 to disable, -1 none
    QTest::addColumn<QString>("expected");  // as Summary gives it

    // The bar starts with button 0 and icon 0 selected.
    QTest::newRow("press image 0, release on caption 1")
        << "press image 0; move text 1; release text 1" << false << -1
        << "button 0 icon 1 top 0: change iconClick iconTextClick";
    QTest::newRow("click image 1")
        << "click image 1" << false << -1 << "button 0 icon 1 top 0: changing change iconClick";
    // The question is asked even though nothing would change. OnChange stays silent, while
    // OnIconClick still reports the click.
    QTest::newRow("click the selected image")
        << "click image 0" << false << -1 << "button 0 icon 0 top 0: changing iconClick";
    QTest::newRow("press image 1, release outside")
        << "press image 1; move outside; release outside" << false << -1 << "button 0 icon 0 top 0";
    QTest::newRow("release on the selected header")
        << "click header 0" << false << -1 << "button 0 icon 0 top 0: changing";
    // Switching buttons drops the icon selection to -1, and a header raises no OnIconClick.
    QTest::newRow("click another header")
        << "click header 1" << false << -1 << "button 1 icon -1 top 0: changing change";
    QTest::newRow("press image, release on another header")
        << "press image 1; release header 1" << false << -1 << "button 1 icon -1 top 0: changing change";
    QTest::newRow("veto on a header") << "click header 1" << true << -1 << "button 0 icon 0 top 0: changing";
    // A veto stops more than the selection: OnIconClick, which would have followed OnChange, is
    // not raised either.
    QTest::newRow("veto on an image") << "click image 1" << true << -1 << "button 0 icon 0 top 0: changing";
    QTest::newRow("veto not asked for a caption")
        << "click text 1" << true << -1 << "button 0 icon 1 top 0: change iconClick iconTextClick";
    // A disabled icon keeps the selection where it was, yet its click is still reported. The image
    // asks OnChanging first; the caption in the next row does not.
    QTest::newRow("disabled icon image")
        << "click image 1" << false << 1 << "button 0 icon 0 top 0: changing iconClick";
    QTest::newRow("disabled icon caption")
        << "click text 1" << false << 1 << "button 0 icon 0 top 0: iconClick iconTextClick";
    // Two clicks on the arrow move the top icon from 0 to 2. Scrolling adds no events: the two
    // listed both come from the header click.
    QTest::newRow("arrow down twice")
        << "click header 1; click down; click down" << false << -1 << "button 1 icon -1 top 2: changing change";
    QTest::newRow("arrow down twice, up once")
        << "click header 1; click down; click down; click up" << false << -1
        << "button 1 icon -1 top 1: changing change";
    // The top icon goes 0, 1, 0 through the arrows. The last header click hits the button already
    // selected, so it adds a "changing" without a "change".
    QTest::newRow("arrow down then back to the first icon")
        << "click header 1; click down; click up; click header 1" << false << -1
        << "button 1 icon -1 top 0: changing change changing";
    // The arrow had moved button 1 to top 1. Leaving it and coming back shows top 0, and the three
    // header clicks give three pairs of events.
    QTest::newRow("switching back resets the scroll")
        << "click header 1; click down; click header 0; click header 1" << false << -1
        << "button 1 icon -1 top 0: changing change changing change changing change";
}

void tst_outlook_mouse::sequences()
{
    QFETCH(QString, script);
    QFETCH(bool, veto);
    QFETCH(int, disabled);
    QFETCH(QString, expected);

    TPXOutlookbar &bar = *FBar;
    if (disabled >= 0)
        bar.Buttons(0)->Items(disabled)->SetEnabled(false);
    // Brings the painted bar up to date with the disabled icon before the script looks up its
    // targets.
    bar.repaint();
    TEvents events;
    Watch(bar, events, veto);
    Play(bar, script);

    QCOMPARE(Summary(bar, events), expected);
    // Left-button input is handled by the bar itself and is not passed on to OnMouseDown and
    // OnMouseUp.
    QCOMPARE(events.down, 0);
    QCOMPARE(events.up, 0);
    if (disabled >= 0 && events.iconClick > 0)
        QCOMPARE(events.iconSeenAtClick, 0);  // the handler sees the previous selection
    // With the first icon on top there is nothing to scroll back to, so the up arrow must have an
    // empty rectangle.
    if (bar.TopIcon() == 0)
        QCOMPARE(bar.ScrollUpRect(), TRect());
}

void tst_outlook_mouse::hitTestOrder()
{
    TPXOutlookbar &bar = *FBar;
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, Target(bar, "header 1"));
    bar.repaint();
    // HitTest must write the index on a miss as well; -2 is a value that none of the checks below
    // expect.
    int index = -2;
    // The down arrow stands over a caption and wins.
    const TRect down = bar.ScrollDownRect();
    QCOMPARE(bar.HitTest(down.Left, down.Top, index), bhScroll);
    QCOMPARE(index, 0);
    // Rectangles include their left and top edges but not their right and bottom ones. Right
    // itself is already outside the arrow, which is why the corner checks below use Right - 1 and
    // Bottom - 1.
    QCOMPARE(bar.HitTest(down.Right, down.Top, index) == bhScroll, false);
    const TRect image = bar.Buttons(1)->Items(0)->ImageRect();
    QCOMPARE(bar.HitTest(image.Left, image.Top, index), bhImage);
    QCOMPARE(index, 0);
    QCOMPARE(bar.HitTest(image.Right - 1, image.Bottom - 1, index), bhImage);
    const TRect text = bar.Buttons(1)->Items(1)->TextRect();
    QCOMPARE(bar.HitTest(text.Left, text.Bottom - 1, index), bhText);
    QCOMPARE(index, 1);
    QCOMPARE(bar.HitTest(0, 0, index), bhNone);  // the outer frame
    QCOMPARE(index, -1);
    QCOMPARE(bar.HitTest(5, image.Top, index), bhNone);  // beside the image, above the caption
    const TRect header = bar.Buttons(0)->ButtonRect();
    QCOMPARE(bar.HitTest(header.Left, header.Bottom - 1, index), bhButton);
    QCOMPARE(index, 0);
}

void tst_outlook_mouse::pressLookGoesAwayOnRelease()
{
    TPXOutlookbar &bar = *FBar;
    // Teal stands apart from the shadow colour of the pressed edge, so one corner pixel tells the
    // two looks apart.
    bar.SetColor(clTeal);
    const TRect r = bar.Buttons(0)->Items(1)->ImageRect();
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, Centre(r));
    QCOMPARE(QColor(bar.grab().toImage().pixel(r.Left, r.Top)), QColor(SysColor::BtnShadow().rgb()));
    MoveMouse(&bar, Target(bar, "outside"), Qt::LeftButton);
    // Letting go away from the image has to remove the pressed look without selecting icon 1.
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, Target(bar, "outside"));
    QCOMPARE(QColor(bar.grab().toImage().pixel(r.Left, r.Top)), clTeal);
    QCOMPARE(bar.SelectedIcon(), 0);
}

void tst_outlook_mouse::hoverRepaintsOnlyWhenTheHitChanges()
{
    TPXOutlookbar &bar = *FBar;
    const TRect r = bar.Buttons(0)->Items(1)->ImageRect();
    const int before = bar.PaintCount();
    // Entering the image costs one paint, and the next two moves stay on the same hit and cost
    // none. Going on to the caption adds the second paint; the one-pixel shift there adds nothing.
    MoveMouse(&bar, QPoint(r.Left + 1, r.Top + 1));
    MoveMouse(&bar, QPoint(r.Left + 5, r.Top + 3));
    MoveMouse(&bar, Centre(r));
    QCOMPARE(bar.PaintCount(), before + 1);
    MoveMouse(&bar, Target(bar, "text 1"));
    MoveMouse(&bar, Target(bar, "text 1") + QPoint(1, 0));
    QCOMPARE(bar.PaintCount(), before + 2);
}

void tst_outlook_mouse::leavingClearsAnImagesHover()
{
    TPXOutlookbar &bar = *FBar;
    bar.SetColor(clTeal);
    const TRect r = bar.Buttons(0)->Items(1)->ImageRect();
    MoveMouse(&bar, Centre(r));
    QCOMPARE(QColor(bar.grab().toImage().pixel(r.Left, r.Top)), QColor(SysColor::BtnShadow().rgb()));
    // Read after the grab, because grabbing renders the widget and must not be counted as part of
    // the leave.
    int before = bar.PaintCount();
    // sendEvent delivers synchronously and does not take ownership, so this one event on the stack
    // can be sent again further down.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    QCOMPARE(bar.PaintCount(), before + 1);
    QCOMPARE(QColor(bar.grab().toImage().pixel(r.Left, r.Top)), clTeal);

    // Other hovers have no look of their own: leaving does not repaint.
    MoveMouse(&bar, Target(bar, "header 0"));
    // Taken afresh, since moving onto the header may itself have painted the bar.
    before = bar.PaintCount();
    QApplication::sendEvent(&bar, &leave);
    QCOMPARE(bar.PaintCount(), before);
}

void tst_outlook_mouse::otherButtonsAreOnlyPassedOn()
{
    TPXOutlookbar &bar = *FBar;
    TEvents events;
    Watch(bar, events);
    QList<QVariantList> seen;
    // Replaces the counting handler from Watch, so the Watch call has to come first.
    bar.OnMouseDown = [&](QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        QCOMPARE(sender, &bar);
        seen << QVariantList{QStringLiteral("down"), int(button), int(shift), x, y};
    };
    bar.OnMouseUp = [&](QObject *, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        seen << QVariantList{QStringLiteral("up"), int(button), int(shift), x, y};
    };
    const QPoint header1 = Target(bar, "header 1");
    const QPoint image1 = Target(bar, "image 1");
    QTest::mouseClick(&bar, Qt::RightButton, Qt::ShiftModifier, header1);
    QTest::mouseClick(&bar, Qt::MiddleButton, Qt::NoModifier, image1);
    // Two clicks give a press and a release each: entries 0 and 1 belong to the right button, 2
    // and 3 to the middle one.
    QCOMPARE(seen.size(), 4);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The coordinates must arrive relative to the bar, just as they were sent.
    QCOMPARE(seen.at(0), (QVariantList{"down", int(Qt::RightButton), int(Qt::ShiftModifier), header1.x(), header1.y()}));
    QCOMPARE(seen.at(1), (QVariantList{"up", int(Qt::RightButton), int(Qt::ShiftModifier), header1.x(), header1.y()}));
    QCOMPARE(seen.at(3).at(0).toString(), QStringLiteral("up"));
    QCOMPARE(bar.SelectedButton(), 0);
    QCOMPARE(bar.SelectedIcon(), 0);
    QCOMPARE(events.changing + events.change + events.iconClick, 0);

    seen.clear();
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, image1);
    // The same point clicked with the left button reverses the result: nothing is passed on, and
    // the icon is selected.
    QCOMPARE(seen.size(), 0);
    QCOMPARE(bar.SelectedIcon(), 1);
}

void tst_outlook_mouse::movesArePassedOn()
{
    TPXOutlookbar &bar = *FBar;
    QList<QPoint> moves;
    bar.OnMouseMove = [&](QObject *, Qt::KeyboardModifiers, int x, int y) { moves << QPoint(x, y); };
    MoveMouse(&bar, QPoint(10, 60));
    MoveMouse(&bar, QPoint(11, 60));
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(11, 60));
    MoveMouse(&bar, QPoint(150, 60), Qt::LeftButton);
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(150, 60));
    // Moves are reported with and without a held button. The press and the release add no entries,
    // so three moves give exactly three points.
    QCOMPARE(moves, (QList<QPoint>{QPoint(10, 60), QPoint(11, 60), QPoint(150, 60)}));
}

void tst_outlook_mouse::doubleClickRaisesOnDblClickAndSelects()
{
    TPXOutlookbar &bar = *FBar;
    TEvents events;
    Watch(bar, events);
    // As a window system delivers it: the second press comes as the double click.
    const QPoint p = Target(bar, "image 1");
    const QPointF global = bar.mapToGlobal(QPointF(p));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // The held buttons describe the state after the event, so a release of the left button
        // leaves none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(p), global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    }
    QCOMPARE(events.dblClick, 1);
    QCOMPARE(bar.SelectedIcon(), 1);
    // Each of the two releases counts as a click on the image. The first selects icon 1; the
    // second finds it selected already and still raises OnIconClick.
    QCOMPARE(events.iconClick, 2);
}

void tst_outlook_mouse::handlerErrorsAreShownAndClearThePress()
{
    TPXOutlookbar &bar = *FBar;
    bar.SetColor(clTeal);
    // The exception must not leave the bar's mouse handling: its text reaches the message handler.
    // The selection was made before OnIconClick, so it stays at icon 1.
    bar.OnIconClick = [](QObject *) { throw Exception(QStringLiteral("Page not found")); };
    const TRect r = bar.Buttons(0)->Items(1)->ImageRect();
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, Centre(r));
    QCOMPARE(FMessages, QStringList{QStringLiteral("Page not found")});
    QCOMPARE(bar.SelectedIcon(), 1);
    QCOMPARE(QColor(bar.grab().toImage().pixel(r.Left, r.Top)), clTeal);
}

void tst_outlook_mouse::arrowsOfAClearedBarCannotBeHit()
{
    TPXOutlookbar &bar = *FBar;
    Play(bar, "click header 1; click down; click down");
    // The position must be saved while the arrow still exists; once the bar is cleared, its
    // rectangle is empty.
    const QPoint up = Target(bar, "up");
    QCOMPARE(bar.TopIcon(), 2);
    bar.ClearButtons();
    bar.repaint();
    QCOMPARE(bar.ScrollUpRect(), TRect());
    // Four clicks are more than the two icons scrolled past, so an arrow that still reacted would
    // change the position and show up in the check below.
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, up);
    QCOMPARE(bar.TopIcon(), 2);  // kept by ClearButtons, never below zero

    // A new button shows from the kept position, with the way back up.
    TPXBarItems *button = bar.AddButton();
    for (int i = 0; i < 5; ++i)
        button->Add()->SetCaption(QStringLiteral("Icon %1").arg(i));
    bar.repaint();
    // With top 2, icons 0 and 1 are scrolled out and have no rectangle; icon 2 is the first one
    // showing.
    QCOMPARE(button->Items(0)->ImageRect(), TRect());
    QVERIFY(!button->Items(2)->ImageRect().IsEmpty());
    // The arrow is looked up anew for the second click. The position goes from 2 to 1 to 0, and
    // then the arrow disappears.
    Play(bar, "click up; click up");
    QCOMPARE(bar.TopIcon(), 0);
    QCOMPARE(bar.ScrollUpRect(), TRect());
}

void tst_outlook_mouse::slideSteps_data()
{
    QTest::addColumn<bool>("shown");
    // Whether smooth scrolling is on before the first paint, which decides if there is a picture
    // to slide from.
    QTest::addColumn<bool>("slidesFromStart");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("paintsFirst");
    // A 100-pixel icon area, 5 pixels a step, both ways.
    QTest::newRow("shown") << true << true << 20 << 0;
    QTest::newRow("no window yet") << false << true << 0 << 0;
    // A bar that painted without slides kept no picture to copy strips from:
    // it paints the bar as it stands once before the first slide.
    QTest::newRow("slides switched on after a paint") << true << false << 20 << 1;
}

void tst_outlook_mouse::slideSteps()
{
    QFETCH(bool, shown);
    QFETCH(bool, slidesFromStart);
    QFETCH(int, steps);
    QFETCH(int, paintsFirst);
    // The bar from init has already been shown and painted, which would spoil the rows without a
    // window or without a kept picture.
    TPXOutlookbar bar;
    SetUpMainBar(bar, FImages.get());
    bar.SetSmoothScrolling(slidesFromStart);
    bar.SetScrollDelay(5);
    bar.SetColor(clTeal);
    Render(bar);
    // Two headers and 2 further pixels leave exactly 100 for the icons, whatever height the font
    // gives a header. At 5 pixels a step that makes the 20 steps expected.
    bar.resize(100, 102 + 2 * bar.ButtonHeight());
    if (shown) {
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
    }
    bar.repaint();
    Render(bar);
    // Switched on only after the paints above, so in the last row the bar has painted without ever
    // keeping a picture. In the other rows it changes nothing.
    bar.SetSmoothScrolling(true);
    QCOMPARE(bar.IconAreaRect().Height(), 100);
    TEvents events;
    Watch(bar, events);

    // Both counters already include the preparation, so the checks compare differences from here.
    const int paints = bar.PaintCount(), copies = bar.StripCopies();
    bar.SetSelectedButton(1);
    QCOMPARE(bar.SlideSteps(), steps);
    QCOMPARE(bar.StripCopies(), copies + steps);        // each step reached the screen at once
    QCOMPARE(bar.PaintCount(), paints + paintsFirst);   // and none of them painted the bar
    if (shown) {
        // Before the final paint: the new header has risen under the first one,
        // and the screen below it shows the bar's colour, not a trail of copies.
        const QImage screen = bar.screen()->grabWindow(bar.winId()).toImage();
        const int HH = bar.ButtonHeight();
        // Starts just below the two stacked headers and samples one row in three, stopping short
        // of the bottom frame.
        for (int y = 3 + 2 * HH; y < bar.height() - 2; y += 3)
            QCOMPARE(QColor(screen.pixel(50, y)), clTeal);
        QCOMPARE(QColor(screen.pixel(1, 3 + HH)), QColor(SysColor::BtnHighlight().rgb()));
    }
    QCOMPARE(bar.SelectedButton(), 1);
    QCOMPARE(bar.SelectedIcon(), -1);
    QCOMPARE(events.change, 1);

    // Paints the new layout, so that the slide back starts from a finished picture.
    bar.repaint();
    Render(bar);
    bar.SetSelectedButton(0);
    QCOMPARE(bar.SlideSteps(), steps);
    // Sliding back takes as many steps as the way out, so a shown bar has copied 40 strips in all.
    QCOMPARE(bar.StripCopies(), copies + 2 * steps);
    QCOMPARE(bar.SelectedButton(), 0);
    QCOMPARE(events.change, 2);

    // The next paint shows the new layout.
    Render(bar);
    // Button 1 is back at the foot of the bar, its header ending one pixel above the lower edge
    // for the frame.
    QCOMPARE(bar.Buttons(1)->ButtonRect().Bottom, bar.height() - 1);
}

void tst_outlook_mouse::editor_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("typed");
    // A target is clicked through Play, so the words are those of a script without the action.
    QTest::addColumn<QString>("finish");  // "enter", "escape", or a press target
    QTest::addColumn<QString>("caption");
    QTest::newRow("Enter keeps the text") << "click image 0; click text 0" << "Domains" << "enter" << "Domains";
    QTest::newRow("Escape keeps the old caption") << "click image 0; click text 0" << "Domains" << "escape"
                                                  << "Domain list";
    QTest::newRow("a press elsewhere keeps the text") << "click image 0; click text 0" << "Codes" << "header 0"
                                                      << "Codes";
    QTest::newRow("caption twice opens too") << "click text 0; click text 0" << "Top" << "enter" << "Top";
    // Icon 1 is clicked first, yet the two clicks on caption 0 must open the editor over icon 0,
    // and the text must go there.
    QTest::newRow("arming another icon moves the editor")
        << "click image 1; click text 0; click text 0" << "Zero" << "enter" << "Zero";
}

void tst_outlook_mouse::editor()
{
    QFETCH(QString, script);
    QFETCH(QString, typed);
    QFETCH(QString, finish);
    QFETCH(QString, caption);
    TPXOutlookbar &bar = *FBar;
    bar.SetAllowEditing(true);
    Play(bar, script);

    QVERIFY(bar.Editing());
    // This pointer is used again after the edit has ended, so closing must detach the editor from
    // the bar and not destroy it on the spot.
    QLineEdit *editor = bar.Editor();
    QVERIFY(editor);
    QCOMPARE(editor->parentWidget(), &bar);
    QVERIFY(editor->isVisible());
    const TRect text = bar.Buttons(0)->Items(0)->TextRect();
    QCOMPARE(editor->geometry().topLeft(), QPoint(text.Left, text.Top));
    QCOMPARE(editor->width(), text.Width());
    QCOMPARE(editor->hasFrame(), false);
    // The old caption opens fully selected, so the typed text replaces it; otherwise "Domains"
    // would be added to "Domain list".
    QCOMPARE(editor->selectedText(), QStringLiteral("Domain list"));

    QTest::keyClicks(editor, typed);
    if (finish == QLatin1String("enter"))
        QTest::keyClick(editor, Qt::Key_Return);
    else if (finish == QLatin1String("escape"))
        QTest::keyClick(editor, Qt::Key_Escape);
    else
        Play(bar, "click " + finish);

    QVERIFY(!bar.Editing());
    QCOMPARE(editor->parentWidget(), nullptr);
    QCOMPARE(bar.Buttons(0)->Items(0)->Caption(), caption);
    // The neighbouring caption shows that the text did not end up in the wrong icon.
    QCOMPARE(bar.Buttons(0)->Items(1)->Caption(), QStringLiteral("WhoIs service"));
}

void tst_outlook_mouse::editorIsNeverOpenedWithoutAllowEditing()
{
    TPXOutlookbar &bar = *FBar;
    // Goes through both ways of opening from the editor test, image then caption and caption
    // twice, and then tries a second icon. The null editor afterwards shows that none was even
    // created.
    Play(bar, "click image 0; click text 0; click text 0; click image 1; click text 1");
    QVERIFY(!bar.Editing());
    QCOMPARE(bar.Editor(), nullptr);
}

// Supplies main with the application object that widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_outlook_mouse)
#include "tst_outlook_mouse.moc"
