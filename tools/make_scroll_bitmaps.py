#!/usr/bin/env python3
"""Writes the bar's two scroll-arrow bitmaps, data/bitmaps/SCROLLUP.dib and
SCROLLDOWN.dib: 11 x 10 pixels, 4 bits per pixel with the standard 16-colour
palette, olive everywhere but a black triangle.

    python3 tools/make_scroll_bitmaps.py [output folder]
"""
import os
import struct
import sys

PALETTE = [  # (red, green, blue) in palette order
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, OLIVE = 0, 3
WIDTH, HEIGHT = 11, 10

# Black runs per row, counted from the top: row -> (first column, last column).
TRIANGLES = {
    "SCROLLUP": {2: (5, 5), 3: (4, 6), 4: (3, 7), 5: (2, 8), 6: (1, 9)},
    "SCROLLDOWN": {3: (1, 9), 4: (2, 8), 5: (3, 7), 6: (4, 6), 7: (5, 5)},
}


def pixels(runs):
    rows = []
    for y in range(HEIGHT):
        first, last = runs.get(y, (1, 0))
        rows.append([BLACK if first <= x <= last else OLIVE for x in range(WIDTH)])
    return rows


def dib(rows):
    stride = ((WIDTH * 4 + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray(stride)
        for x, index in enumerate(row):
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
        data += line
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(data), 0, 0, 0, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + bytes(data)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "bitmaps")
    for name, runs in TRIANGLES.items():
        blob = dib(pixels(runs))
        assert len(blob) == 184, len(blob)
        with open(os.path.join(folder, name + ".dib"), "wb") as out:
            out.write(blob)


if __name__ == "__main__":
    main()
