#!/usr/bin/env python3
"""Writes a tiny TrueType font for the font fuzzer's corpus: a few glyphs (an empty space, a
triangle, a ring of off-curve points, a composite of two parts), a format 4 character map and a
kern pair. Small inputs let the fuzzer mutate every table many times a second; the game's own
fonts are large.  Usage: make_font_seed.py OUT.ttf"""
import struct
import sys


def glyph_simple(contours, flags_on=None):
    """contours: list of lists of (x, y, on_curve)."""
    pts = [p for c in contours for p in c]
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0)  # no instructions
    flags = b""
    coords_x = b""
    coords_y = b""
    px = py = 0
    for (x, y, on) in pts:
        flags += bytes([1 if on else 0])  # long coordinates, no repeats
        coords_x += struct.pack(">h", x - px)
        coords_y += struct.pack(">h", y - py)
        px, py = x, y
    return out + flags + coords_x + coords_y


def glyph_composite(parts):
    """parts: list of (glyph, dx, dy, scale or None)."""
    out = struct.pack(">hhhhh", -1, 0, 0, 600, 900)
    for i, (g, dx, dy, scale) in enumerate(parts):
        flags = 0x0001 | 0x0002  # word arguments, x/y values
        if i + 1 < len(parts):
            flags |= 0x0020
        if scale is not None:
            flags |= 0x0008
        out += struct.pack(">HHhh", flags, g, dx, dy)
        if scale is not None:
            out += struct.pack(">h", int(scale * 16384))
    return out


def pad(b, n=4):
    return b + b"\0" * ((-len(b)) % n)


def main(path):
    glyphs = [
        glyph_simple([[(50, 0, True), (50, 700, True), (450, 700, True), (450, 0, True)]]),  # .notdef
        b"",  # space
        glyph_simple([[(0, 0, True), (300, 700, True), (600, 0, True)]]),  # A
        glyph_simple([[(300, 0, False), (0, 250, False), (300, 500, False), (600, 250, False)]]),  # o
        glyph_composite([(2, 0, 0, None), (3, 150, 650, 0.5)]),  # A with ring
    ]
    glyf = b""
    loca = []
    for g in glyphs:
        loca.append(len(glyf) // 2)
        glyf += pad(g, 2)
    loca.append(len(glyf) // 2)
    loca_t = b"".join(struct.pack(">H", o) for o in loca)
    n = len(glyphs)

    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                       0, -200, 600, 900, 0, 8, 2, 0, 0)
    hhea = struct.pack(">Ihhh" + "H" + "hhhhhh" + "hhhh" + "hH", 0x00010000, 800, -200, 0, 600,
                       0, 0, 600, 1, 0, 0, 0, 0, 0, 0, 0, n)
    maxp = struct.pack(">IH", 0x00005000, n)
    hmtx = b"".join(struct.pack(">Hh", 600, 0) for _ in range(n))

    segs = [(0x20, 0x20, 1), (0x41, 0x41, 2), (0x6F, 0x6F, 3), (0xC5, 0xC5, 4), (0xFFFF, 0xFFFF, 0)]
    seg_count = len(segs)
    sr = 2
    es = 0
    while sr * 2 <= seg_count * 2:
        sr *= 2
        es += 1
    ends = b"".join(struct.pack(">H", e) for (_, e, _) in segs)
    starts = b"".join(struct.pack(">H", s) for (s, _, _) in segs)
    deltas = b"".join(struct.pack(">h", ((g - s) + 0x8000) % 0x10000 - 0x8000) if g else struct.pack(">h", 1)
                      for (s, _, g) in segs)
    ranges = b"\0\0" * seg_count
    body = struct.pack(">HHH", seg_count * 2, sr, es) + struct.pack(">H", seg_count * 2 - sr) + ends + b"\0\0" + starts + deltas + ranges
    sub = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub

    pairs = [(2, 3, -50), (3, 2, -40)]
    ksub = struct.pack(">HHHHHHH", 0, 14 + 6 * len(pairs), 1, len(pairs), 6, 0, 6)
    ksub += b"".join(struct.pack(">HHh", a, b, v) for (a, b, v) in pairs)
    kern = struct.pack(">HH", 0, 1) + ksub

    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"kern": kern,
              b"loca": loca_t, b"maxp": maxp}
    tags = sorted(tables)
    offset = 12 + 16 * len(tags)
    directory = struct.pack(">IHHHH", 0x00010000, len(tags), 0, 0, 0)
    data = b""
    for t in tags:
        body = tables[t]
        directory += t + struct.pack(">III", 0, offset + len(data), len(body))
        data += pad(body)
    with open(path, "wb") as f:
        f.write(directory + data)


if __name__ == "__main__":
    main(sys.argv[1])
