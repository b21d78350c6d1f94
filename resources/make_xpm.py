#!/usr/bin/env python3
"""Draws the tool bar, colour button and icon pictures and writes them as XPM.

Run from anywhere: python3 resources/make_xpm.py [--sheet out.ppm]
The XPM files are committed; the build only includes them.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Colours shared by the tool pictures; each picture lists only what it uses.
TOOL_COLOURS = {
    ".": None,
    "k": "#000000",  # outline
    "g": "#808080",  # dark grey
    "l": "#C0C0C0",  # light grey
    "w": "#FFFFFF",
    "n": "#000080",  # navy
    "b": "#1E5AD2",  # blue
    "c": "#A8D8FF",  # glass
    "h": "#E8F6FF",  # glass highlight
    "o": "#8C5A1E",  # handle brown
    "O": "#C89040",  # handle light
    "e": "#006400",  # dark green
    "G": "#30B030",  # green
    "r": "#B00000",  # dark red
    "R": "#F04040",  # red
    "y": "#FFE040",  # yellow
}

# Spectrum colours in the editor's normal palette: index = bright * 8 + colour.
SPECTRUM = [
    (0, 0, 0), (0, 0, 200), (200, 0, 0), (200, 0, 200),
    (0, 196, 0), (0, 196, 200), (200, 196, 0), (200, 196, 200),
    (0, 0, 0), (0, 0, 248), (248, 0, 0), (248, 0, 248),
    (0, 246, 0), (0, 246, 248), (248, 246, 0), (248, 246, 248),
]


def hexrgb(rgb):
    return "#%02X%02X%02X" % rgb


class Picture:
    def __init__(self, w, h, fill="."):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    @staticmethod
    def from_rows(rows):
        p = Picture(len(rows[0]), len(rows))
        for y, row in enumerate(rows):
            assert len(row) == p.w, "row %d is %d wide, not %d: %r" % (y, len(row), p.w, row)
            p.px[y] = list(row)
        return p

    def copy(self):
        p = Picture(self.w, self.h)
        p.px = [r[:] for r in self.px]
        return p

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.w and 0 <= y < self.h else "."

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def fill_where(self, inside, c):
        """Sets every pixel whose centre satisfies inside(x, y)."""
        for y in range(self.h):
            for x in range(self.w):
                if inside(x + 0.5, y + 0.5):
                    self.px[y][x] = c

    def outline(self, body, edge):
        """Pixels of colour body with a 4-neighbour outside the shape become edge."""
        src = self.copy()
        for y in range(self.h):
            for x in range(self.w):
                if src.px[y][x] != body:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    if src.get(x + dx, y + dy) in (".",):
                        self.px[y][x] = edge
                        break

    def overlay(self, other, skip="."):
        for y in range(self.h):
            for x in range(self.w):
                if other.px[y][x] != skip:
                    self.px[y][x] = other.px[y][x]

    def mirror_x(self):
        p = self.copy()
        p.px = [r[::-1] for r in self.px]
        return p

    def mirror_y(self):
        p = self.copy()
        p.px = [r[:] for r in self.px[::-1]]
        return p

    def transpose(self):
        p = Picture(self.h, self.w)
        p.px = [[self.px[y][x] for y in range(self.h)] for x in range(self.w)]
        return p

    def recolour(self, mapping):
        p = self.copy()
        p.px = [[mapping.get(c, c) for c in r] for r in self.px]
        return p


def triangle(ax, ay, bx, by, cx, cy):
    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    def inside(x, y):
        d1 = side(ax, ay, bx, by, x, y)
        d2 = side(bx, by, cx, cy, x, y)
        d3 = side(cx, cy, ax, ay, x, y)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)

    return inside


# ---------------------------------------------------------------- tools

def save():
    return Picture.from_rows([
        "kkkkkkkkkkkkkkk.",
        "knklllllllllknnk",
        "knkllllgggllknnk",
        "knkllllgggllknnk",
        "knkllllgggllknnk",
        "knklllllllllknnk",
        "knnkkkkkkkkknnnk",
        "knnnnnnnnnnnnnnk",
        "knnwwwwwwwwwwnnk",
        "knnwggggggggwnnk",
        "knnwwwwwwwwwwnnk",
        "knnwggggggggwnnk",
        "knnwwwwwwwwwwnnk",
        "knnwwwwwwwwwwnnk",
        "kkkkkkkkkkkkkkkk",
    ])


def magnifier(sign):
    cx, cy, r = 6.5, 6.5, 6.4
    lens = Picture(16, 16)
    lens.fill_where(lambda x, y: math.hypot(x - cx, y - cy) <= r, "c")
    lens.fill_where(lambda x, y: math.hypot(x - cx + 1.8, y - cy + 1.8) <= 2.2, "h")
    lens.fill_where(lambda x, y: r - 1.3 < math.hypot(x - cx, y - cy) <= r, "k")
    handle = Picture(16, 16)
    handle.fill_where(lambda x, y: x + y >= 19 and abs(x - y) <= 2.2 and x + y <= 31, "o")
    handle.outline("o", "k")
    handle.fill_where(lambda x, y: x + y >= 21 and abs(x - y) <= 0.8 and x + y <= 28.5, "O")
    p = Picture(16, 16)
    p.overlay(handle)
    p.overlay(lens)
    # the sign, 2 px thick, centred in the lens
    p.rect(3, 6, 10, 7, "n")
    if sign == "+":
        p.rect(6, 3, 7, 10, "n")
    return p


def cursor():
    return Picture.from_rows([
        "....k...........",
        "....kk..........",
        "....kwk.........",
        "....kwwk........",
        "....kwwwk.......",
        "....kwwwwk......",
        "....kwwwwwk.....",
        "....kwwwwwwk....",
        "....kwwwwwwwk...",
        "....kwwwwwwwwk..",
        "....kwwwwwkkkkk.",
        "....kwwkwwk.....",
        "....kwk.kwwk....",
        "....kk..kwwk....",
        "....k....kwwk...",
        ".........kkkk...",
    ])


def inv_bits():
    # The letters in inverse video: white on a black plate, as the command swaps ink and paper.
    letters = Picture.from_rows([
        "................",
        "................",
        "................",
        "................",
        ".###.#..#.#...#.",
        "..#..##.#.#...#.",
        "..#..##.#.#...#.",
        "..#..#.##..#.#..",
        "..#..#.##..#.#..",
        "..#..#..#...#...",
        ".###.#..#...#...",
        "................",
        "................",
        "................",
        "................",
        "................",
    ])
    p = Picture(16, 16)
    p.rect(0, 2, 15, 12, "k")
    p.set(0, 2, ".")
    p.set(15, 2, ".")
    p.set(0, 12, ".")
    p.set(15, 12, ".")
    for y in range(16):
        for x in range(16):
            if letters.px[y][x] == "#":
                p.px[y][x] = "w"
    return p


def flip_x():
    # A shape and its mirror image either side of a dashed axis.
    p = Picture(16, 16)
    left = Picture(16, 16)
    left.fill_where(triangle(5.8, 1.5, 5.8, 14.5, 0.2, 14.5), "b")
    left.outline("b", "n")
    right = left.mirror_x().recolour({"b": "w"})
    p.overlay(left)
    p.overlay(right)
    for y in range(0, 16):
        if y % 3 != 2:
            p.rect(7, y, 8, y, "R")
    return p


def flip_y():
    return flip_x().transpose()


def ring_arrow(clockwise, cx=7.0, cy=8.0, r_in=2.8, r_out=5.8, start=225, head=4.0, reach=5.5, edge=True):
    """An arc over the top from the lower left to the right, head pointing down: the clockwise way."""
    rm = (r_in + r_out) / 2
    tip = triangle(cx + rm - head, cy - 0.2, cx + rm + head, cy - 0.2, cx + rm, cy + reach)

    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        # angle clockwise from straight up
        a = math.degrees(math.atan2(x - cx, -(y - cy))) % 360
        return (r_in <= d <= r_out and (a >= start or a <= 90)) or tip(x, y)

    p = Picture(16, 16)
    # 4 x 4 samples per pixel so the arc comes out round
    for y in range(16):
        for x in range(16):
            hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
            if hits >= 8:
                p.px[y][x] = "b"
    if edge:
        p.outline("b", "n")
    return p if clockwise else p.mirror_x()


def shift_arrow():
    """Arrow pointing left: head and a broad shaft."""
    p = Picture(16, 16)
    p.fill_where(triangle(0.6, 8.0, 7.6, 1.0, 7.6, 15.0), "G")
    p.fill_where(lambda x, y: 7.0 <= x <= 15.4 and 4.8 <= y <= 11.2, "G")
    p.outline("G", "e")
    return p


def fra_prev():
    p = Picture(16, 16)
    p.fill_where(lambda x, y: 1.0 <= x <= 4.0 and 2.0 <= y <= 14.0, "b")
    p.fill_where(triangle(5.0, 8.0, 15.0, 1.8, 15.0, 14.2), "b")
    p.outline("b", "n")
    return p


def erase():
    return Picture.from_rows([
        "..kkkkkkkkkk....",
        "..kwwwwwwwwkk...",
        "..kwwwwwwwwklk..",
        "..kwwwwwwwwkllk.",
        "..kwwwwwwwwkkkkk",
        "..kwwwwwwwwwwwgk",
        "..kwwwwwwwwwwwgk",
        "..kwwwwwwwwwwwgk",
        "..kwwwwwwwwwwwgk",
        "..kwwwwwwwwwwwgk",
        "..kwwwwwwwwwwwgk",
        "..kwwwwwwwwwwwgk",
        "..kwwwwwwwwwwwgk",
        "..kwgggggggggggk",
        "..kkkkkkkkkkkkkk",
    ])


# ---------------------------------------------------------------- colour buttons

TICK = [
    "................",
    "................",
    "................",
    "............##..",
    "...........###..",
    "..........###...",
    ".........###....",
    "..##....###.....",
    "..###..###......",
    "...######.......",
    "....####........",
    ".....##.........",
    "................",
    "................",
    "................",
    "................",
]


def with_tick(pic, colour_char):
    p = pic.copy()
    for y, row in enumerate(TICK):
        for x, ch in enumerate(row):
            if ch == "#":
                p.px[y][x] = colour_char
    return p


def swatch(n):
    p = Picture(16, 16)
    p.rect(0, 0, 15, 7, "N")
    p.rect(0, 8, 15, 15, "B")
    return p, {"N": hexrgb(SPECTRUM[n]), "B": hexrgb(SPECTRUM[8 + n])}


def plain(rgb):
    p = Picture(16, 16, "W")
    return p, {"W": hexrgb(rgb)}


def transp():
    p = Picture.from_rows([
        "WWWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWWW",
        "WWWKKKKKKKKKKWWW",
        "WWWKKKKKKKKKKWWW",
        "WWWWWWKKKKWWWWWW",
        "WWWWWWKKKKWWWWWW",
        "WWWWWWKKKKWWWWWW",
        "WWWWWWKKKKWWWWWW",
        "WWWWWWKKKKWWWWWW",
        "WWWWWWKKKKWWWWWW",
        "WWWWWWKKKKWWWWWW",
        "WWWWWWKKKKWWWWWW",
        "WWWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWWW",
    ])
    return p, {"W": hexrgb(SPECTRUM[15]), "K": "#000000"}


TICK_WHITE = "#FFFFFF"
TICK_BLACK = "#000000"
TICK_GREEN = "#00A000"


# ---------------------------------------------------------------- icon

SPRITE = [
    "..####..",
    ".######.",
    "##.##.##",
    "########",
    "#.####.#",
    "##....##",
    ".######.",
    "..####..",
]


def icon(lit="#F8F600", unlit="#000000", grid="#0000C8", border="#F8F6F8", stride=3):
    """A yellow face drawn in fat pixels on the pixel grid of a character cell, with the rainbow."""
    p = Picture(32, 32, "K")
    # the pixel grid of one character cell, with the sprite's pixels lit
    n = 8 * stride
    for i in range(n + 1):
        for j in range(n + 1):
            if i % stride == 0 or j % stride == 0:
                p.set(1 + i, 1 + j, "U")
    for cy in range(8):
        for cx in range(8):
            if SPRITE[cy][cx] == "#":
                # lit pixels cover the grid lines between them, so the sprite reads as one shape
                x0, y0 = 1 + cx * stride, 1 + cy * stride
                p.rect(x0 + 1, y0 + 1, x0 + stride - 1, y0 + stride - 1, "Y")
                if cx + 1 < 8 and SPRITE[cy][cx + 1] == "#":
                    p.rect(x0 + stride, y0 + 1, x0 + stride, y0 + stride - 1, "Y")
                if cy + 1 < 8 and SPRITE[cy + 1][cx] == "#":
                    p.rect(x0 + 1, y0 + stride, x0 + stride - 1, y0 + stride, "Y")
                if cx + 1 < 8 and cy + 1 < 8 and SPRITE[cy + 1][cx + 1] == "#" \
                        and SPRITE[cy][cx + 1] == "#" and SPRITE[cy + 1][cx] == "#":
                    p.set(x0 + stride, y0 + stride, "Y")
    # the character cell's edge
    for i in range(1, n + 2):
        p.set(i, 1, "L")
        p.set(i, n + 1, "L")
        p.set(1, i, "L")
        p.set(n + 1, i, "L")
    # the four rainbow stripes across the bottom right corner
    stripes = "RYGC"
    for y in range(32):
        for x in range(32):
            s = x + y - 48
            if 0 <= s < 12 and x >= 17 and y >= 17:
                p.px[y][x] = stripes[s // 3]
    colours = {
        "K": unlit,
        "U": grid,
        "Y": lit,
        "L": border,
        "R": hexrgb(SPECTRUM[10]),
        "G": hexrgb(SPECTRUM[12]),
        "C": hexrgb(SPECTRUM[13]),
    }
    return p, colours


# ---------------------------------------------------------------- output

def write_xpm(name, pic, colours):
    used = []
    for row in pic.px:
        for ch in row:
            if ch not in used:
                used.append(ch)
    assert len(used) <= 16, "%s uses %d colours" % (name, len(used))
    lines = ["/* XPM */", "static const char* const %s_xpm[] = {" % name]
    lines.append('"%d %d %d 1",' % (pic.w, pic.h, len(used)))
    for ch in used:
        value = colours[ch]
        lines.append('"%s c %s",' % (ch, "None" if value is None else value))
    for i, row in enumerate(pic.px):
        lines.append('"%s"%s' % ("".join(row), "," if i + 1 < pic.h else ""))
    lines.append("};")
    with open(os.path.join(HERE, name + ".xpm"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return pic, colours


def pictures():
    out = []
    tools = [
        ("save", save()),
        ("zoomin", magnifier("+")),
        ("zoomout", magnifier("-")),
        ("cursor", cursor()),
        ("inv_bits", inv_bits()),
        ("flip_x", flip_x()),
        ("flip_y", flip_y()),
        ("rotation_clockwise", ring_arrow(True)),
        ("rotation_anticlockwise", ring_arrow(False)),
        ("rotation_left", shift_arrow()),
        ("rotation_right", shift_arrow().mirror_x()),
        ("rotation_up", shift_arrow().transpose()),
        ("rotation_down", shift_arrow().transpose().mirror_y()),
        ("fra_prev", fra_prev()),
        ("fra_next", fra_prev().mirror_x()),
        ("erase", erase()),
    ]
    for name, pic in tools:
        out.append((name, pic, TOOL_COLOURS))
    for n in range(8):
        pic, cols = swatch(n)
        out.append(("color%d" % n, pic, cols))
        tick = TICK_WHITE if n < 4 else TICK_BLACK
        out.append(("color%dd" % n, with_tick(pic, "T"), dict(cols, T=tick)))
    for name, (pic, cols) in (("bright0", plain(SPECTRUM[7])), ("bright1", plain(SPECTRUM[15])),
                              ("transp", transp())):
        out.append((name, pic, cols))
        out.append((name + "d", with_tick(pic, "T"), dict(cols, T=TICK_GREEN)))
    pic, cols = icon()
    out.append(("brixelo", pic, cols))
    return out


def contact_sheet(path, items, scale=8, per_row=8):
    """All pictures enlarged on a mid grey, as a binary PPM."""
    cell = max(max(p.w, p.h) for _, p, _ in items) * scale + 8
    rows = (len(items) + per_row - 1) // per_row
    W, H = per_row * cell, rows * cell
    img = bytearray([150] * (W * H * 3))
    for i, (name, pic, cols) in enumerate(items):
        ox, oy = (i % per_row) * cell + 4, (i // per_row) * cell + 4
        for y in range(pic.h):
            for x in range(pic.w):
                v = cols[pic.px[y][x]]
                if v is None:
                    continue
                rgb = (int(v[1:3], 16), int(v[3:5], 16), int(v[5:7], 16))
                for sy in range(scale):
                    base = ((oy + y * scale + sy) * W + ox + x * scale) * 3
                    img[base:base + 3 * scale] = bytes(rgb) * scale
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (W, H))
        f.write(img)


def main():
    items = [write_xpm(name, pic, cols) + (name,) for name, pic, cols in pictures()]
    if len(sys.argv) == 3 and sys.argv[1] == "--sheet":
        contact_sheet(sys.argv[2], [(n, p, c) for p, c, n in items])


if __name__ == "__main__":
    main()
