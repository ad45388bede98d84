#pragma once

// Bars set up as the tests and benchmarks need them: the main window's settings,
// plain coloured 30 x 18 images, and a mouse move as mouse tracking delivers it.

#include "testsupport.h"

#include "components/OutLook.h"
#include "platform/bitmaps.h"
#include "platform/fonts.h"
#include "platform/imagelist.h"
#include "platform/messagebox.h"
#include "platform/syscolors.h"

#include <QColor>
#include <QImage>
#include <QStringList>

#include <memory>

namespace outlookfixture {

using namespace testsupport;

QImage PlainImage(const QColor &color, int width = 30, int height = 18);
// 17 images of distinct plain colours.
std::unique_ptr<TImageList> MainImages();
const QStringList &CountryCaptions();
// The main window's settings and its two buttons with seventeen icons.
void SetUpMainBar(TPXOutlookbar &bar, TImageList *images);
// A move without a button pressed, as mouse tracking delivers it.
void MoveMouse(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons = Qt::NoButton);

} // namespace outlookfixture
