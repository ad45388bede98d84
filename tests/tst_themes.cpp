// Text stays readable on light and dark palettes: the window is rendered
// offscreen under each palette, and the painted text and background pixels of
// each kind of text are sampled and their contrast measured.
#include "formfixture.h"

#include "components/RunText.h"
#include "platform/syscolors.h"

#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>

namespace {

QPalette lightGtkPalette()
{
    // Light window and edits, dark tooltips with light text.
    QPalette p;
    p.setColor(QPalette::Window, QColor(0xf6, 0xf5, 0xf4));
    p.setColor(QPalette::WindowText, QColor(0x2e, 0x34, 0x36));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf6, 0xf5, 0xf4));
    p.setColor(QPalette::Text, QColor(0x2e, 0x34, 0x36));
    p.setColor(QPalette::Button, QColor(0xed, 0xeb, 0xe9));
    p.setColor(QPalette::ButtonText, QColor(0x2e, 0x34, 0x36));
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xf0, 0xee, 0xec));
    p.setColor(QPalette::Mid, QColor(0xb6, 0xb2, 0xad));
    p.setColor(QPalette::Dark, QColor(0x77, 0x76, 0x74));
    p.setColor(QPalette::Shadow, QColor(0x4a, 0x4a, 0x4a));
    p.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ToolTipText, Qt::white);
    return p;
}

QPalette darkPalette()
{
    // A dark palette that keeps the light default tooltip colours, as many do:
    // light text of the window's roles next to a light tooltip base.
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    p.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    p.setColor(QPalette::Light, QColor(0x60, 0x60, 0x60));
    p.setColor(QPalette::Midlight, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Dark, QColor(0x23, 0x23, 0x23));
    p.setColor(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
    p.setColor(QPalette::ToolTipText, Qt::black);
    return p;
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

} // namespace

class tst_themes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void textIsReadable_data();
    void textIsReadable();
    void lightDefaultKeepsStoredColours();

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
    for (const char *palette : {"default", "light GTK", "dark"}) {
        const auto row = [&](const char *element, double minimum) {
            QTest::addRow("%s: %s", palette, element) << palette << element << minimum;
        };
        row("code edit", 4.5);
        row("list row", 4.5);
        row("memo", 4.5);
        row("strip", 3.0);
        row("credit label", 3.0);
        row("page caption", 3.0);
    }
}

void tst_themes::textIsReadable()
{
    QFETCH(QString, palette);
    QFETCH(QString, element);
    QFETCH(double, minimum);
    if (palette == QLatin1String("light GTK"))
        QApplication::setPalette(lightGtkPalette());
    else if (palette == QLatin1String("dark"))
        QApplication::setPalette(darkPalette());

    auto form = shownForm();
    form->edCode->setText(QStringLiteral("AD"));
    form->memoWhoIs->setPlainText(QStringLiteral("Domain Name: EXAMPLE.TEST\nRegistrar: Loopback"));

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
        widget = form->memoWhoIs->viewport();
        area = QRect(0, 0, qMin(widget->width(), 200), 36);
    } else if (element == QLatin1String("strip")) {
        widget = form->rnLogo;
        area = form->rnLogo->rect().adjusted(0, 2, 0, -2);
    } else if (element == QLatin1String("credit label")) {
        showPage(*form, 4);
        widget = form->lblRussia;
        area = form->lblRussia->rect();
    } else {
        widget = form->lblDescription;
        area = form->lblDescription->rect();
    }
    QApplication::processEvents();
    const QImage image = widget->grab().toImage();
    QColor text, background;
    const double ratio = paintedContrast(image, area, &text, &background);
    QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                              .arg(text.name(), background.name()).arg(ratio, 0, 'f', 2)));
}

// The fixed colours stay as stored where they already read well.
void tst_themes::lightDefaultKeepsStoredColours()
{
    auto form = shownForm();
    QCOMPARE(form->rnLogo->FontColor(), clTeal);
    showPage(*form, 4);
    QCOMPARE(form->lblRussia->palette().color(QPalette::WindowText), clGray);
    QCOMPARE(form->lbDomain->FontColor(), QApplication::palette().color(QPalette::ToolTipText));
}

QTEST_MAIN(tst_themes)
#include "tst_themes.moc"
