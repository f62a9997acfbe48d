#!/usr/bin/env python3
"""Checks a run's map, BASE.svg, against its scenery and its table.

- The file parses as XML: an svg root in the SVG namespace, SVG 1.1, with no
  script, no event attribute and no reference to anything outside it.
- One symbol (an element of class "navaid <kind>") per row of BASE.csv, in
  the same order and of the row's kind, at the place the mapping gives:
  the box of every navaid and the scenery centre (read from BASE.sc1's
  header), widened to a square, padded by 5 % of its side on each side (at
  least 1 grid unit), filling a 1000-unit plot whose top left corner is at
  (70, 90), north up.
- Rendered to PNG by rsvg-convert (given with --render), each navaid's
  centre has its kind's colour where no other symbol lies over it, and
  chosen empty points have the background's colour.
- With --title and --file-name, the heading's two texts are those texts.

Usage: map_checks.py BASE [--render RSVG_CONVERT] [--title T] [--file-name N]
Prints each fault and exits 1 when there is any.
"""
import argparse
import csv
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"
PLOT_LEFT, PLOT_TOP, PLOT_SIZE = 70.0, 90.0, 1000.0
WIDTH, HEIGHT = 1280, 1130
BACKGROUND = (255, 255, 255)
KIND_COLOURS = {
    "ndb": (0x8E, 0x24, 0xAA), "vor": (0x15, 0x65, 0xC0), "ils": (0x2E, 0x7D, 0x32),
    "om": (0x00, 0x89, 0x7B), "mm": (0xF9, 0xA8, 0x25), "im": (0x6D, 0x4C, 0x41),
    "com": (0xD3, 0x2F, 0x2F),
}
TOLERANCE = 12        # per colour channel
SYMBOL_REACH = 8      # no other symbol's centre this near on either axis: none lies over it
EMPTY_DISTANCE = 80   # from any navaid (its label reaches about 70) or the centre
FORBIDDEN = {"script", "foreignObject", "image", "use", "a", "iframe", "style", "feImage"}


def header_grid(field):
    """A 4-byte header grid field: the shifted high word plus the low word in 1/65536."""
    low, high = struct.unpack("<HH", field)
    shifted = high + 16384 if high < 49152 else high - 49152
    return shifted + low / 65536


def scenery_centre(path):
    with open(path, "rb") as f:
        header = f.read(73).ljust(73, b"\0")
    return header_grid(header[30:34]), header_grid(header[26:30])  # north, east


def mapping(centre, positions):
    norths = [centre[0]] + [p[0] for p in positions]
    easts = [centre[1]] + [p[1] for p in positions]
    wide = max(max(norths) - min(norths), max(easts) - min(easts))
    side = wide + 2 * max(0.05 * wide, 1)
    east_left = (min(easts) + max(easts)) / 2 - side / 2
    north_top = (min(norths) + max(norths)) / 2 + side / 2
    scale = PLOT_SIZE / side

    def to_picture(north, east):
        return PLOT_LEFT + (east - east_left) * scale, PLOT_TOP + (north_top - north) * scale
    return to_picture


def symbol_centre(element):
    tag = element.tag[len(SVG):]
    if tag == "circle":
        return float(element.get("cx")), float(element.get("cy"))
    if tag == "rect":
        return (float(element.get("x")) + float(element.get("width")) / 2,
                float(element.get("y")) + float(element.get("height")) / 2)
    corners = [tuple(map(float, p.split(","))) for p in element.get("points").split()]
    return (sum(c[0] for c in corners) / len(corners), sum(c[1] for c in corners) / len(corners))


def outside_references(root):
    faults = []
    for element in root.iter():
        tag = element.tag.split("}")[-1]
        if tag in FORBIDDEN:
            faults.append(f"a <{tag}> element")
        for name, value in element.attrib.items():
            local = name.split("}")[-1]
            if local.endswith("href") or local.lower().startswith("on"):
                faults.append(f"an attribute {name}={value!r}")
            if "url(" in value or "javascript:" in value.lower():
                faults.append(f"a reference in {name}={value!r}")
    return faults


def read_png(path):
    """The RGB pixels of an 8-bit RGB or RGBA PNG without interlacing, row by row."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    assert depth == 8 and colour in (2, 6) and interlace == 0, "an unexpected PNG form"
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = previous[i]
                c = previous[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        previous = line

    def pixel(x, y):
        row = rows[y]
        return tuple(row[x * bpp:x * bpp + 3])
    return width, height, pixel


def near(colour, want, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, want))


def empty_points(centre_point, points, grid_xs, grid_ys):
    """Points where nothing is drawn: in the bands around the plot, and in the plot far
    from every navaid and from the centre, off the grid lines and the frame."""
    chosen = [(10, 1125), (1275, 5), (1275, 1125), (1200, 1000), (1200, 1100), (1180, 50)]
    far = [centre_point] + points
    for gx in range(int(PLOT_LEFT) + 25, int(PLOT_LEFT + PLOT_SIZE), 50):
        for gy in range(int(PLOT_TOP) + 25, int(PLOT_TOP + PLOT_SIZE), 50):
            if any(abs(gx - x) < 4 for x in grid_xs) or any(abs(gy - y) < 4 for y in grid_ys):
                continue
            if all(max(abs(gx - x), abs(gy - y)) > EMPTY_DISTANCE for x, y in far):
                chosen.append((gx, gy))
    return chosen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("base")
    parser.add_argument("--render")
    parser.add_argument("--title")
    parser.add_argument("--file-name")
    args = parser.parse_args()
    faults = []

    root = ET.parse(args.base + ".svg").getroot()
    if root.tag != SVG + "svg" or root.get("version") != "1.1":
        faults.append(f"root {root.tag} version {root.get('version')}")
    if root.get("viewBox") != f"0 0 {WIDTH} {HEIGHT}":
        faults.append(f"viewBox {root.get('viewBox')}")
    faults += outside_references(root)
    for name, want in (("title", args.title), ("file-name", args.file_name)):
        if want is None:
            continue
        found = [e.text or "" for e in root.iter() if e.get("class") == name]
        if found != [want]:
            faults.append(f"heading {name} {found!r}, not [{want!r}]")

    with open(args.base + ".csv", newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    symbols = [e for e in root.iter() if (e.get("class") or "").startswith("navaid ")]
    if len(symbols) != len(rows):
        faults.append(f"{len(symbols)} symbols for {len(rows)} navaids")
    centre = scenery_centre(args.base + ".sc1")
    positions = [(float(r["north"]), float(r["east"])) for r in rows]
    to_picture = mapping(centre, positions)
    points = [to_picture(n, e) for n, e in positions]
    for number, (symbol, row, want) in enumerate(zip(symbols, rows, points), 1):
        kind = symbol.get("class").split()[1]
        if kind != row["type"].lower():
            faults.append(f"navaid {number}: a symbol of kind {kind} for a {row['type']}")
        got = symbol_centre(symbol)
        if abs(got[0] - want[0]) > 0.01 or abs(got[1] - want[1]) > 0.01:
            faults.append(f"navaid {number}: drawn at {got}, mapped to {want}")

    checked_navaids = checked_empty = 0
    if args.render:
        with tempfile.TemporaryDirectory() as scratch:
            png = os.path.join(scratch, "map.png")
            subprocess.run([args.render, "-f", "png", "-o", png, args.base + ".svg"], check=True)
            width, height, pixel = read_png(png)
        if (width, height) != (WIDTH, HEIGHT):
            faults.append(f"rendered {width} x {height}")
        for number, ((x, y), row) in enumerate(zip(points, rows), 1):
            covered = any(max(abs(x - ox), abs(y - oy)) < SYMBOL_REACH
                          for other, (ox, oy) in enumerate(points, 1) if other != number)
            if covered:
                continue
            colour = pixel(int(x), int(y))
            want = KIND_COLOURS[row["type"].lower()]
            checked_navaids += 1
            if not near(colour, want, TOLERANCE):
                faults.append(f"navaid {number} ({row['type']}): {colour} at its centre, not {want}")
        grid = [e for e in root.iter() if e.tag == SVG + "line" and
                any(g.get("class") == "grid" and e in list(g) for g in root.iter(SVG + "g"))]
        grid_xs = [float(e.get("x1")) for e in grid if e.get("x1") == e.get("x2")]
        grid_ys = [float(e.get("y1")) for e in grid if e.get("y1") == e.get("y2")]
        for x, y in empty_points(to_picture(*centre), points, grid_xs, grid_ys):
            colour = pixel(x, y)
            checked_empty += 1
            if not near(colour, BACKGROUND, 2):
                faults.append(f"an empty point ({x}, {y}): {colour}, not the background")
    for fault in faults:
        print(fault)
    print(f"{len(symbols)} symbols; rendered: {checked_navaids} navaid centres, "
          f"{checked_empty} empty points")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
