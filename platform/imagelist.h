#pragma once

#include <QImage>
#include <QVector>

class TCanvas;

// A list of images of one size. Add cuts a bitmap into as many images of the
// list's width as it holds and returns the index of the first, or -1 when it
// gives none.
class TImageList
{
public:
    TImageList(int width, int height);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }

    int Add(const QImage &bitmap);
    void Clear();
    QImage Image(int index) const;
    // Draws image `index` with its top left corner at (x, y); an index the list
    // does not have draws nothing.
    void Draw(TCanvas &canvas, int x, int y, int index) const;

private:
    int FWidth;
    int FHeight;
    QVector<QImage> FImages;
};
