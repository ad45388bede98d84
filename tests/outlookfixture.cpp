/*
 * Puts together an outlook bar for tests without the main window. MainImages() gives its caller a
 * list of 17 images to own; SetUpMainBar() takes that list as a plain pointer and hands out its
 * indexes 0 to 16, one to each icon. The country captions are shared so that a test can compare
 * against the same strings the bar was filled with.
 */
#include "outlookfixture.h"

#include <QApplication>
#include <QMouseEvent>

namespace outlookfixture {

QImage PlainImage(const QColor &color, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

std::unique_ptr<TImageList> MainImages()
{
    auto images = std::make_unique<TImageList>(30, 18);
    // Integer division spreads the hues: 0, 21, 42 and so on up to 16 * 360 / 17 = 338. The last
    // one stays short of 360, where the hue circle comes back to the first colour.
    for (int i = 0; i < 17; ++i)
        images->Add(PlainImage(QColor::fromHsv((i * 360) / 17, 200, 220)));
    return images;
}

const QStringList &CountryCaptions()
{
    static const QStringList captions = {
        QStringLiteral("USA states"), QStringLiteral("Canada"), QStringLiteral("Russia"),
        QStringLiteral("Ukraine"), QStringLiteral("Australia"), QStringLiteral("South Africa"),
        QStringLiteral("Brazil"), QStringLiteral("Mexico"), QStringLiteral("Italy"),
        QStringLiteral("Germany"), QStringLiteral("Switzerland"), QStringLiteral("England"),
        QStringLiteral("France"), QStringLiteral("Spain"), QStringLiteral("China")};
    return captions;
}

void SetUpMainBar(TPXOutlookbar &bar, TImageList *images)
{
    QFont font = StoredFont(QStringLiteral("MS Sans Serif"), -11);
    bar.SetAllowEditing(false);
    bar.SetButtonFont(font);
    bar.SetButtonFontColor(clWhite);
    bar.SetIconFont(font);
    bar.SetIconFontColor(clWhite);
    bar.SetColor(SysColor::BtnShadow());
    bar.SetFrameStyle(bvLowered);
    bar.SetImages(images);
    bar.SetScrollDelay(5);
    bar.SetSmoothScrolling(false);
    bar.SetSpacing(10);
    bar.SetTopSpacing(4);
    bar.SetWordWrap(true);
    bar.resize(100, 267);

    TPXBarItems *general = bar.AddButton();
    general->SetCaption(QStringLiteral("General"));
    TPXBarItem *icon = general->Add();
    icon->SetCaption(QStringLiteral("Domain list"));
    icon->SetImageIndex(0);
    icon = general->Add();
    icon->SetCaption(QStringLiteral("WhoIs service"));
    icon->SetImageIndex(1);

    TPXBarItems *countries = bar.AddButton();
    countries->SetCaption(QStringLiteral("Countries"));
    for (int i = 0; i < CountryCaptions().size(); ++i) {
        icon = countries->Add();
        icon->SetCaption(CountryCaptions().at(i));
        // Images 0 and 1 belong to the two icons of General, so "USA states" gets 2 and "China",
        // at position 14, gets 16, the last image. A further caption needs a further image in
        // MainImages().
        icon->SetImageIndex(i + 2);
    }
    // Selected last, once there is a button and an icon for index 0 to name.
    bar.SetSelectedButton(0);
    bar.SetSelectedIcon(0);
}

void MoveMouse(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton, buttons,
                      Qt::NoModifier);
    // sendEvent() delivers before it returns, so the event may live on the stack; a posted one
    // would have to be on the heap.
    QApplication::sendEvent(widget, &event);
}

} // namespace outlookfixture
