#!/usr/bin/env python3
"""Checks that a run's table, BASE.csv, holds what its listing, BASE.nav, lists.

The table is read back with Python's csv module, as a spreadsheet would read
it, and compared with the listing's record lines field by field: north and
east rounded to the listing's four decimals (a half away from zero, as the
listing rounds), the other numbers as the listing's digits without its "%"
overflow mark, the frequency and its unit, and course and slope for an ILS
only, and the ident: the type and the number as listed. It also checks the file's form: UTF-8 without a byte-order mark, the
header row, CR LF behind every line.

Usage: csv_matches_listing.py BASE    (in the run's directory)
Prints each difference and exits 1 when there is any.
"""
import csv
import decimal
import io
import sys

HEADER = ["number", "type", "north", "east", "range_nm", "frequency", "frequency_unit",
          "course_deg", "slope_deg", "ident"]
HEADING_LINES = 12  # the listing's heading block


def listing_records(path):
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    assert lines[-1] == b"", "the listing ends with its last line's line end"
    return [line.decode("latin-1").split() for line in lines[HEADING_LINES:-1]]


def four_decimals(text):
    return str(decimal.Decimal(text).quantize(decimal.Decimal("0.0001"),
                                              rounding=decimal.ROUND_HALF_UP))


def whole(listed):
    return listed.lstrip("%")


def row_faults(number, row, listed):
    if len(row) != len(HEADER):
        return [f"row {number}: {len(row)} fields"]
    expected = [whole(listed[0]), listed[1], None, None, whole(listed[4])]
    faults = []
    for name, want, got in zip(HEADER, expected, row):
        if want is not None and got != want:
            faults.append(f"row {number}: {name} {got!r}, listed {want!r}")
    for name, listed_value, got in (("north", listed[2], row[2]), ("east", listed[3], row[3])):
        if four_decimals(got) != listed_value:
            faults.append(f"row {number}: {name} {got!r} is not {listed_value} when rounded")
    if listed[5] == "n/a":
        want_frequency = ["", ""]
    else:
        want_frequency = [listed[5], "kHz" if listed[1] == "NDB" else "MHz"]
    if row[5:7] != want_frequency:
        faults.append(f"row {number}: frequency {row[5:7]}, listed {want_frequency}")
    want_ils = [whole(listed[6]), whole(listed[7])] if len(listed) == 8 else ["", ""]
    if row[7:9] != want_ils:
        faults.append(f"row {number}: course and slope {row[7:9]}, listed {want_ils}")
    if row[9] != listed[1] + whole(listed[0]):
        faults.append(f"row {number}: ident {row[9]!r}, listed {listed[1]} {listed[0]}")
    return faults


def main():
    base = sys.argv[1]
    with open(base + ".csv", "rb") as f:
        raw = f.read()
    faults = []
    if raw.startswith(b"\xef\xbb\xbf"):
        faults.append("a byte-order mark")
    text = raw.decode("utf-8")
    if not text.endswith("\r\n") or "\r" in text.replace("\r\n", "") or \
            "\n" in text.replace("\r\n", ""):
        faults.append("a line that does not end with CR LF")
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    if not rows or rows[0] != HEADER:
        faults.append(f"header {rows[:1]}")
    records = listing_records(base + ".nav")
    if len(rows) - 1 != len(records):
        faults.append(f"{len(rows) - 1} rows for {len(records)} listed records")
    for number, (row, listed) in enumerate(zip(rows[1:], records), 1):
        faults += row_faults(number, row, listed)
    for fault in faults:
        print(fault)
    print(f"{len(rows) - 1} rows compared")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
