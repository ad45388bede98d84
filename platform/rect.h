/*
 * A half-open rectangle for the drawing code, with conversions to and from QRect, whose right()
 * and bottom() are inclusive.
 */
#pragma once

#include <QRect>

// A rectangle as the drawing code thinks of it: left, top, right, bottom, with
// right and bottom exclusive. (0, 0, 0, 0) is the empty rectangle.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int left, int top, int right, int bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom) {}

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(int x, int y) const
    {
        return Left <= x && x < Right && Top <= y && y < Bottom;
    }
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect fromQRect(const QRect &r)
    {
        // Adds the width because right() is left + width - 1: left 10 and width 5 give Right 15,
        // where right() is 14.
        return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }

    friend constexpr bool operator==(const TRect &a, const TRect &b)
    {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    }
    friend constexpr bool operator!=(const TRect &a, const TRect &b) { return !(a == b); }
};

// Both sides move, so 10 to 20 inflated by 2 becomes 8 to 22, four wider. Negative amounts shrink
// and can leave the edges reversed, which IsEmpty reports.
inline void InflateRect(TRect &r, int dx, int dy)
{
    r.Left -= dx;
    r.Top -= dy;
    r.Right += dx;
    r.Bottom += dy;
}
