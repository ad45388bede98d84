/*
 * Drives a TPXOutlookbar through painting and checks two results: the rectangles the bar reports
 * for its headers, icon area, icons and scroll arrows, and the colours of single pixels in the
 * image that Render returns. A test builds a local bar, mostly through SetUpBar, renders it and
 * then reads rectangles or pixels; after a click, a press or a mouse move it renders again before
 * it looks. Expected positions are computed from HeaderHeight and BoldLine, which measure the same
 * font the bar is given, so they follow the font found at run time. The image list is created once
 * in initTestCase and lent to the bars.
 */
#include "outlookfixture.h"

#include <QFontMetrics>
#include <QtTest>

using namespace outlookfixture;

// QTest data columns carry their values through Qt's meta-type system, so both the rectangle and
// the list of rectangles have to be known to it before addColumn and QFETCH name them.
Q_DECLARE_METATYPE(TRect)
Q_DECLARE_METATYPE(QList<TRect>)

namespace {

// The bars, the height helpers and the hand-drawn header share this font. Changing it in one place
// only would make the computed rectangles miss the painted ones.
QFont BarFont()
{
    return StoredFont(QStringLiteral("MS Sans Serif"), -11);
}

// The header is the font's line height plus 4 pixels, so a font 13 pixels high gives 17.
// layoutIsRecordedAtPaint compares this with the bar's own ButtonHeight.
int HeaderHeight()
{
    return QFontMetrics(BarFont()).height() + 4;
}

// The height a one-line caption is measured at: bold, wrapped in the cell's width.
int BoldLine()
{
    // DT_CALCRECT measures without drawing, so the image merely gives the canvas a device and may
    // be smaller than the rectangle.
    QImage scratch(10, 10, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    canvas.Font = BarFont();
    canvas.Font.setBold(true);
    // The sides 3 and 97 are those of the caption rectangles expected in a bar 100 pixels wide.
    // The bottom of 30 is a placeholder, as DT_CALCRECT replaces it with the measured one.
    TRect r(3, 0, 97, 30);
    canvas.DrawText(QStringLiteral("Icon 0"), r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    return r.Height();
}

// A bar with the main window's look, `buttons` buttons of `icons` icons each.
void SetUpBar(TPXOutlookbar &bar, TImageList *images, int width, int height, int buttons, int icons)
{
    // The scrolling tests read TopIcon and the rectangles straight after one click and one Render,
    // so a scroll must not be spread over timed steps.
    bar.SetSmoothScrolling(false);
    bar.SetButtonFont(BarFont());
    bar.SetIconFont(BarFont());
    bar.SetIconFontColor(clWhite);
    bar.SetImages(images);
    bar.SetWordWrap(true);
    bar.resize(width, height);
    for (int b = 0; b < buttons; ++b) {
        TPXBarItems *button = bar.AddButton();
        button->SetCaption(QStringLiteral("Button %1").arg(b));
        for (int i = 0; i < icons; ++i) {
            TPXBarItem *icon = button->Add();
            icon->SetCaption(QStringLiteral("Icon %1").arg(i));
            // The index stays within 0 to 16 and then starts again: icon 17 takes image 0. Icon 1
            // gets image 1, which imageFrameFollowsFrameStyle relies on.
            icon->SetImageIndex(i % 17);
        }
    }
}

QColor At(const QImage &image, int x, int y)
{
    // Building a QColor from a QRgb ignores the alpha byte, so the result is opaque and compares
    // equal to the plain colour constants.
    return QColor(image.pixel(x, y));
}

// Palette colours compare by their RGB value.
QColor C(const QColor &colour)
{
    // QColor equality also looks at the colour spec, the alpha and 16-bit channels. Going through
    // rgb() leaves 8 bits a channel, the same form that At returns.
    return QColor(colour.rgb());
}

} // namespace

class tst_outlook_paint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutIsRecordedAtPaint_data();
    void layoutIsRecordedAtPaint();
    void arrowsShowExactlyWhenNeeded();
    void noButtonsShowsColourInASunkenFrame();
    void headersRaisedAndPressed();
    void iconAreaFrame();
    void imageFrameFollowsFrameStyle_data();
    void imageFrameFollowsFrameStyle();
    void arrowBitmapWithOliveReplaced();
    void backgroundIsTiledFromTheAreaCorner();
    void selectedCaptionIsBold();
    void lookPropertiesRepaintAtOnce();

private:
    // The bars get a plain pointer to this list. They are locals of the test functions, so they
    // are gone before the test object releases it.
    std::unique_ptr<TImageList> FImages;
};

void tst_outlook_paint::initTestCase()
{
    // Registered before a font is built, because the data functions measure with BarFont too and
    // must get the same face as the painted bars.
    RegisterFontSubstitutes();
    FImages = MainImages();
}

// The rows give expected rectangles whose right and bottom are exclusive: TRect(1, 1, 99, 1 + HH)
// covers columns 1 to 98. The headers up to the selected one stack from the top with one free
// pixel between them, the later ones sit at the bottom, and the icon area takes what is left.
void tst_outlook_paint::layoutIsRecordedAtPaint_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icons");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<TRect>>("headers");
    QTest::addColumn<TRect>("area");
    QTest::addColumn<TRect>("firstImage");
    QTest::addColumn<TRect>("firstText");
    QTest::addColumn<TRect>("down");

    const int HH = HeaderHeight();
    // With a bold line of 13 pixels h is 53. The caption then runs from y + 36 to y + 53, which is
    // 17 pixels: the measured line plus 4.
    const int h = 30 + BoldLine() + 10;  // cell height: image height + 12, caption, Spacing
    {
        // With HH = 17 the headers take rows 1 to 17 and 249 to 265, and the area runs from 18 to
        // 249. The first image starts 5 pixels below the area's top, at y = 23, and is 31 pixels
        // high.
        const int H = 267, top = 1 + HH, y = top + 5;
        QTest::newRow("worked example, 2 buttons, first selected")
            << H << 2 << 2 << 0
            << QList<TRect>{TRect(1, 1, 99, 1 + HH), TRect(1, H - 1 - HH, 99, H - 1)}
            << TRect(1, top, 99, H - 1 - HH) << TRect(30, y, 61, y + 31) << TRect(3, y + 36, 97, y + h)
            << TRect();
    }
    {
        // With HH = 17 the upper headers start at 1 and 19, so top is 2 + 34 = 36. The third
        // header starts at 300 - 17 - 1 = 282, where the area ends.
        const int H = 300, top = 2 + 2 * HH, y = top + 5;
        QTest::newRow("3 buttons, middle selected")
            << H << 3 << 2 << 1
            << QList<TRect>{TRect(1, 1, 99, 1 + HH), TRect(1, 2 + HH, 99, 2 + 2 * HH),
                            TRect(1, H - HH - 1, 99, H - 1)}
            << TRect(1, top, 99, H - HH - 1) << TRect(30, y, 61, y + 31) << TRect(3, y + 36, 97, y + h)
            << TRect();
    }
    {
        // Here top is that of an area below two headers, so the third header's HH + 1 is added to
        // y further down. With no header underneath, the area reaches H itself and not H - 1. The
        // arrow box is 15 pixels square and ends 6 pixels short of the bar's right edge and of the
        // area's bottom.
        const int H = 267, top = 2 + 2 * HH, y = top + 5;
        QTest::newRow("3 buttons, last selected, too many icons")
            << H << 3 << 15 << 2
            << QList<TRect>{TRect(1, 1, 99, 1 + HH), TRect(1, 2 + HH, 99, 2 + 2 * HH),
                            TRect(1, 3 + 2 * HH, 99, 3 + 3 * HH)}
            << TRect(1, 3 + 3 * HH, 99, H) << TRect(30, y + HH + 1, 61, y + HH + 32)
            << TRect(3, y + HH + 1 + 36, 97, y + HH + 1 + h) << TRect(100 - 21, H - 21, 100 - 6, H - 6);
    }
    {
        // Whatever HH is, the area is (H - 1 - HH) - (1 + HH) = 38 pixels high. The image would
        // end at 36, but its caption would start at 41, so the whole icon is left out and its
        // rectangles stay empty. The down arrow is expected all the same.
        const int H = 2 * HH + 40, top = 1 + HH;
        QTest::newRow("too short for the first icon")
            << H << 2 << 3 << 0
            << QList<TRect>{TRect(1, 1, 99, 1 + HH), TRect(1, H - 1 - HH, 99, H - 1)}
            << TRect(1, top, 99, H - 1 - HH) << TRect() << TRect()
            << TRect(100 - 21, H - 1 - HH - 21, 100 - 6, H - 1 - HH - 6);
    }
    // A selection of -1 also makes the test skip the icon checks, as there is no button whose
    // icons could be asked for.
    QTest::newRow("no buttons") << 200 << 0 << 0 << -1 << QList<TRect>{} << TRect() << TRect() << TRect()
                                << TRect();
}

void tst_outlook_paint::layoutIsRecordedAtPaint()
{
    QFETCH(int, height);
    QFETCH(int, buttons);
    QFETCH(int, icons);
    QFETCH(int, selected);
    QFETCH(QList<TRect>, headers);
    QFETCH(TRect, area);
    QFETCH(TRect, firstImage);
    QFETCH(TRect, firstText);
    QFETCH(TRect, down);

    TPXOutlookbar bar;
    SetUpBar(bar, FImages.get(), 100, height, buttons, icons);
    // The selection has to be set before Render, because it decides which headers go to the top
    // and where the icon area lies.
    bar.SetSelectedButton(selected);
    Render(bar);

    QCOMPARE(bar.ButtonHeight(), HeaderHeight());
    QCOMPARE(bar.GetClientRect(), TRect(1, 1, 99, height - 1));
    QCOMPARE(bar.ButtonCount(), headers.size());
    for (int i = 0; i < headers.size(); ++i)
        QCOMPARE(bar.Buttons(i)->ButtonRect(), headers.at(i));
    QCOMPARE(bar.IconAreaRect(), area);
    if (selected >= 0) {
        QCOMPARE(bar.Buttons(selected)->Items(0)->ImageRect(), firstImage);
        QCOMPARE(bar.Buttons(selected)->Items(0)->TextRect(), firstText);
    }
    QCOMPARE(bar.ScrollDownRect(), down);
    // No row scrolls the bar, so its first icon is on top and there is nothing to go back to.
    QCOMPARE(bar.ScrollUpRect(), TRect());
}

void tst_outlook_paint::arrowsShowExactlyWhenNeeded()
{
    TPXOutlookbar bar;
    SetUpBar(bar, FImages.get(), 100, 267, 2, 15);
    bar.SetSelectedButton(1);
    Render(bar);
    const TRect A = bar.IconAreaRect();
    const TRect down(79, A.Bottom - 21, 94, A.Bottom - 6);
    QCOMPARE(bar.ScrollDownRect(), down);
    QCOMPARE(bar.ScrollUpRect(), TRect());

    // Every icon drawn ends its cell above the area's bottom frame line; the first
    // one not drawn would not have.
    TPXBarItems *button = bar.Buttons(1);
    // An icon that was not drawn has an empty image rectangle, so the walk stops at the first of
    // those and leaves its index in drawn.
    int drawn = 0;
    while (drawn < button->Count() && !button->Items(drawn)->ImageRect().IsEmpty())
        ++drawn;
    // Both bounds matter: drawn - 1 must be a valid index below, and at least one icon must be
    // left out or the loop after it would check nothing.
    QVERIFY(drawn > 0 && drawn < button->Count());
    QVERIFY(button->Items(drawn - 1)->TextRect().Bottom < A.Bottom - 1);
    for (int k = drawn; k < button->Count(); ++k)
        QCOMPARE(button->Items(k)->TextRect(), TRect());

    // Scrolled to the second icon: both arrows; the first icon is not drawn.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, Centre(down));
    // The click changes the scroll position, and the rectangles are read again only after a new
    // paint.
    Render(bar);
    QCOMPARE(bar.TopIcon(), 1);
    QCOMPARE(bar.ScrollUpRect(), TRect(79, A.Top + 6, 94, A.Top + 21));
    QCOMPARE(button->Items(0)->ImageRect(), TRect());
    // The second icon moves into the first cell, 5 pixels below the area's top, where the first
    // icon's image stood before.
    QCOMPARE(button->Items(1)->ImageRect().Top, A.Top + 5);

    // Scrolled to the last icon: it fits, so only the up arrow.
    while (!bar.ScrollDownRect().IsEmpty()) {
        // The arrow is looked up anew in each pass, so the click lands where the last Render put
        // it. The loop ends with the paint that records no down arrow.
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, Centre(bar.ScrollDownRect()));
        Render(bar);
    }
    QVERIFY(!bar.ScrollUpRect().IsEmpty());
    QVERIFY(!button->Items(button->Count() - 1)->ImageRect().IsEmpty());
}

// The frame's top row and left column are in the shadow colour, the right column and bottom row in
// the highlight. The corners (99, 0) and (0, 119) belong to the light lines, which is why the
// shadow is checked up to 98 and 118.
void tst_outlook_paint::noButtonsShowsColourInASunkenFrame()
{
    TPXOutlookbar bar;
    bar.SetColor(clTeal);
    bar.resize(100, 120);
    const QImage image = Render(bar);
    const QColor shadow = C(SysColor::BtnShadow()), light = C(SysColor::BtnHighlight());
    QCOMPARE(At(image, 0, 0), shadow);
    QCOMPARE(At(image, 98, 0), shadow);
    QCOMPARE(At(image, 99, 0), light);
    QCOMPARE(At(image, 0, 118), shadow);
    QCOMPARE(At(image, 0, 119), light);
    QCOMPARE(At(image, 99, 119), light);
    // The first and last pixels inside the frame and one in the middle show that the frame is a
    // single pixel wide and that the bar's colour fills the rest.
    for (const QPoint p : {QPoint(1, 1), QPoint(50, 60), QPoint(98, 118)})
        QCOMPARE(At(image, p.x(), p.y()), clTeal);
}

void tst_outlook_paint::headersRaisedAndPressed()
{
    TPXOutlookbar bar;
    SetUpBar(bar, FImages.get(), 100, 267, 2, 2);
    bar.SetButtonFontColor(clWhite);  // not used: captions are in the button text colour
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const int HH = HeaderHeight();
    const QColor face = C(SysColor::BtnFace()), shadow = C(SysColor::BtnShadow()), light = C(SysColor::BtnHighlight());

    const QImage raised = Render(bar);
    // The header covers columns 1 to 98 and rows 1 to HH. Its right column and bottom row own the
    // corners they share with the light lines, so (98, 1) and (1, HH) are already dark.
    QCOMPARE(At(raised, 1, 1), light);
    QCOMPARE(At(raised, 97, 1), light);
    QCOMPARE(At(raised, 98, 1), shadow);
    QCOMPARE(At(raised, 1, HH - 1), light);
    QCOMPARE(At(raised, 1, HH), shadow);
    QCOMPARE(At(raised, 2, 2), face);

    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
    // Taken while the mouse button is still held, as the pressed look is what the image has to
    // show.
    const QImage pressed = Render(bar);
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
    QCOMPARE(At(pressed, 1, 1), shadow);
    QCOMPARE(At(pressed, 98, 1), light);
    QCOMPARE(At(pressed, 1, HH), light);

    // The caption in the button text colour, never the font's own white, centred
    // in the header inside its frame, and one pixel further right and down when pressed.
    const TRect header = bar.Buttons(0)->ButtonRect();
    // Draws the header a second time with plain canvas calls, so that the bar's header can be
    // compared pixel for pixel. The rectangle starts as (1, 1, 99, 18) for HH = 17, and Frame3D
    // shrinks it to (2, 2, 98, 17). For the pressed look Left and Top alone move, to (3, 3, 98,
    // 17), and the text is centred in that.
    auto expected = [&](bool down) {
        QImage image(100, 267, QImage::Format_RGB32);
        // Magenta stands out from the button colours, so a header pixel that is left unpainted
        // shows up as a difference.
        image.fill(Qt::magenta);
        TCanvas canvas(&image);
        canvas.BrushColor = face;
        canvas.FillRect(header);
        TRect text = header;
        canvas.Frame3D(text, down ? shadow : light, down ? light : shadow);
        if (down) {
            ++text.Left;
            ++text.Top;
        }
        canvas.Font = BarFont();
        canvas.FontColor = SysColor::BtnText();
        canvas.DrawText(QStringLiteral("Button 0"), text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        return image.copy(header.toQRect());
    };
    QCOMPARE(raised.copy(header.toQRect()), expected(false));
    QCOMPARE(pressed.copy(header.toQRect()), expected(true));
    // A header without any caption would also have no white pixel. The darkest grey found proves
    // that dark text was really drawn. The loops stay 2 pixels away from the header's edges,
    // because the light frame lines could be white themselves.
    int darkest = 255;
    for (int y = header.Top + 2; y < header.Bottom - 2; ++y)
        for (int x = header.Left + 2; x < header.Right - 2; ++x) {
            QVERIFY(QColor(raised.pixel(x, y)) != clWhite);
            darkest = qMin(darkest, qGray(raised.pixel(x, y)));
        }
    QVERIFY(darkest < 80);
}

// The frame's vertical lines lie in columns 0 and 99, one pixel outside the area's sides of 1 and
// 99, while its horizontal lines take the area's own first and last rows. The light lines own the
// shared corners, so black ends at column 98 on top and at Bottom - 2 on the left.
void tst_outlook_paint::iconAreaFrame()
{
    TPXOutlookbar bar;
    SetUpBar(bar, FImages.get(), 100, 267, 2, 2);
    bar.SetColor(clTeal);
    const QImage image = Render(bar);
    const TRect A = bar.IconAreaRect();
    const QColor light = C(SysColor::BtnHighlight());
    QCOMPARE(At(image, 0, A.Top), clBlack);       // the top row reaches the outer edge
    QCOMPARE(At(image, 98, A.Top), clBlack);
    QCOMPARE(At(image, 99, A.Top), light);
    QCOMPARE(At(image, 0, A.Bottom - 2), clBlack);
    QCOMPARE(At(image, 0, A.Bottom - 1), light);
    QCOMPARE(At(image, 99, A.Bottom - 1), light);
    QCOMPARE(At(image, 1, A.Top + 1), clTeal);
    QCOMPARE(At(image, 98, A.Bottom - 2), clTeal);
    QCOMPARE(At(image, 50, A.Bottom), C(SysColor::BtnHighlight()));  // the next header, no gap
}

// Hovering shows the bevel that the style names, or no frame for bvNone. A press gives a sunken
// frame with each of the three styles. The enum travels as an int and is cast back in the test, so
// it needs no meta-type declaration.
void tst_outlook_paint::imageFrameFollowsFrameStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("press");
    QTest::addColumn<QString>("expected");  // frame look: raised, sunken or none
    QTest::newRow("hover bvNone") << int(bvNone) << false << "none";
    QTest::newRow("hover bvLowered") << int(bvLowered) << false << "sunken";
    QTest::newRow("hover bvRaised") << int(bvRaised) << false << "raised";
    QTest::newRow("press bvNone") << int(bvNone) << true << "sunken";
    QTest::newRow("press bvLowered") << int(bvLowered) << true << "sunken";
    QTest::newRow("press bvRaised") << int(bvRaised) << true << "sunken";
}

void tst_outlook_paint::imageFrameFollowsFrameStyle()
{
    QFETCH(int, style);
    QFETCH(bool, press);
    QFETCH(QString, expected);
    TPXOutlookbar bar;
    SetUpBar(bar, FImages.get(), 100, 267, 2, 2);
    bar.SetColor(clTeal);
    bar.SetFrameStyle(TPanelBevel(style));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // This first paint is needed to learn where the icon lies before the mouse can be sent there.
    Render(bar);
    const TRect r = bar.Buttons(0)->Items(1)->ImageRect();
    if (press)
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, Centre(r));
    else
        MoveMouse(&bar, Centre(r));
    // Rendered with the mouse over the icon or its button held down. The release follows
    // afterwards, so that it cannot change the look under test.
    const QImage image = Render(bar);
    if (press)
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, Centre(r));

    const QColor shadow = C(SysColor::BtnShadow()), light = C(SysColor::BtnHighlight());
    // Without a frame the corners show the bar's own colour, so teal is the expectation for
    // "none".
    QColor topLeft = clTeal, bottomRight = clTeal;
    if (expected == QLatin1String("raised")) {
        topLeft = light;
        bottomRight = shadow;
    } else if (expected == QLatin1String("sunken")) {
        topLeft = shadow;
        bottomRight = light;
    }
    QCOMPARE(At(image, r.Left, r.Top), topLeft);
    QCOMPARE(At(image, r.Right - 1, r.Bottom - 1), bottomRight);
    // The other icon has no frame; the image itself shows inside the frame.
    const TRect other = bar.Buttons(0)->Items(0)->ImageRect();
    QCOMPARE(At(image, other.Left, other.Top), clTeal);
    // The image begins 2 pixels inside the rectangle, and icon 1 was given image 1 by SetUpBar.
    QCOMPARE(At(image, r.Left + 2, r.Top + 2), QColor(FImages->Image(1).pixel(0, 0)));
}

void tst_outlook_paint::arrowBitmapWithOliveReplaced()
{
    // The raw bitmaps are checked first, so that a later wrong pixel points to the painting and
    // not to the resource. Pixel (4, 2) of the up arrow is olive here and must come out in the
    // button face colour below.
    const QImage up = LoadBitmap(QStringLiteral("SCROLLUP"));
    const QImage down = LoadBitmap(QStringLiteral("SCROLLDOWN"));
    QCOMPARE(BitmapResource(QStringLiteral("SCROLLUP")).size(), 184);
    QCOMPARE(BitmapResource(QStringLiteral("SCROLLDOWN")).size(), 184);
    QCOMPARE(up.size(), QSize(11, 10));
    QCOMPARE(up.pixelColor(5, 2), clBlack);
    QCOMPARE(up.pixelColor(4, 2), clOlive);
    QCOMPARE(up.pixelColor(1, 6), clBlack);
    QCOMPARE(up.pixelColor(10, 6), clOlive);
    QCOMPARE(down.pixelColor(1, 3), clBlack);
    QCOMPARE(down.pixelColor(5, 7), clBlack);
    QCOMPARE(down.pixelColor(4, 7), clOlive);

    TPXOutlookbar bar;
    SetUpBar(bar, FImages.get(), 100, 267, 2, 15);
    bar.SetSelectedButton(1);
    Render(bar);
    // One step down leaves icons hidden on both sides, so both arrows are painted in the same
    // image.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, Centre(bar.ScrollDownRect()));
    const QImage image = Render(bar);
    const QColor face = C(SysColor::BtnFace());
    for (bool isUp : {true, false}) {
        const TRect U = isUp ? bar.ScrollUpRect() : bar.ScrollDownRect();
        QCOMPARE(U.Width(), 15);
        QCOMPARE(At(image, U.Left, U.Top), clBlack);
        QCOMPARE(At(image, U.Right - 1, U.Bottom - 1), clBlack);
        QCOMPARE(At(image, U.Left + 1, U.Top + 1), C(SysColor::BtnHighlight()));
        QCOMPARE(At(image, U.Right - 2, U.Bottom - 2), C(SysColor::BtnShadow()));
        // The box has a black line and a bevel line on each side, which leaves 15 - 2 * 2 = 11
        // pixels across, the bitmap's width.
        const int x0 = U.Left + 2, y0 = U.Top + 2;  // the bitmap's corner
        if (isUp) {
            QCOMPARE(At(image, x0 + 5, y0 + 2), clBlack);  // the apex
            QCOMPARE(At(image, x0 + 4, y0 + 2), face);
        } else {
            QCOMPARE(At(image, x0 + 1, y0 + 3), clBlack);  // the wide row
            QCOMPARE(At(image, x0 + 0, y0 + 3), face);
        }
        // The samples above cover single pixels; this sweep catches olive left anywhere in the
        // box.
        for (int y = U.Top; y < U.Bottom; ++y)
            for (int x = U.Left; x < U.Right; ++x)
                QVERIFY2(At(image, x, y) != clOlive, "olive left in the arrow");
    }
}

void tst_outlook_paint::backgroundIsTiledFromTheAreaCorner()
{
    // Each pixel's colour tells its position. The largest values are 39 * 6 = 234 and 29 * 8 =
    // 232, so no channel overflows and no two pixels are alike.
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixelColor(x, y, QColor(x * 6, y * 8, 100));
    TPXOutlookbar bar;
    // One button without icons leaves the area free of anything that would cover the picture.
    SetUpBar(bar, FImages.get(), 100, 200, 1, 0);
    bar.SetBackground(picture);
    const QImage image = Render(bar);
    const TRect A = bar.IconAreaRect();
    QCOMPARE(At(image, A.Left + 3, A.Top + 4), picture.pixelColor(3, 4));
    // One tile further right and down shows the same picture pixel. The next check lies two tiles
    // on, at column 91, where the third tile is cut off by the area's edge.
    QCOMPARE(At(image, A.Left + 40 + 3, A.Top + 30 + 4), picture.pixelColor(3, 4));
    QCOMPARE(At(image, A.Left + 80 + 10, A.Top + 60 + 2), picture.pixelColor(10, 2));
    QCOMPARE(At(image, 50, 0), C(SysColor::BtnShadow()));  // the headers' side keeps Color
}

void tst_outlook_paint::selectedCaptionIsBold()
{
    TPXOutlookbar bar;
    SetUpBar(bar, FImages.get(), 100, 267, 1, 2);
    // Both icons get the same text, so a difference in the count comes from the weight and not
    // from the letters.
    bar.Buttons(0)->Items(0)->SetCaption(QStringLiteral("Same"));
    bar.Buttons(0)->Items(1)->SetCaption(QStringLiteral("Same"));
    bar.SetSelectedIcon(1);
    const QImage image = Render(bar);
    const TRect t0 = bar.Buttons(0)->Items(0)->TextRect();
    const TRect t1 = bar.Buttons(0)->Items(1)->TextRect();
    // SetUpBar makes the captions white, so pixels with a grey value above 200 count as caption.
    auto ink = [&](const TRect &t) {
        int count = 0;
        for (int y = t.Top; y < t.Bottom; ++y)
            for (int x = t.Left; x < t.Right; ++x)
                count += qGray(image.pixel(x, y)) > 200;
        return count;
    };
    QVERIFY2(ink(t1) > ink(t0), "the selected caption should be heavier");
}

void tst_outlook_paint::lookPropertiesRepaintAtOnce()
{
    TPXOutlookbar bar;
    SetUpBar(bar, FImages.get(), 100, 267, 2, 2);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Paints still pending from showing the window are handled first; otherwise they could be
    // counted for the first write.
    QCoreApplication::processEvents();
    // Some writes repeat a value SetUpBar has already set, such as word wrap and the two fonts, so
    // a repaint is expected even when nothing changes.
    const std::vector<std::function<void()>> writes = {
        [&] { bar.SetSpacing(10); },          [&] { bar.SetTopSpacing(4); },
        [&] { bar.SetWordWrap(true); },       [&] { bar.SetFrameStyle(bvRaised); },
        [&] { bar.SetColor(clTeal); },        [&] { bar.SetButtonFont(BarFont()); },
        [&] { bar.SetIconFont(BarFont()); },  [&] { bar.SetBackground(QImage()); },
    };
    for (const auto &write : writes) {
        const int before = bar.PaintCount();
        write();
        // No event loop runs between the write and this check, so the setter itself must have
        // painted, and exactly once.
        QCOMPARE(bar.PaintCount(), before + 1);
    }
    // Content changes only invalidate: the paint comes with the next event round.
    const int before = bar.PaintCount();
    bar.Buttons(0)->Items(0)->SetCaption(QStringLiteral("Changed"));
    bar.SetSelectedIcon(1);
    QCOMPARE(bar.PaintCount(), before);
    // Any higher count will do, since the two changes may share one paint.
    QTRY_VERIFY(bar.PaintCount() > before);
}

// The Q_OBJECT class is declared in this source file, so the moc output has to be included after
// it.
QTEST_MAIN(tst_outlook_paint)
#include "tst_outlook_paint.moc"
