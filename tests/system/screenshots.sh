#!/usr/bin/env bash
# Renders the screenshot scenarios in a virtual X display and checks the frames: every picture
# is written at 1280x720 and is not blank, and the scenarios' own `expect drawn` lines check that
# known buttons show their colour where the layout puts them. Skipped (exit 77) when xvfb-run
# or python3 is missing.
# Usage: screenshots.sh BRACKWOLD ASSETS_DIR
set -euo pipefail
game="$1"
assets="$2"
here="$(cd "$(dirname "$0")" && pwd)"
scenes="$here/../screenshots"
. "$here/common.sh"
require_tools "the windowed screenshots cannot be checked" xvfb-run python3
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for scn in "$scenes"/*.scn; do
  # xvfb-run passes the game's exit code on; a failed expectation fails the test.
  if ! xvfb-run -a -s "-screen 0 1280x720x24" "$game" --assets "$assets" --scenario "$scn" --screenshot "$out" \
      >"$out/log.txt" 2>&1; then
    grep -v "XDG_RUNTIME_DIR" "$out/log.txt" || true
    echo "FAILED: $scn"
    exit 1
  fi
  grep -v "XDG_RUNTIME_DIR" "$out/log.txt" || true
done
python3 - "$out" <<'PY'
import struct, sys, zlib, os

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6), "unexpected pixel format"
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows

expected = ["splash", "menu", "gun_screen", "level_select", "hunt", "scope", "final_shot",
            "level_complete", "level_failed", "interstitial"]
failed = False
for name in expected:
    path = os.path.join(sys.argv[1], name + ".png")
    if not os.path.exists(path):
        print(f"FAILED: {name}.png was not written"); failed = True; continue
    w, h, bpp, rows = read_png(path)
    if (w, h) != (1280, 720):
        print(f"FAILED: {name}.png is {w}x{h}"); failed = True; continue
    # A blank frame is one colour, or nearly: count distinct colours on a sparse grid.
    colours = set()
    lum = []
    for y in range(0, h, 12):
        for x in range(0, w, 12):
            r, g, b = rows[y][x * bpp:x * bpp + 3]
            colours.add((r >> 3, g >> 3, b >> 3))
            lum.append(0.3 * r + 0.59 * g + 0.11 * b)
    mean = sum(lum) / len(lum)
    spread = (sum((v - mean) ** 2 for v in lum) / len(lum)) ** 0.5
    if len(colours) < 12 or spread < 6:
        print(f"FAILED: {name}.png looks blank ({len(colours)} colours, spread {spread:.1f})"); failed = True
    else:
        print(f"ok: {name}.png ({len(colours)} colours, spread {spread:.1f})")
sys.exit(1 if failed else 0)
PY
