#!/usr/bin/env python3
"""Checks a run's map, BASE.svg, against its scenery and its table.

- The file parses as XML: an svg root in the SVG namespace, SVG 1.1, with no
  script, no event attribute and no reference to anything outside it.
- Every row of BASE.csv is named on the map: by a symbol (an element of
  class "navaid <kind>", in the rows' order and of the row's kind) or by the
  tooltip of a badge (a group of class "badge"), each row once. A symbol
  stands at the place the mapping gives, or a leader (a line of the group
  "spread") joins that place to the symbol: the mapping is the box of every
  navaid and the scenery centre (read from BASE.sc1's header), widened to a
  square, padded by 5 % of its side on each side (at least 1 grid unit),
  filling a 1000-unit plot whose top left corner is at (70, 90), north up.
- No two symbols overlap: each has a blob of its own.
- Rendered to PNG by rsvg-convert (given with --render), each symbol's
  centre has its kind's colour, chosen empty points have the background's
  colour, each label of the navaids given with --labelled is inked, and
  each ILS's course line is inked on the side of its markers (given with
  --ils-markers ILS:MARKER,...) and not on the other. With --render-limit
  the fastest of three renderings must take at most that many seconds.
- With --title, --file-name and --failure, the heading's texts are those.

Usage: map_checks.py BASE [--render RSVG_CONVERT] [--render-limit SECONDS]
       [--title T] [--file-name N] [--failure F] [--labelled N,...]
       [--ils-markers ILS:MARKER,...]
Prints each fault and exits 1 when there is any.
"""
import argparse
import csv
import math
import os
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"
PLOT_LEFT, PLOT_TOP, PLOT_SIZE = 70.0, 90.0, 1000.0
WIDTH, HEIGHT = 1280, 1130
BACKGROUND = (255, 255, 255)
KIND_COLOURS = {
    "ndb": (0xCC, 0x79, 0xA7), "vor": (0x00, 0x72, 0xB2), "ils": (0x00, 0x9E, 0x73),
    "om": (0x56, 0xB4, 0xE9), "mm": (0xE6, 0x9F, 0x00), "im": (0xF0, 0xE4, 0x42),
    "com": (0xD5, 0x5E, 0x00),
}
TOLERANCE = 12        # per colour channel
SYMBOL_WIDTH = 15     # two symbols' centres nearer than this on both axes: they overlap
EMPTY_DISTANCE = 80   # from any navaid (its label reaches about 70) or the centre
LABEL_CHAR_WIDTH, LABEL_FONT_SIZE = 5.6, 9
INK = 160             # a label's ink: a pixel darker than this on every channel
COURSE_LENGTH = 40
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


def group_of(root, name):
    return [g for g in root.iter(SVG + "g") if g.get("class") == name]


def text_of(element):
    return "".join(element.itertext())


def label_boxes(root):
    """Each label's text and its box, estimated as the program estimates it."""
    boxes = []
    for group in group_of(root, "labels"):
        for text in group.iter(SVG + "text"):
            label = text_of(text)
            width = len(label) * LABEL_CHAR_WIDTH
            x, y = float(text.get("x")), float(text.get("y"))
            anchor = text.get("text-anchor", "start")
            left = x - width if anchor == "end" else x - width / 2 if anchor == "middle" else x
            boxes.append((label, (left, y - LABEL_FONT_SIZE, left + width, y + LABEL_FONT_SIZE / 6)))
    return boxes


def render(renderer, svg, limit):
    """The PNG's pixels, and the fastest of the renderings' times."""
    times = []
    with tempfile.TemporaryDirectory() as scratch:
        png = os.path.join(scratch, "map.png")
        for _ in range(3 if limit else 1):
            start = time.monotonic()
            subprocess.run([renderer, "-f", "png", "-o", png, svg], check=True)
            times.append(time.monotonic() - start)
        return read_png(png), min(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("base")
    parser.add_argument("--render")
    parser.add_argument("--render-limit", type=float)
    parser.add_argument("--title")
    parser.add_argument("--file-name")
    parser.add_argument("--failure")
    parser.add_argument("--labelled", default="")
    parser.add_argument("--ils-markers", default="")
    args = parser.parse_args()
    faults = []

    root = ET.parse(args.base + ".svg").getroot()
    if root.tag != SVG + "svg" or root.get("version") != "1.1":
        faults.append(f"root {root.tag} version {root.get('version')}")
    if root.get("viewBox") != f"0 0 {WIDTH} {HEIGHT}":
        faults.append(f"viewBox {root.get('viewBox')}")
    faults += outside_references(root)
    for name, want in (("title", args.title), ("file-name", args.file_name),
                       ("failure", args.failure)):
        if want is None:
            continue
        found = [e.text or "" for e in root.iter() if e.get("class") == name]
        if found != ([want] if want else []):
            faults.append(f"heading {name} {found!r}, not [{want!r}]")

    with open(args.base + ".csv", newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    symbols = [e for e in root.iter() if (e.get("class") or "").startswith("navaid ")]
    badges = group_of(root, "badge")
    # The rows each badge's tooltip names, by their numbers.
    in_badges = {}
    for badge in badges:
        lines = (badge.find(SVG + "title").text or "").split("\n")
        count = int(text_of(badge.find(SVG + "text")))
        if lines[0] != f"{count} navaids at one place:" or len(lines) != count + 1:
            faults.append(f"a badge of {count}: its tooltip begins {lines[0]!r}, {len(lines)} lines")
        for line in lines[1:]:
            number = line.split(" ", 1)[0]
            if number in in_badges:
                faults.append(f"navaid {number} in two badges")
            in_badges[number] = line
    shown_rows = [r for r in rows if r["number"] not in in_badges]
    if len(symbols) != len(shown_rows) or len(in_badges) + len(symbols) != len(rows):
        faults.append(f"{len(symbols)} symbols and {len(in_badges)} navaids in badges "
                      f"for {len(rows)} navaids")
    for row in rows:
        line = in_badges.get(row["number"])
        if line is not None and not line.startswith(f"{row['number']} {row['type']}: "):
            faults.append(f"navaid {row['number']}: named {line!r} in its badge")

    centre = scenery_centre(args.base + ".sc1")
    positions = [(float(r["north"]), float(r["east"])) for r in rows]
    to_picture = mapping(centre, positions)
    places = {r["number"]: to_picture(n, e) for r, (n, e) in zip(rows, positions)}
    leaders = [tuple(float(line.get(k)) for k in ("x1", "y1", "x2", "y2"))
               for group in group_of(root, "spread") for line in group.iter(SVG + "line")]
    shown = []
    for symbol, row in zip(symbols, shown_rows):
        kind = symbol.get("class").split()[1]
        number = row["number"]
        if kind != row["type"].lower():
            faults.append(f"navaid {number}: a symbol of kind {kind} for a {row['type']}")
        got = symbol_centre(symbol)
        want = places[number]
        at_place = abs(got[0] - want[0]) <= 0.01 and abs(got[1] - want[1]) <= 0.01
        # The points are written with two decimals, a polygon's centre from them.
        leader = any(abs(x1 - want[0]) <= 0.01 and abs(y1 - want[1]) <= 0.01 and
                     abs(x2 - got[0]) <= 0.02 and abs(y2 - got[1]) <= 0.02
                     for x1, y1, x2, y2 in leaders)
        if not at_place and not leader:
            faults.append(f"navaid {number}: drawn at {got}, mapped to {want}, with no leader")
        shown.append(got)
    for i, (x, y) in enumerate(shown):
        for j in range(i):
            ox, oy = shown[j]
            if abs(x - ox) < SYMBOL_WIDTH - 0.01 and abs(y - oy) < SYMBOL_WIDTH - 0.01 and \
                    (x - ox) ** 2 + (y - oy) ** 2 < (SYMBOL_WIDTH - 0.01) ** 2:
                faults.append(f"navaids {shown_rows[j]['number']} and {shown_rows[i]['number']}: "
                              f"their symbols at {shown[j]} and {shown[i]} overlap")

    checked_navaids = checked_empty = 0
    seconds = None
    if args.render:
        (width, height, pixel), seconds = render(args.render, args.base + ".svg",
                                                 args.render_limit)
        if args.render_limit and seconds > args.render_limit:
            faults.append(f"rendered in {seconds:.2f} s, more than {args.render_limit} s")
        if (width, height) != (WIDTH, HEIGHT):
            faults.append(f"rendered {width} x {height}")
        for (x, y), row in zip(shown, shown_rows):
            colour = pixel(int(x), int(y))
            want = KIND_COLOURS[row["type"].lower()]
            checked_navaids += 1
            if not near(colour, want, TOLERANCE):
                faults.append(f"navaid {row['number']} ({row['type']}): {colour} at its centre, "
                              f"not {want}")
        boxes = dict(label_boxes(root))
        numbers = {r["number"]: r for r in rows}
        for number in filter(None, args.labelled.split(",")):
            row = numbers[number]
            label = next((text for text in boxes if text.split()[0] == row["ident"]), None)
            if label is None:
                faults.append(f"navaid {number}: no label")
                continue
            left, top, right, bottom = boxes[label]
            inked = sum(1 for px in range(int(left), int(right) + 1)
                        for py in range(int(top), int(bottom) + 1)
                        if all(c < INK for c in pixel(px, py)))
            if inked < 5:
                faults.append(f"navaid {number}: its label {label!r} has {inked} inked pixels")
        courses = [tuple(float(line.get(k)) for k in ("x1", "y1", "x2", "y2"))
                   for group in group_of(root, "courses") for line in group.iter(SVG + "line")]
        ils_colour = KIND_COLOURS["ils"]

        def inked(x, y):
            return any(near(pixel(int(x) + dx, int(y) + dy), ils_colour, 60)
                       for dx in (-1, 0, 1) for dy in (-1, 0, 1))
        for pair in filter(None, args.ils_markers.split(",")):
            ils, marker = pair.split(":")
            (ix, iy), (mx, my) = places[ils], places[marker]
            line = next((c for c in courses if abs(c[0] - ix) < 0.02 and abs(c[1] - iy) < 0.02),
                        None)
            if line is None:
                faults.append(f"ILS {ils}: no course line from its place")
                continue
            ux, uy = (line[2] - ix) / COURSE_LENGTH, (line[3] - iy) / COURSE_LENGTH
            if ux * (mx - ix) + uy * (my - iy) <= 0:
                faults.append(f"ILS {ils}: its line points away from marker {marker}")
            # Past the ILS's symbol, along the line and the other way.
            toward = sum(inked(ix + ux * d, iy + uy * d) for d in range(12, COURSE_LENGTH - 2))
            away = sum(inked(ix - ux * d, iy - uy * d) for d in range(12, COURSE_LENGTH - 2))
            if toward < COURSE_LENGTH - 14 or away > 0:
                faults.append(f"ILS {ils}: its line's ink at {toward} points toward marker "
                              f"{marker}, at {away} away from it")
        grid = [e for e in root.iter() if e.tag == SVG + "line" and
                any(g.get("class") == "grid" and e in list(g) for g in root.iter(SVG + "g"))]
        grid_xs = [float(e.get("x1")) for e in grid if e.get("x1") == e.get("x2")]
        grid_ys = [float(e.get("y1")) for e in grid if e.get("y1") == e.get("y2")]
        for x, y in empty_points(to_picture(*centre), list(places.values()) + shown,
                                 grid_xs, grid_ys):
            colour = pixel(x, y)
            checked_empty += 1
            if not near(colour, BACKGROUND, 2):
                faults.append(f"an empty point ({x}, {y}): {colour}, not the background")
    for fault in faults[:40]:
        print(fault)
    rendered = f" in {seconds:.2f} s" if seconds is not None else ""
    print(f"{len(symbols)} symbols, {len(badges)} badges; rendered{rendered}: {checked_navaids} "
          f"navaid centres, {checked_empty} empty points")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
