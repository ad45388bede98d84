// The bar on a screen of device pixel ratio 2 (the test runs with
// QT_SCALE_FACTOR=2): its captions are drawn at the screen's resolution, not
// drawn at 1x and then doubled into 2 x 2 blocks of pixels.
#include "components/OutLook.h"
#include "platform/syscolors.h"

#include <QPainter>
#include <QtTest>

namespace {

// The share of the aligned 2 x 2 pixel blocks of the area that are not of one
// colour. A picture drawn at 1x and doubled has none.
double mixedBlocks(const QImage &image, const QRect &area)
{
    int blocks = 0, mixed = 0;
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2) {
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb p = image.pixel(x, y);
            ++blocks;
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p)
                ++mixed;
        }
    }
    return blocks ? double(mixed) / blocks : 0.0;
}

QRect devicePixels(const QRect &r, qreal ratio)
{
    return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect();
}

} // namespace

class tst_hidpi : public QObject
{
    Q_OBJECT

private slots:
    void captionsAreDrawnAtDeviceResolution_data();
    void captionsAreDrawnAtDeviceResolution();
};

void tst_hidpi::captionsAreDrawnAtDeviceResolution_data()
{
    QTest::addColumn<bool>("header");
    QTest::newRow("icon caption") << false;
    QTest::newRow("button caption") << true;
}

void tst_hidpi::captionsAreDrawnAtDeviceResolution()
{
    QFETCH(bool, header);
    TPXOutlookbar bar;
    bar.SetWordWrap(true);
    bar.SetIconFontColor(clWhite);
    TPXBarItems *button = bar.AddButton();
    button->SetCaption(QStringLiteral("General"));
    button->Add()->SetCaption(QStringLiteral("Domain list"));
    bar.SetSelectedIcon(0);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const qreal ratio = bar.devicePixelRatioF();
    if (ratio != 2.0)
        QSKIP("the screen's device pixel ratio is not 2");

    const QImage painted = bar.grab().toImage();
    QCOMPARE(painted.width(), qRound(bar.width() * ratio));

    const TPXBarItem *icon = button->Items(0);
    const QRect caption = header ? button->ButtonRect().toQRect() : icon->TextRect().toQRect();
    const QString text = header ? button->Caption() : icon->Caption();
    QFont font = header ? bar.ButtonFont() : bar.IconFont();
    font.setBold(!header);   // the selected icon's caption is bold

    // The same text drawn by QPainter at that ratio: what crisp looks like.
    QImage reference(painted.size(), QImage::Format_RGB32);
    reference.setDevicePixelRatio(ratio);
    reference.fill(Qt::black);
    {
        QPainter painter(&reference);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    const QRect area = devicePixels(caption, ratio);
    const double crisp = mixedBlocks(reference, area);
    const double bars = mixedBlocks(painted, area);
    QVERIFY2(crisp > 0.05, qPrintable(QString::number(crisp)));
    QVERIFY2(bars >= crisp / 2, qPrintable(QStringLiteral("bar %1, painter %2").arg(bars).arg(crisp)));
}

QTEST_MAIN(tst_hidpi)
#include "tst_hidpi.moc"
