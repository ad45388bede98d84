#pragma once

// Bars set up as the tests and benchmarks need them: the main window's settings,
// plain coloured 30 x 18 images, and a few helpers to read the recorded layout.

#include "components/OutLook.h"
#include "platform/bitmaps.h"
#include "platform/fonts.h"
#include "platform/imagelist.h"
#include "platform/messagebox.h"
#include "platform/syscolors.h"

#include <QApplication>
#include <QColor>
#include <QMouseEvent>
#include <QImage>
#include <QStringList>

#include <memory>

namespace outlookfixture {

inline QImage PlainImage(const QColor &color, int width = 30, int height = 18)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// 17 images of distinct plain colours.
inline std::unique_ptr<TImageList> MainImages()
{
    auto images = std::make_unique<TImageList>(30, 18);
    for (int i = 0; i < 17; ++i)
        images->Add(PlainImage(QColor::fromHsv((i * 360) / 17, 200, 220)));
    return images;
}

inline const QStringList &CountryCaptions()
{
    static const QStringList captions = {
        QStringLiteral("USA states"), QStringLiteral("Canada"), QStringLiteral("Russia"),
        QStringLiteral("Ukraine"), QStringLiteral("Australia"), QStringLiteral("South Africa"),
        QStringLiteral("Brazil"), QStringLiteral("Mexico"), QStringLiteral("Italy"),
        QStringLiteral("Germany"), QStringLiteral("Switzerland"), QStringLiteral("England"),
        QStringLiteral("France"), QStringLiteral("Spain"), QStringLiteral("China")};
    return captions;
}

// The main window's settings and its two buttons with seventeen icons.
inline void SetUpMainBar(TPXOutlookbar &bar, TImageList *images)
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
        icon->SetImageIndex(i + 2);
    }
    bar.SetSelectedButton(0);
    bar.SetSelectedIcon(0);
}

inline QImage Render(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A move without a button pressed, as mouse tracking delivers it.
inline void MoveMouse(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline QPoint Centre(const TRect &r)
{
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

} // namespace outlookfixture

inline char *toString(const TRect &r)
{
    return qstrdup(QStringLiteral("TRect(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom)
                       .toLatin1().constData());
}
