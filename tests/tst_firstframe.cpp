// The window as it first paints, and each page as it first shows, pixel for
// pixel against renders kept beside the tests. Work done later or in another
// way at start-up must not change a single pixel.
//   QUILLON_WRITE_FRAMES=DIR writes the renders into DIR instead of comparing.
#include "formfixture.h"

#include <QDir>

namespace {

QImage rendered(TfrmMain &form)
{
    return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString frameName(int page)
{
    return page < 0 ? QStringLiteral("start.png") : QStringLiteral("page%1.png").arg(page, 2, 10, QChar(u'0'));
}

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

void compareWithReference(const QImage &image, const QString &name)
{
    const QString writeDir = qEnvironmentVariable("QUILLON_WRITE_FRAMES");
    if (!writeDir.isEmpty()) {
        QVERIFY(image.save(QDir(writeDir).filePath(name)));
        return;
    }
    const QImage reference = QImage(QStringLiteral(QUILLON_FRAMES_DIR "/") + name).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!reference.isNull(), qPrintable(name));
    const int differing = differingPixels(image, reference);
    if (differing != 0)
        image.save(QDir::temp().filePath(QStringLiteral("actual-") + name));
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1: %2 pixels differ (-1: size), render saved to %3")
                                            .arg(name).arg(differing).arg(QDir::tempPath())));
}

} // namespace

class tst_firstframe : public QObject
{
    Q_OBJECT

private slots:
    void firstFrame();
    void everyPageAsItFirstShows_data();
    void everyPageAsItFirstShows();
};

void tst_firstframe::firstFrame()
{
    auto form = shownForm();
    compareWithReference(rendered(*form), frameName(-1));
}

void tst_firstframe::everyPageAsItFirstShows_data()
{
    QTest::addColumn<int>("page");
    for (int page = 0; page < 18; ++page)
        QTest::addRow("page %d", page) << page;
}

// A fresh window for each page, so that the page shows for the first time.
void tst_firstframe::everyPageAsItFirstShows()
{
    QFETCH(int, page);
    auto form = shownForm();
    showPage(*form, page);
    compareWithReference(rendered(*form), frameName(page));
}

QTEST_MAIN(tst_firstframe)
#include "tst_firstframe.moc"
