#pragma once

#include <QLayout>
#include <QWidget>

// On a page already on show, the layout would show controls built late only
// from the event loop: show and place them now, so that the page paints
// complete the first time.
inline void ShowBuiltControls(QWidget *Page)
{
    for (QWidget *control : Page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->show();
    Page->layout()->activate();
}
