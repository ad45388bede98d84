/*
 * Keeps equally sized images cut from wider bitmaps, which callers then fetch or draw by index.
 */
#include "platform/imagelist.h"

#include "platform/canvas.h"

TImageList::TImageList(int width, int height)
    : FWidth(width), FHeight(height)
{
}

int TImageList::Add(const QImage &bitmap)
{
    if (bitmap.isNull() || FWidth <= 0 || FHeight <= 0)
        return -1;
    // The remainder is dropped: 50 pixels at width 16 give three images, and the last 2 columns
    // are ignored.
    const int pieces = bitmap.width() / FWidth;
    if (pieces == 0)
        return -1;
    const int first = Count();
    for (int i = 0; i < pieces; ++i) {
        QImage image(FWidth, FHeight, QImage::Format_RGB32);
        // Black remains below a bitmap shorter than the list's height and under transparent
        // pixels.
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.drawImage(QPoint(0, 0), bitmap, QRect(i * FWidth, 0, FWidth, FHeight));
        painter.end();
        FImages.append(image);
    }
    return first;
}

void TImageList::Clear()
{
    FImages.clear();
}

QImage TImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return FImages.at(index);
}

void TImageList::Draw(TCanvas &canvas, int x, int y, int index) const
{
    if (index < 0 || index >= Count())
        return;
    canvas.Draw(x, y, FImages.at(index));
}
