// How the window looks and follows the pointer: the splitter drag, the search
// box's frame, and the list's current row when nothing is selected.
#include "formfixture.h"

#include "components/OutLook.h"
#include "platform/groupbox.h"
#include "platform/syscolors.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QSplitter>

class tst_windowlook : public TFormTest
{
    Q_OBJECT

private slots:
    void splitterFollowsPointer_data();
    void splitterFollowsPointer();
    void searchBoxHasEtchedFrame();
    void currentRowShowsOnlyFocusFrame();

private:
};

void tst_windowlook::splitterFollowsPointer_data()
{
    QTest::addColumn<int>("from");   // window x of the press, inside the handle
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("barWidth");
    QTest::newRow("right by 100") << 101 << 201 << 200;
    QTest::newRow("left edge of the handle") << 100 << 150 << 150;
    QTest::newRow("right edge of the handle") << 102 << 62 << 60;
}

void tst_windowlook::splitterFollowsPointer()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, barWidth);
    QSplitterHandle *handle = form->Splitter->handle(1);
    const auto send = [&](QEvent::Type type, int windowX, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPoint inWindow(windowX, 150);
        const QPoint local = handle->mapFrom(form.get(), inWindow);
        QMouseEvent event(type, QPointF(local), QPointF(handle->mapToGlobal(local)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    QCOMPARE(form->PXOutlookbar->width(), 100);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(form->PXOutlookbar->width(), barWidth);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(form->PXOutlookbar->width(), barWidth);
    // And back to where it started.
    send(QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(form->PXOutlookbar->width(), 100);
}

// A shadow line with a highlight line inside it, its top through the caption's
// middle, and the caption standing on the window colour over the frame.
void tst_windowlook::searchBoxHasEtchedFrame()
{
    auto *box = qobject_cast<TGroupBox *>(form->gbSearch);
    QVERIFY(box);
    const QImage image = box->grab().toImage();
    const QRect caption = box->CaptionRect();
    const int top = caption.center().y();
    const QColor shadow = SysColor::BtnShadow(), light = SysColor::BtnHighlight();
    QCOMPARE(image.pixel(2, top), shadow.rgb());
    QCOMPARE(image.pixel(2, top + 1), light.rgb());
    QCOMPARE(image.pixel(0, 30), shadow.rgb());
    QCOMPARE(image.pixel(1, 30), light.rgb());
    QCOMPARE(image.pixel(box->width() - 2, 30), shadow.rgb());
    QCOMPARE(image.pixel(box->width() - 1, 30), light.rgb());
    QCOMPARE(image.pixel(caption.right() + 4, top), shadow.rgb());
    // Under the caption the frame line gives way to the caption's background.
    QCOMPARE(image.pixel(caption.left() + 1, top), (box->palette().color(QPalette::Window)).rgb());
    QCOMPARE(box->title(), QStringLiteral(" Search "));
}

// A focused list with no selected row: the current row keeps the list colour
// everywhere except for the dotted focus frame along its edge.
void tst_windowlook::currentRowShowsOnlyFocusFrame()
{
    TListBox *list = form->lbDomain;
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(list->ItemIndex(), -1);
    const QRect row = list->visualRect(list->model()->index(0, 0));
    const QImage image = list->viewport()->grab().toImage();
    const QColor base = list->Color();

    // Inside the frame, right of the text: nothing but the list colour.
    for (int y = row.top() + 2; y <= row.bottom() - 2; ++y)
        for (int x = row.right() - 40; x <= row.right() - 2; ++x)
            QCOMPARE(image.pixel(x, y), base.rgb());
    // The frame itself: dots, every other pixel in the text colour.
    int dots = 0, gaps = 0;
    for (int x = row.left() + 40; x < row.right() - 40; ++x)
        (image.pixel(x, row.top()) == base.rgb() ? gaps : dots)++;
    QVERIFY2(dots > 10 && gaps > 10, qPrintable(QStringLiteral("%1 dots, %2 gaps").arg(dots).arg(gaps)));
}

QTEST_MAIN(tst_windowlook)
#include "tst_windowlook.moc"
