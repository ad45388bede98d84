// Text stays readable on light and dark palettes: the window is rendered
// offscreen under each palette, and the painted text and background pixels of
// each kind of text are sampled and their contrast measured.
#include "formfixture.h"

#include "components/OutLook.h"
#include "components/RunText.h"
#include "platform/syscolors.h"
#include "platform/textview.h"

#include <QLabel>
#include <QMap>

#include <climits>
#include <cmath>

namespace {

QPalette paletteOf(std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colours)
{
    QPalette p;
    for (const auto &[role, colour] : colours)
        p.setColor(role, colour);
    return p;
}

// Light window and edits, dark tooltips with light text.
QPalette lightGtkPalette()
{
    return paletteOf({
        {QPalette::Window, {0xf6, 0xf5, 0xf4}},
        {QPalette::WindowText, {0x2e, 0x34, 0x36}},
        {QPalette::Base, Qt::white},
        {QPalette::AlternateBase, {0xf6, 0xf5, 0xf4}},
        {QPalette::Text, {0x2e, 0x34, 0x36}},
        {QPalette::Button, {0xed, 0xeb, 0xe9}},
        {QPalette::ButtonText, {0x2e, 0x34, 0x36}},
        {QPalette::Light, Qt::white},
        {QPalette::Midlight, {0xf0, 0xee, 0xec}},
        {QPalette::Mid, {0xb6, 0xb2, 0xad}},
        {QPalette::Dark, {0x77, 0x76, 0x74}},
        {QPalette::Shadow, {0x4a, 0x4a, 0x4a}},
        {QPalette::Highlight, {0x35, 0x84, 0xe4}},
        {QPalette::HighlightedText, Qt::white},
        {QPalette::ToolTipBase, {0x35, 0x35, 0x35}},
        {QPalette::ToolTipText, Qt::white},
    });
}

// A dark palette that keeps the light default tooltip colours, as many do:
// light text of the window's roles next to a light tooltip base.
QPalette darkPalette()
{
    return paletteOf({
        {QPalette::Window, {0x40, 0x40, 0x40}},
        {QPalette::WindowText, {0xf0, 0xf0, 0xf0}},
        {QPalette::Base, {0x2a, 0x2a, 0x2a}},
        {QPalette::AlternateBase, {0x42, 0x42, 0x42}},
        {QPalette::Text, {0xf0, 0xf0, 0xf0}},
        {QPalette::Button, {0x40, 0x40, 0x40}},
        {QPalette::ButtonText, {0xf0, 0xf0, 0xf0}},
        {QPalette::Light, {0x60, 0x60, 0x60}},
        {QPalette::Midlight, {0x50, 0x50, 0x50}},
        {QPalette::Mid, {0x30, 0x30, 0x30}},
        {QPalette::Dark, {0x23, 0x23, 0x23}},
        {QPalette::Shadow, {0x14, 0x14, 0x14}},
        {QPalette::Highlight, {0x2a, 0x82, 0xda}},
        {QPalette::HighlightedText, Qt::white},
        {QPalette::ToolTipBase, {0xff, 0xff, 0xdc}},
        {QPalette::ToolTipText, Qt::black},
    });
}

// GTK's dark Adwaita: dark grey window, darker edits, near-black tooltips.
QPalette adwaitaDarkPalette()
{
    return paletteOf({
        {QPalette::Window, {0x35, 0x35, 0x35}},
        {QPalette::WindowText, {0xee, 0xee, 0xec}},
        {QPalette::Base, {0x2d, 0x2d, 0x2d}},
        {QPalette::AlternateBase, {0x35, 0x35, 0x35}},
        {QPalette::Text, Qt::white},
        {QPalette::Button, {0x37, 0x37, 0x37}},
        {QPalette::ButtonText, {0xee, 0xee, 0xec}},
        {QPalette::Light, {0x4f, 0x4f, 0x4f}},
        {QPalette::Midlight, {0x40, 0x40, 0x40}},
        {QPalette::Mid, {0x28, 0x28, 0x28}},
        {QPalette::Dark, {0x1b, 0x1b, 0x1b}},
        {QPalette::Shadow, Qt::black},
        {QPalette::Highlight, {0x15, 0x53, 0x9e}},
        {QPalette::HighlightedText, Qt::white},
        {QPalette::ToolTipBase, {0x0b, 0x0b, 0x0b}},
        {QPalette::ToolTipText, Qt::white},
    });
}

// The dark palette applications commonly give the Fusion style: the window's,
// edits' and buttons' roles only, so that the frame shades (Light, Dark and so
// on) and the tooltip pair stay those of the light default.
QPalette darkFusionPalette()
{
    return paletteOf({
        {QPalette::Window, {53, 53, 53}},
        {QPalette::WindowText, Qt::white},
        {QPalette::Base, {25, 25, 25}},
        {QPalette::AlternateBase, {53, 53, 53}},
        {QPalette::Text, Qt::white},
        {QPalette::Button, {53, 53, 53}},
        {QPalette::ButtonText, Qt::white},
        {QPalette::BrightText, Qt::red},
        {QPalette::Link, {42, 130, 218}},
        {QPalette::Highlight, {42, 130, 218}},
        {QPalette::HighlightedText, Qt::black},
    });
}

// White on black, with grey shadows, as high-contrast themes have it.
QPalette highContrastPalette()
{
    return paletteOf({
        {QPalette::Window, Qt::black},
        {QPalette::WindowText, Qt::white},
        {QPalette::Base, Qt::black},
        {QPalette::AlternateBase, Qt::black},
        {QPalette::Text, Qt::white},
        {QPalette::Button, Qt::black},
        {QPalette::ButtonText, Qt::white},
        {QPalette::Light, Qt::white},
        {QPalette::Midlight, {0xc0, 0xc0, 0xc0}},
        {QPalette::Mid, {0x80, 0x80, 0x80}},
        {QPalette::Dark, {0x80, 0x80, 0x80}},
        {QPalette::Shadow, {0x80, 0x80, 0x80}},
        {QPalette::Highlight, {0x1a, 0xeb, 0xff}},
        {QPalette::HighlightedText, Qt::black},
        {QPalette::ToolTipBase, Qt::black},
        {QPalette::ToolTipText, Qt::white},
    });
}

const char *const PaletteNames[] = {"default", "light GTK", "Adwaita dark", "dark", "dark Fusion", "high contrast"};

void applyPalette(const QString &name)
{
    if (name == QLatin1String("light GTK"))
        QApplication::setPalette(lightGtkPalette());
    else if (name == QLatin1String("Adwaita dark"))
        QApplication::setPalette(adwaitaDarkPalette());
    else if (name == QLatin1String("dark"))
        QApplication::setPalette(darkPalette());
    else if (name == QLatin1String("dark Fusion"))
        QApplication::setPalette(darkFusionPalette());
    else if (name == QLatin1String("high contrast"))
        QApplication::setPalette(highContrastPalette());
}

// The background is the commonest colour of the area; the text is the painted
// colour that stands out most against it.
double paintedContrast(const QImage &image, const QRect &area, QColor *text = nullptr, QColor *background = nullptr)
{
    QMap<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    double best = 1.0;
    QRgb strongest = common;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = SysColor::ContrastRatio(QColor(it.key()), QColor(common));
        if (ratio > best) {
            best = ratio;
            strongest = it.key();
        }
    }
    if (text)
        *text = QColor(strongest);
    if (background)
        *background = QColor(common);
    return best;
}

QString contrastMessage(double ratio, const QColor &text, const QColor &background)
{
    return QStringLiteral("%1 on %2: %3:1").arg(text.name(), background.name()).arg(ratio, 0, 'f', 2);
}

// What focus changed in a picture: the commonest colour of the changed pixels
// before and after, and their contrast; 1 when nothing changed.
double changedContrast(const QImage &before, const QImage &after, QColor *was = nullptr, QColor *now = nullptr)
{
    QMap<QPair<QRgb, QRgb>, int> counts;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                ++counts[qMakePair(before.pixel(x, y), after.pixel(x, y))];
    QPair<QRgb, QRgb> common;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    if (most == 0)
        return 1.0;
    if (was)
        *was = QColor(common.first);
    if (now)
        *now = QColor(common.second);
    return SysColor::ContrastRatio(QColor(common.first), QColor(common.second));
}

} // namespace

class tst_themes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void textIsReadable_data();
    void textIsReadable();
    void barFocusIsVisible_data();
    void barFocusIsVisible();
    void lightDefaultKeepsStoredColours();
    void luminanceOfEveryLevelAsComputed();

private:
    QPalette FDefault;
};

void tst_themes::initTestCase()
{
    FDefault = QApplication::palette();
}

void tst_themes::cleanup()
{
    QApplication::setPalette(FDefault);
}

void tst_themes::textIsReadable_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("element");
    QTest::addColumn<double>("minimum");
    for (const char *palette : PaletteNames) {
        const auto row = [&](const char *element, double minimum) {
            QTest::addRow("%s: %s", palette, element) << palette << element << minimum;
        };
        row("code edit", 4.5);
        row("list row", 4.5);
        row("memo", 4.5);
        row("strip", 3.0);
        row("credit label", 3.0);
        // Bold 8-point text is not large text: it needs what any text needs.
        row("page caption", 4.5);
        row("bar caption", 4.5);
        row("bar header", 4.5);
        row("bar arrow", 3.0);
    }
}

void tst_themes::textIsReadable()
{
    QFETCH(QString, palette);
    QFETCH(QString, element);
    QFETCH(double, minimum);
    applyPalette(palette);

    auto form = shownForm();
    form->edCode->setText(QStringLiteral("AD"));
    form->memoWhoIs()->SetText(QStringLiteral("Domain Name: EXAMPLE.TEST\nRegistrar: Loopback"));

    QWidget *widget = nullptr;
    QRect area;
    if (element == QLatin1String("code edit")) {
        widget = form->edCode;
        area = form->edCode->rect().adjusted(3, 3, -3, -3);
    } else if (element == QLatin1String("list row")) {
        widget = form->lbDomain->viewport();
        // Row 1: the search selected row 0, whose colours are the theme's highlight pair.
        area = form->lbDomain->visualRect(form->lbDomain->model()->index(1, 0)).adjusted(36, 1, 0, -1);
        area.setWidth(qMin(area.width(), 120));
    } else if (element == QLatin1String("memo")) {
        showPage(*form, 1);
        widget = form->memoWhoIs()->viewport();
        area = QRect(0, 0, qMin(widget->width(), 200), 36);
    } else if (element == QLatin1String("strip")) {
        widget = form->rnLogo;
        area = form->rnLogo->rect().adjusted(0, 2, 0, -2);
    } else if (element == QLatin1String("credit label")) {
        showPage(*form, 4);
        widget = form->lblRussia();
        area = form->lblRussia()->rect();
    } else if (element == QLatin1String("bar caption")) {
        // An icon that is not selected: its caption is not bold.
        widget = form->PXOutlookbar;
        area = form->PXOutlookbar->Buttons(0)->Items(1)->TextRect().toQRect();
    } else if (element == QLatin1String("bar header")) {
        widget = form->PXOutlookbar;
        area = form->PXOutlookbar->Buttons(0)->ButtonRect().toQRect().adjusted(1, 1, -1, -1);
    } else if (element == QLatin1String("bar arrow")) {
        // The fifteen countries do not fit: the down arrow shows. Its face and
        // triangle, inside its frames.
        form->PXOutlookbar->SetSelectedButton(1);
        QApplication::processEvents();
        widget = form->PXOutlookbar;
        area = form->PXOutlookbar->ScrollDownRect().toQRect().adjusted(2, 2, -2, -2);
    } else {
        widget = form->lblDescription;
        area = form->lblDescription->rect();
    }
    QApplication::processEvents();
    QVERIFY(!area.isEmpty());
    const QImage image = widget->grab().toImage();
    QColor text, background;
    const double ratio = paintedContrast(image, area, &text, &background);
    QVERIFY2(ratio >= minimum, qPrintable(contrastMessage(ratio, text, background)));
}

void tst_themes::barFocusIsVisible_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<bool>("onHeader");
    for (const char *palette : PaletteNames) {
        QTest::addRow("%s: icon", palette) << palette << false;
        QTest::addRow("%s: header", palette) << palette << true;
    }
}

// The focus frame stands out from what it covers as a boundary must (3:1),
// around the hot icon and, on a button without icons, around its header.
void tst_themes::barFocusIsVisible()
{
    QFETCH(QString, palette);
    QFETCH(bool, onHeader);
    applyPalette(palette);
    auto form = shownForm();
    TPXOutlookbar *bar = form->PXOutlookbar;
    if (onHeader) {
        bar->AddButton()->SetCaption(QStringLiteral("Empty"));
        bar->SetSelectedButton(2);
    }
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->edCode->setFocus();
    QTRY_VERIFY(form->edCode->hasFocus());
    const QImage before = bar->grab().toImage();
    bar->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(bar->hasFocus());
    const QImage after = bar->grab().toImage();
    QColor was, now;
    const double ratio = changedContrast(before, after, &was, &now);
    QVERIFY2(ratio >= 3.0, qPrintable(contrastMessage(ratio, now, was)));
}

// The fixed colours stay as stored where they already read well.
void tst_themes::lightDefaultKeepsStoredColours()
{
    auto form = shownForm();
    QCOMPARE(form->rnLogo->FontColor(), clTeal);
    showPage(*form, 4);
    QCOMPARE(form->lblRussia()->palette().color(QPalette::WindowText), clGray);
    QCOMPARE(form->lbDomain->FontColor(), QApplication::palette().color(QPalette::ToolTipText));
}

// The contrast of each 8-bit grey against black, to the last bit what the
// luminance formula gives with the power function, whether a level is looked up
// or computed; the level between two 8-bit levels is computed.
void tst_themes::luminanceOfEveryLevelAsComputed()
{
    const auto expected = [](quint16 level) {
        const double v = level / float(USHRT_MAX);
        const double c = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        return (0.2126 * c + 0.7152 * c + 0.0722 * c + 0.05) / 0.05;
    };
    for (int n = 0; n < 256; ++n) {
        const QColor grey(n, n, n);
        QVERIFY2(SysColor::ContrastRatio(grey, Qt::black) == expected(quint16(n * 257)), qPrintable(grey.name()));
    }
    const quint16 between = 128 * 257 + 100;
    QVERIFY(SysColor::ContrastRatio(QColor(QRgba64::fromRgba64(between, between, between, 0xffff)), Qt::black)
            == expected(between));
}

QTEST_MAIN(tst_themes)
#include "tst_themes.moc"
