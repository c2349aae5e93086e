#!/usr/bin/python3
"""Builds the game's pixel font (assets/fonts/pixel.ttf) from the glyph bitmaps in glifos.txt.

Every ink pixel becomes a 100 x 100 unit square of a TrueType outline (em = 1100 units = 11
pixels), so the font renders at 11, 22 and 33 pixels as exact 1x, 2x and 3x copies of its grid.
The squares of a glyph are merged into the outline of their union. The output depends only on
the source: the timestamps in 'head' are fixed, so the same glyphs give the same bytes.

Run with Debian's interpreter, which has python3-fonttools:
    /usr/bin/python3 tools/fuente/construir.py [--glifos FILE] [--salida FILE]
"""

import argparse
import os
import sys
import tempfile

try:
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
except ImportError:
    sys.exit("construir.py needs fontTools: run it with /usr/bin/python3 (Debian's python3-fonttools)")

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_SOURCE = os.path.join(HERE, "glifos.txt")
DEFAULT_OUTPUT = os.path.join(ROOT, "assets", "fonts", "pixel.ttf")

UNIT = 100                # font units per pixel
EM_PX = 11                # pixels per em
ASCENT_PX = 10            # rows above the baseline
DESCENT_PX = 2            # rows below it
LINE_GAP_PX = 1           # so the font's own line skip is 13 at size 11
CAP_HEIGHT_PX = 7
X_HEIGHT_PX = 5
# 2025-01-01 00:00:00 UTC in seconds since 1904-01-01, the epoch of the 'head' table.
FIXED_TIMESTAMP = 3818534400

FAMILY = "Evaristeo Pixel"
VERSION = "1.000"

NOTDEF = [
    "#####",
    "#...#",
    "#...#",
    "#...#",
    "#...#",
    "#...#",
    "#####",
]


class SourceError(Exception):
    pass


class Glyph:
    def __init__(self, code, line):
        self.code = code
        self.line = line          # where its block starts, for messages
        self.above = []           # rows above the baseline, top first
        self.below = []           # rows under it, top first
        self.advance = None
        self.left = 0
        self.seen_baseline = False

    @property
    def width(self):
        rows = self.above + self.below
        return len(rows[0]) if rows else 0

    def pixels(self):
        """Ink pixels as (x, y) with y up: row 0 stands just above the baseline, -1 under it."""
        out = []
        for i, row in enumerate(self.above):
            y = len(self.above) - 1 - i
            out += [(self.left + x, y) for x, c in enumerate(row) if c == "#"]
        for i, row in enumerate(self.below):
            y = -1 - i
            out += [(self.left + x, y) for x, c in enumerate(row) if c == "#"]
        return out


def parse_code(token, line):
    if len(token) > 2 and token[:2] == "U+":
        try:
            return int(token[2:], 16)
        except ValueError:
            raise SourceError(f"line {line}: bad code point {token!r}")
    if len(token) != 1:
        raise SourceError(f"line {line}: expected one character or U+XXXX, got {token!r}")
    return ord(token)


def parse_header(text, line):
    parts = text.split(" ")
    if len(parts) < 2 or parts[0] != "char" or not parts[1]:
        raise SourceError(f"line {line}: expected 'char X [advance=N] [left=N]'")
    g = Glyph(parse_code(parts[1], line), line)
    for opt in parts[2:]:
        key, _, value = opt.partition("=")
        if key not in ("advance", "left"):
            raise SourceError(f"line {line}: unknown option {opt!r}")
        try:
            setattr(g, key, int(value))
        except ValueError:
            raise SourceError(f"line {line}: {key} needs a whole number")
    return g


def check(g):
    where = f"glyph U+{g.code:04X} (line {g.line})"
    if not g.seen_baseline:
        raise SourceError(f"{where}: no baseline line")
    rows = g.above + g.below
    if any(len(r) != g.width for r in rows):
        raise SourceError(f"{where}: rows of different widths")
    if len(g.above) > ASCENT_PX:
        raise SourceError(f"{where}: {len(g.above)} rows above the baseline, at most {ASCENT_PX}")
    if len(g.below) > DESCENT_PX:
        raise SourceError(f"{where}: {len(g.below)} rows under the baseline, at most {DESCENT_PX}")
    if g.advance is None:
        g.advance = g.left + g.width + 1
    if rows:
        if not any(r[0] == "#" for r in rows) or not any(r[-1] == "#" for r in rows):
            raise SourceError(f"{where}: blank first or last column (use left= or advance=)")


def parse(text):
    glyphs = {}
    cur = None

    def close():
        if cur is not None:
            check(cur)
            if cur.code in glyphs:
                raise SourceError(f"line {cur.line}: U+{cur.code:04X} defined twice")
            glyphs[cur.code] = cur

    for n, raw in enumerate(text.splitlines(), 1):
        line = raw.rstrip()
        if line.startswith("//"):
            continue
        if not line:
            close()
            cur = None
            continue
        if line.startswith("char "):
            close()
            cur = parse_header(line, n)
            continue
        if cur is None:
            raise SourceError(f"line {n}: rows outside a glyph block")
        if set(line) == {"-"}:
            if cur.seen_baseline:
                raise SourceError(f"line {n}: second baseline")
            cur.seen_baseline = True
        elif set(line) <= {"#", "."}:
            (cur.below if cur.seen_baseline else cur.above).append(line)
        else:
            raise SourceError(f"line {n}: rows hold only '#' and '.'")
    close()
    return glyphs


def trace(pixels):
    """The outline of a set of unit squares: clockwise outer contours, counter-clockwise holes
    (y up), with collinear points removed. Squares touching at a corner get separate contours."""
    filled = set(pixels)
    edges = {}

    def add(a, b):
        edges.setdefault(a, []).append(b)

    for x, y in filled:
        if (x - 1, y) not in filled:
            add((x, y), (x, y + 1))
        if (x, y + 1) not in filled:
            add((x, y + 1), (x + 1, y + 1))
        if (x + 1, y) not in filled:
            add((x + 1, y + 1), (x + 1, y))
        if (x, y - 1) not in filled:
            add((x + 1, y), (x, y))
    for outs in edges.values():
        outs.sort()

    contours = []
    while edges:
        start = min(edges)
        pts = [start]
        prev, cur = start, edges[start].pop(0)
        if not edges[start]:
            del edges[start]
        while cur != start:
            pts.append(cur)
            outs = edges[cur]
            d = (cur[0] - prev[0], cur[1] - prev[1])
            right = (cur[0] + d[1], cur[1] - d[0])
            nxt = right if right in outs else outs[0]
            outs.remove(nxt)
            if not outs:
                del edges[cur]
            prev, cur = cur, nxt
        contours.append(simplify(pts))
    return contours


def simplify(pts):
    out = []
    n = len(pts)
    for i in range(n):
        a, b, c = pts[i - 1], pts[i], pts[(i + 1) % n]
        if (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) != 0:
            out.append(b)
    return out


def outline(pixels):
    pen = TTGlyphPen(None)
    for contour in trace(pixels):
        pen.moveTo((contour[0][0] * UNIT, contour[0][1] * UNIT))
        for x, y in contour[1:]:
            pen.lineTo((x * UNIT, y * UNIT))
        pen.closePath()
    return pen.glyph()


def notdef_pixels():
    h = len(NOTDEF)
    return [(x, h - 1 - i) for i, row in enumerate(NOTDEF) for x, c in enumerate(row) if c == "#"]


def build(glyphs):
    order = [".notdef"] + [f"uni{c:04X}" for c in sorted(glyphs)]
    cmap = {c: f"uni{c:04X}" for c in glyphs}
    shapes = {".notdef": outline(notdef_pixels())}
    metrics = {".notdef": ((len(NOTDEF[0]) + 1) * UNIT, 0)}
    for c, g in glyphs.items():
        px = g.pixels()
        name = cmap[c]
        shapes[name] = outline(px)
        lsb = min(x for x, _ in px) * UNIT if px else 0
        metrics[name] = (g.advance * UNIT, lsb)

    fb = FontBuilder(unitsPerEm=EM_PX * UNIT, isTTF=True)
    fb.setupHead(unitsPerEm=EM_PX * UNIT, created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP,
                 fontRevision=float(VERSION), flags=0x000B, lowestRecPPEM=EM_PX)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(shapes)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT_PX * UNIT, descent=-DESCENT_PX * UNIT,
                             lineGap=LINE_GAP_PX * UNIT)
    fb.setupNameTable({
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"{FAMILY} Regular {VERSION}",
        "fullName": f"{FAMILY} Regular",
        "psName": FAMILY.replace(" ", "") + "-Regular",
        "version": f"Version {VERSION}",
        "description": "Pixel font drawn on an 11-pixel grid for the game Evaristeo.",
    })
    fb.setupOS2(version=4, achVendID="EVAR", usWeightClass=400, usWidthClass=5, fsType=0,
                fsSelection=0x0040 | 0x0080,  # regular, use the typo metrics
                sTypoAscender=ASCENT_PX * UNIT, sTypoDescender=-DESCENT_PX * UNIT,
                sTypoLineGap=LINE_GAP_PX * UNIT, usWinAscent=ASCENT_PX * UNIT,
                usWinDescent=DESCENT_PX * UNIT, sxHeight=X_HEIGHT_PX * UNIT,
                sCapHeight=CAP_HEIGHT_PX * UNIT, ulCodePageRange1=1)
    os2 = fb.font["OS/2"]
    os2.recalcUnicodeRanges(fb.font)
    os2.recalcAvgCharWidth(fb.font)
    fb.setupPost(underlinePosition=-UNIT, underlineThickness=UNIT)
    return fb.font


def write(font, path):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".pixel-", suffix=".ttf", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            font.save(f)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def main(argv):
    ap = argparse.ArgumentParser(description="Builds the pixel font from its glyph bitmaps.")
    ap.add_argument("--glifos", default=DEFAULT_SOURCE, help="glyph source (default: %(default)s)")
    ap.add_argument("--salida", default=DEFAULT_OUTPUT, help="TTF to write (default: %(default)s)")
    args = ap.parse_args(argv)
    try:
        with open(args.glifos, encoding="utf-8") as f:
            glyphs = parse(f.read())
    except (OSError, SourceError) as e:
        print(f"construir.py: {e}", file=sys.stderr)
        return 1
    write(build(glyphs), args.salida)
    print(f"{args.salida}: {len(glyphs)} glyphs")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
