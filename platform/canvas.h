#pragma once

#include "platform/rect.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>

enum class TBrushStyle { bsSolid, bsClear };

// Text drawing flags, as the drawing code passes them to DrawText.
enum : unsigned {
    DT_LEFT = 0x0000,
    DT_TOP = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_END_ELLIPSIS = 0x8000,
};

// A drawing surface with a current brush and font, over a QPainter. Every
// operation is pixel-exact on integer rectangles (right and bottom exclusive);
// nothing but text is antialiased.
class TCanvas
{
public:
    explicit TCanvas(QPainter &painter);          // draws through a painter of the caller's
    explicit TCanvas(QPaintDevice *device);       // opens a painter of its own on the device
    ~TCanvas();

    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    QColor BrushColor = Qt::white;
    TBrushStyle BrushStyle = TBrushStyle::bsSolid;
    QFont Font;
    QColor FontColor = Qt::black;

    void FillRect(const TRect &r);
    void FrameRect(const TRect &r);
    // The one-pixel 3D frame: top and left in the top colour, right and bottom in
    // the bottom colour; afterwards r is the rectangle inside the frame.
    void Frame3D(TRect &r, const QColor &topColor, const QColor &bottomColor);

    void TextOut(int x, int y, const QString &text);
    int TextHeight(const QString &text) const;
    int TextWidth(const QString &text) const;
    // Draws text in r with DT_ flags and returns the text's height. With
    // DT_CALCRECT it draws nothing and sets r to the rectangle the text needs.
    int DrawText(const QString &text, TRect &r, unsigned flags);

    void Draw(int x, int y, const QImage &image);
    // Copies srcRect of the image into dest, stretching when the sizes differ.
    void CopyRect(const TRect &dest, const QImage &image, const TRect &srcRect);
    // As CopyRect, with every pixel of the colour `transparent` replaced by the brush colour.
    void BrushCopy(const TRect &dest, const QImage &image, const TRect &srcRect, const QColor &transparent);

private:
    std::unique_ptr<QPainter> FOwnPainter;
    QPainter *FPainter;
};
