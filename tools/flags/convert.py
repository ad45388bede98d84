#!/usr/bin/python3
"""Regenerates every flag picture, the bar icons and scroll arrows, the window
icon, the About glyph and the desktop icons from their pinned sources.

    tools/flags/convert.py [--sheet PATH] [--cache DIR] [--only NAME ...]
    tools/flags/convert.py --dump NAME     # the converted grid, to start an override

Sources are fetched with `npm pack` and `apt-get download` into the cache
(default ~/.cache/quillon-flags) and unpacked there; nothing third-party is
written into the repository except the generated pictures. Needs rsvg-convert
(librsvg2-bin), python3-numpy and python3-pil.
"""

import argparse
import os
import subprocess
import sys
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
BITMAPS = REPO / "data" / "bitmaps"
ICONS = REPO / "data" / "icons" / "hicolor"

W, H = 30, 18
SCALE = 8  # render this much larger, then take each block's majority colour

PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GRAY, RED, LIME, YELLOW, \
    BLUE, FUCHSIA, AQUA, WHITE = range(16)

# Colours the palette lacks, shown as a regular checker of two palette colours.
MIXES = [(RED, YELLOW), (BLUE, WHITE), (BLUE, AQUA), (RED, WHITE), (YELLOW, WHITE)]

PACKAGES = {
    "npm:region-flags": "1.1.0",
    "npm:flag-icon": "2.5.0",
    "npm:svg-country-flags": "1.2.10",
    "deb:openclipart-svg": "1:0.18+dfsg-19",
}

# Flags that are square or far from 5:3 (Switzerland, Vatican, Nepal) are
# fitted 18 pixels high on white rather than stretched; Rhode Island's 1.09:1
# is stretched, since its white field on white margins loses its shape.
MIN_ASPECT, MAX_ASPECT = 1.05, 2.6


# ---------------------------------------------------------------- sources

def fetch(cache, package):
    registry, name = package.split(":")
    version = PACKAGES[package]
    root = cache / f"{name}-{version.replace(':', '_')}"
    if (root / ".done").exists():
        return root
    root.mkdir(parents=True, exist_ok=True)
    if registry == "npm":
        subprocess.run(["npm", "pack", "--silent", f"{name}@{version}"], cwd=root,
                       check=True, stdout=subprocess.DEVNULL)
        tgz = next(root.glob("*.tgz"))
        subprocess.run(["tar", "xzf", tgz.name], cwd=root, check=True)
    else:
        subprocess.run(["apt-get", "download", "-q", f"{name}={version}"], cwd=root,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deb = next(root.glob("*.deb"))
        subprocess.run(["dpkg-deb", "-x", deb.name, "."], cwd=root, check=True)
    (root / ".done").touch()
    return root


def read_sources():
    table = {}
    for line in (HERE / "sources.tsv").read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        name, package, version, files = line.split("\t")
        if package != "own" and PACKAGES[package] != version:
            sys.exit(f"{name}: version {version} is not the pinned {PACKAGES[package]}")
        table[name] = (package, [f.strip() for f in files.split("+")])
    return table


def source_path(cache, package, file):
    if package == "own":
        return HERE / file
    return fetch(cache, package) / file


# ---------------------------------------------------------------- rendering

def rsvg(svg, width=None, height=None, keep_aspect=False):
    args = ["rsvg-convert", "--format=png"]
    if width:
        args += ["-w", str(width)]
    if height:
        args += ["-h", str(height)]
    if keep_aspect:
        args.append("-a")
    png = subprocess.run(args + [str(svg)], check=True, stdout=subprocess.PIPE).stdout
    from io import BytesIO
    return Image.open(BytesIO(png)).convert("RGBA")


def on_white(img):
    white = Image.new("RGBA", img.size, (255, 255, 255, 255))
    return Image.alpha_composite(white, img).convert("RGB")


def trimmed(img):
    """Crops a drawing whose canvas is larger than the flag to the flag."""
    alpha = np.asarray(img)[:, :, 3]
    ys, xs = np.nonzero(alpha > 128)
    return img.crop((xs.min(), ys.min(), xs.max() + 1, ys.max() + 1))


def render_flag(svg, trim):
    """The flag at SCALE times the picture size, true colour, on white."""
    tw, th = W * SCALE, H * SCALE
    if trim:
        img = trimmed(rsvg(svg, width=tw * 4, keep_aspect=True))
    else:
        img = rsvg(svg, height=th, keep_aspect=True)
    aspect = img.width / img.height
    if MIN_ASPECT <= aspect <= MAX_ASPECT:
        if trim:
            return on_white(img.resize((tw, th), Image.LANCZOS))
        return on_white(rsvg(svg, width=tw, height=th))
    fw = min(tw, round(th * aspect))
    fh = min(th, round(tw / aspect))
    fitted = on_white(img.resize((fw, fh), Image.LANCZOS) if trim else
                      rsvg(svg, width=fw, height=fh))
    canvas = Image.new("RGB", (tw, th), (255, 255, 255))
    canvas.paste(fitted, ((tw - fw) // 2, (th - fh) // 2))
    return canvas


def render_icon(svg, size, bg):
    """A square drawing on a plain background of one palette colour."""
    img = rsvg(svg, width=size, height=size)
    canvas = Image.new("RGBA", (size, size), bg + (255,))
    canvas.alpha_composite(img)
    return canvas.convert("RGB")


def render_bar_icon(svg):
    """A bar icon: the drawing 18 pixels high, centred on the bar's grey."""
    th, tw = H * SCALE, W * SCALE
    canvas = Image.new("RGB", (tw, th), PALETTE[GRAY])
    canvas.paste(render_icon(svg, th, PALETTE[GRAY]), ((tw - th) // 2, 0))
    return canvas


# ---------------------------------------------------------------- colour

def srgb_to_lab(rgb):
    c = np.asarray(rgb, dtype=np.float64) / 255.0
    lin = np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    return linear_to_lab(lin)


def linear_to_lab(lin):
    m = np.array([[0.4124564, 0.3575761, 0.1804375],
                  [0.2126729, 0.7151522, 0.0721750],
                  [0.0193339, 0.1191920, 0.9503041]])
    xyz = lin @ m.T / np.array([0.95047, 1.0, 1.08883])
    f = np.where(xyz > (6 / 29) ** 3, np.cbrt(xyz), xyz / (3 * (6 / 29) ** 2) + 4 / 29)
    return np.stack([116 * f[..., 1] - 16, 500 * (f[..., 0] - f[..., 1]),
                     200 * (f[..., 1] - f[..., 2])], axis=-1)


def ciede2000(lab1, lab2):
    L1, a1, b1 = lab1[..., 0], lab1[..., 1], lab1[..., 2]
    L2, a2, b2 = lab2[..., 0], lab2[..., 1], lab2[..., 2]
    C1, C2 = np.hypot(a1, b1), np.hypot(a2, b2)
    Cm = (C1 + C2) / 2
    G = 0.5 * (1 - np.sqrt(Cm ** 7 / (Cm ** 7 + 25.0 ** 7)))
    a1p, a2p = (1 + G) * a1, (1 + G) * a2
    C1p, C2p = np.hypot(a1p, b1), np.hypot(a2p, b2)
    h1p = np.degrees(np.arctan2(b1, a1p)) % 360
    h2p = np.degrees(np.arctan2(b2, a2p)) % 360
    dLp = L2 - L1
    dCp = C2p - C1p
    dh = h2p - h1p
    dh = np.where(dh > 180, dh - 360, np.where(dh < -180, dh + 360, dh))
    dh = np.where(C1p * C2p == 0, 0, dh)
    dHp = 2 * np.sqrt(C1p * C2p) * np.sin(np.radians(dh / 2))
    Lpm = (L1 + L2) / 2
    Cpm = (C1p + C2p) / 2
    hsum = h1p + h2p
    hpm = np.where(np.abs(h1p - h2p) > 180, np.where(hsum < 360, hsum + 360, hsum - 360), hsum) / 2
    hpm = np.where(C1p * C2p == 0, hsum, hpm)
    T = (1 - 0.17 * np.cos(np.radians(hpm - 30)) + 0.24 * np.cos(np.radians(2 * hpm))
         + 0.32 * np.cos(np.radians(3 * hpm + 6)) - 0.20 * np.cos(np.radians(4 * hpm - 63)))
    dtheta = 30 * np.exp(-(((hpm - 275) / 25) ** 2))
    Rc = 2 * np.sqrt(Cpm ** 7 / (Cpm ** 7 + 25.0 ** 7))
    Sl = 1 + 0.015 * (Lpm - 50) ** 2 / np.sqrt(20 + (Lpm - 50) ** 2)
    Sc = 1 + 0.045 * Cpm
    Sh = 1 + 0.015 * Cpm * T
    Rt = -np.sin(np.radians(2 * dtheta)) * Rc
    return np.sqrt((dLp / Sl) ** 2 + (dCp / Sc) ** 2 + (dHp / Sh) ** 2
                   + Rt * (dCp / Sc) * (dHp / Sh))


def _mix_labs():
    pal = np.asarray(PALETTE, dtype=np.float64) / 255.0
    lin = np.where(pal <= 0.04045, pal / 12.92, ((pal + 0.055) / 1.055) ** 2.4)
    return np.array([linear_to_lab((lin[a] + lin[b]) / 2) for a, b in MIXES])


PALETTE_LAB = srgb_to_lab(PALETTE)
MIX_LAB = _mix_labs()

# A class is a palette index 0-15, or 16 + i for the checker MIXES[i].
def mix_class(a, b):
    return 16 + MIXES.index((a, b))



def hsv(rgb):
    r, g, b = (v / 255.0 for v in rgb)
    mx, mn = max(r, g, b), min(r, g, b)
    d = mx - mn
    if d == 0:
        h = 0.0
    elif mx == r:
        h = (60 * (g - b) / d) % 360
    elif mx == g:
        h = 60 * (b - r) / d + 120
    else:
        h = 60 * (r - g) / d + 240
    return h, (d / mx if mx else 0.0), mx


def classify(rgb):
    """The palette index, or checker, that stands for one true colour."""
    lab = srgb_to_lab(rgb)
    d = ciede2000(np.broadcast_to(lab, PALETTE_LAB.shape), PALETTE_LAB)
    solid = int(np.argmin(d))
    h, s, v = hsv(rgb)
    red_hue = h < 12 or h >= 340
    # Colour families: a flag's red, green or yellow is that colour, never a
    # dull neighbour; orange, pink and sky blue, which the palette lacks, are
    # checkers of the two colours that read as them.
    if red_hue and ((s >= 0.75 and v >= 0.6) or (s > 0.7 and v >= 0.75)):
        return RED
    if red_hue and s > 0.55 and v > 0.3:
        return MAROON
    if (h < 12 or h >= 315) and 0.2 < s <= 0.7 and v > 0.75:
        return mix_class(RED, WHITE)
    if 35 <= h < 70 and 0.25 < s <= 0.55 and v > 0.8:
        return mix_class(YELLOW, WHITE)
    if s > 0.55 and v > 0.7 and 15 <= h < 42:
        return mix_class(RED, YELLOW)
    if s > 0.55 and v > 0.7 and 42 <= h < 70:
        return YELLOW
    if s > 0.45 and v > 0.25 and 75 <= h < 170:
        return LIME if (v > 0.9 and s > 0.8 and rgb[0] < 90 and rgb[1] > 225) else GREEN
    if 180 <= h < 202 and s >= 0.8 and v >= 0.7:
        return mix_class(BLUE, AQUA)
    if 195 <= h < 250 and s >= 0.8 and v > 0.3:
        return min((BLUE, NAVY), key=lambda c: d[c])
    dm = ciede2000(np.broadcast_to(lab, MIX_LAB.shape), MIX_LAB)
    if 185 <= h < 220 and 0.25 <= s < 0.8 and v >= 0.6:
        return min((mix_class(BLUE, WHITE), mix_class(BLUE, AQUA)), key=lambda c: dm[c - 16])
    mix = int(np.argmin(dm))
    if d[solid] > 12 and dm[mix] < 0.6 * d[solid]:
        return 16 + mix
    return solid


def class_map(img):
    arr = np.asarray(img, dtype=np.uint8)
    flat = arr.reshape(-1, 3)
    keys = (flat[:, 0].astype(np.int64) << 16) | (flat[:, 1].astype(np.int64) << 8) | flat[:, 2]
    uniq, inverse = np.unique(keys, return_inverse=True)
    classes = np.array([classify(((k >> 16) & 255, (k >> 8) & 255, k & 255)) for k in uniq])
    return classes[inverse].reshape(arr.shape[:2])


NCLASSES = 16 + len(MIXES)


def block_majority(cls, w, h, scale):
    """Each block's majority class; a minority that fills a good part of a block
    and appears in none of the surrounding blocks survives as one pixel (a star,
    a wheel)."""
    counts = np.zeros((h, w, NCLASSES), dtype=np.int32)
    blocks = cls.reshape(h, scale, w, scale).transpose(0, 2, 1, 3).reshape(h, w, -1)
    for c in range(NCLASSES):
        counts[:, :, c] = (blocks == c).sum(axis=2)
    # Ties go to the lower class number so that the result never depends on order.
    major = np.argmax(counts, axis=2)
    out = major.copy()
    area = scale * scale
    for y in range(h):
        for x in range(w):
            around = {int(major[j, i]) for j in range(max(0, y - 1), min(h, y + 2))
                      for i in range(max(0, x - 1), min(w, x + 2)) if (j, i) != (y, x)}
            for c in np.argsort(-counts[y, x], kind="stable"):
                c = int(c)
                if c == major[y, x] or counts[y, x, c] < area * 0.22:
                    continue
                if c not in around and major[y, x] in around:
                    out[y, x] = c
                break
    return out


def to_indices(classes):
    h, w = classes.shape
    out = np.zeros((h, w), dtype=np.uint8)
    for y in range(h):
        for x in range(w):
            c = int(classes[y, x])
            if c < 16:
                out[y, x] = c
            else:
                a, b = MIXES[c - 16]
                out[y, x] = a if (x + y) % 2 == 0 else b
    return out


def quantise(img, w=W, h=H, scale=SCALE):
    return to_indices(block_majority(class_map(img), w, h, scale))


# ---------------------------------------------------------------- files

def dib(indices, colours_used=16):
    """A bare 4-bit bitmap: information header, the 16-colour table, rows
    bottom-up, each padded to a multiple of four bytes with zeros. A
    colours_used of 0 means the same full table in the header's other spelling."""
    h, w = indices.shape
    row_bytes = (w + 1) // 2
    stride = (row_bytes + 3) // 4 * 4
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            v = int(indices[y, x])
            row[x // 2] |= v << 4 if x % 2 == 0 else v
        pixels += row
    header = b"".join([
        (40).to_bytes(4, "little"), w.to_bytes(4, "little"), h.to_bytes(4, "little"),
        (1).to_bytes(2, "little"), (4).to_bytes(2, "little"), (0).to_bytes(4, "little"),
        len(pixels).to_bytes(4, "little"), (0).to_bytes(4, "little"), (0).to_bytes(4, "little"),
        colours_used.to_bytes(4, "little"), (0).to_bytes(4, "little"),
    ])
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    return header + table + bytes(pixels)


def write_if_changed(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() and path.read_bytes() == data:
        return
    path.write_bytes(data)


HEX = "0123456789ABCDEF"


def read_override(path, w=W, h=H):
    """A hand-edited picture: h lines of w hexadecimal palette indices."""
    lines = [l.strip() for l in path.read_text().splitlines()
             if l.strip() and not l.startswith("#")]
    if len(lines) != h or any(len(l) != w for l in lines):
        sys.exit(f"{path}: want {h} lines of {w} hex digits")
    return np.array([[HEX.index(ch.upper()) for ch in l] for l in lines], dtype=np.uint8)


def indices_to_image(indices):
    pal = np.asarray(PALETTE, dtype=np.uint8)
    return Image.fromarray(pal[indices], "RGB")


# ---------------------------------------------------------------- the work

TRIMMED = {"deb:openclipart-svg"}
MOTIF = HERE / "svg" / "globe-computer.svg"


def build_flags(cache, table, only):
    results = []
    for name, (package, files) in table.items():
        if only and name not in only:
            continue
        if name.startswith("MAIN_"):
            truecolour = render_bar_icon(source_path(cache, package, files[0]))
        else:
            truecolour = render_flag(source_path(cache, package, files[0]), package in TRIMMED)
        override = HERE / "overrides" / f"{name}.txt"
        indices = read_override(override) if override.exists() else quantise(truecolour)
        write_if_changed(BITMAPS / f"{name}.dib", dib(indices))
        results.append((name, indices, truecolour, package, files))
    return results


def build_program_icons():
    # MAINICON: 32 x 32; its bottom-left pixel (fuchsia, used nowhere else)
    # is the colour the window masks out.
    override = HERE / "overrides" / "MAINICON.txt"
    icon = (read_override(override, 32, 32) if override.exists()
            else quantise(render_icon(MOTIF, 32 * SCALE, PALETTE[FUCHSIA]), 32, 32, SCALE))
    icon[31, 0] = FUCHSIA
    write_if_changed(BITMAPS / "MAINICON.dib", dib(icon))

    glyph = read_override(HERE / "overrides" / "BTNABOUT.txt", 16, 16)
    write_if_changed(BITMAPS / "BTNABOUT.dib", dib(glyph))

    write_if_changed(ICONS / "scalable" / "apps" / "org.example.Quillon.svg", MOTIF.read_bytes())
    for size in (16, 22, 24, 32, 48, 64, 128, 256):
        png = rsvg(MOTIF, width=size, height=size)
        out = ICONS / f"{size}x{size}" / "apps" / "org.example.Quillon.png"
        out.parent.mkdir(parents=True, exist_ok=True)
        from io import BytesIO
        buf = BytesIO()
        png.save(buf, "PNG", optimize=False)
        write_if_changed(out, buf.getvalue())
    return icon, glyph


# The bar's scroll arrows: 11 x 10, drawn by hand; their headers have always
# said 0 colours used, and the bytes stay as they are.
SCROLL_ARROWS = ("SCROLLUP", "SCROLLDOWN")
ARROW_W, ARROW_H = 11, 10


def build_scroll_arrows():
    arrows = []
    for name in SCROLL_ARROWS:
        indices = read_override(HERE / "overrides" / f"{name}.txt", ARROW_W, ARROW_H)
        write_if_changed(BITMAPS / f"{name}.dib", dib(indices, colours_used=0))
        arrows.append((name, indices_to_image(indices), indices_to_image(indices)))
    return arrows


def contact_sheet(results, extra, path):
    """Every picture 4x beside its source in true colour, with its name."""
    cols = 4
    cw, ch = 4 * W * 2 + 16 + 150, 4 * H + 10
    rows = (len(results) + len(extra) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * cw, rows * ch), (230, 230, 230))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.load_default()
    entries = [(n, indices_to_image(i), t) for n, i, t, _, _ in results] + extra
    for k, (name, small, truecolour) in enumerate(entries):
        x, y = (k % cols) * cw + 4, (k // cols) * ch + 5
        f = min(4, (4 * H) // small.height)
        big = small.resize((small.width * f, small.height * f), Image.NEAREST)
        sheet.paste(big, (x, y))
        src = truecolour.resize(big.size, Image.LANCZOS)
        sheet.paste(src, (x + 4 * W + 6, y))
        draw.text((x + 8 * W + 14, y + 2 * H - 5), name, fill=(0, 0, 0), font=font)
    sheet.save(path)


def dump(cache, table, name):
    if name == "MAINICON":
        indices = quantise(render_icon(MOTIF, 32 * SCALE, PALETTE[FUCHSIA]), 32, 32, SCALE)
    else:
        package, files = table[name]
        svg = source_path(cache, package, files[0])
        img = render_bar_icon(svg) if name.startswith("MAIN_") else render_flag(svg, package in TRIMMED)
        indices = quantise(img)
    print(f"# {name}: hand-edited; palette indices 0-F, one row per line, top row first.")
    for row in indices:
        print("".join(HEX[int(v)] for v in row))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sheet", help="write the contact sheet (PNG) here")
    parser.add_argument("--cache", default=os.path.expanduser("~/.cache/quillon-flags"))
    parser.add_argument("--only", nargs="*", help="rebuild only these pictures")
    parser.add_argument("--dump", metavar="NAME",
                        help="print NAME's converted picture as override text and stop")
    args = parser.parse_args()
    cache = Path(args.cache)
    table = read_sources()
    if args.dump:
        dump(cache, table, args.dump)
        return
    results = build_flags(cache, table, set(args.only or []))
    extra = []
    if not args.only:
        icon, glyph = build_program_icons()
        extra = [("MAINICON", indices_to_image(icon), render_icon(MOTIF, 128, PALETTE[FUCHSIA])),
                 ("BTNABOUT", indices_to_image(glyph), indices_to_image(glyph))]
        extra += build_scroll_arrows()
    if args.sheet:
        contact_sheet(results, extra, args.sheet)


if __name__ == "__main__":
    main()
