#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

Every seed is built by hand here, byte by byte; run this again after changing
one. The layouts are those of the decoders' headers (src/scenery/*.h) and of
the input formats described at the top of each fuzz target.
"""
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent / "corpus"
FILLER = 0xEE  # stands in every byte a decoder does not read


def word(value):
    return struct.pack("<H", value)


def radio_beacon(kind=0, rng=100, bcd=(0x50, 0x03), east=(0x80, 0x1234), north=(0x40, 0x0567),
                 length=20):
    r = bytearray([FILLER] * 20)
    r[1:3] = word(length)
    r[7:9] = word(rng)
    r[9] = kind
    r[10], r[11] = bcd
    r[13] = east[0]
    r[14:16] = word(east[1])
    r[17] = north[0]
    r[18:20] = word(north[1])
    return bytes(r)


def ils(course=270, slope=27300):
    r = bytearray(radio_beacon(kind=FILLER, bcd=(0x10, 0x11), length=24)) + bytearray(4)
    r[20:22] = word(course)
    r[22:24] = word(slope)
    return bytes(r)


def marker(kind=250, north=0x0567, east=0x1234, rng=10):
    r = bytearray([FILLER] * 14)
    r[1:3] = word(14)
    r[3:5] = word(north)
    r[5:7] = word(east)
    r[7:9] = word(rng)
    r[10] = kind
    return bytes(r)


def com(length=16, bcd=(0x50, 0x22)):
    r = bytearray([FILLER] * 16)
    r[1:3] = word(length)
    r[3:5] = word(0x0567)
    r[5:7] = word(0x1234)
    r[7:9] = word(40)
    r[9:11] = b"AC"  # the frequency follows 4 and 5 bytes behind its "A"
    r[14], r[15] = bcd
    return bytes(r)


def header(section_start, section_end, title=b"SEED SCENERY"):
    h = bytearray(73)
    h[8:10] = word(section_start)
    h[10:12] = word(section_end)
    h[26:30] = struct.pack("<I", 0x00008000)  # center east 16384.5
    h[30:34] = struct.pack("<I", 0x00000000)  # center north 16384
    h[34:36] = word(1852)  # 256 nautical miles
    h[42:72] = title.ljust(30)
    return bytes(h)


def framed(section):
    """Mode 1: the section words frame the section exactly."""
    return bytes([1]) + section


def moved(section, delta, scaled=False):
    """Mode 2 (or 3 when scaled): section_end moved by delta (x256)."""
    return bytes([3 if scaled else 2, delta & 0xFF]) + section


def whole(file_bytes):
    """Mode 0: the bytes are the whole file."""
    return bytes([0]) + file_bytes


NDB = radio_beacon()
VOR = radio_beacon(kind=29, bcd=(0x90, 0x13))

SCENERY = {
    "ndb": framed(NDB),
    "vor": framed(VOR),
    "ils": framed(ils()),
    "middle_marker": framed(marker()),
    "inner_marker": framed(marker(kind=246)),
    "com": framed(com()),
    "mixed": framed(ils() + NDB + marker(kind=0) + com() + VOR),
    "short_record": framed(NDB[:12]),
    "length_overflow": framed(com(length=0x8000)),
    "early_end": moved(NDB, -12),  # a section of 8 bytes
    "beyond_file": moved(NDB, 1, scaled=True),  # zero bytes behind the record
    "large_section": moved(NDB, 109, scaled=True),  # 27,924 bytes: still read
    "section_too_large": moved(NDB, 127, scaled=True),  # 32,532 bytes: out of string space
    "whole_file": whole(header(73, 73 + 40 + 1) + NDB + VOR),
}


def single(x):
    return bytes([0]) + struct.pack("<f", x)


def double(x):
    return bytes([1]) + struct.pack("<d", x)


def text(t):
    return bytes([2, len(t)]) + t


def template(pattern, *values, screen=False):
    return bytes([len(values) | (0x10 if screen else 0)]) + b"".join(values) + pattern


TEMPLATE = {
    "rounding": template(b"###.#", single(12.25)),
    "too_wide_number": template(b"###", single(1000)),
    "text_field": template(b"\\   \\", text(b"NDB")),
    "listing_like": template(b"####  \\ \\  #####.###  ###.## end", single(7), text(b"VOR"),
                             double(16384.5), single(113.9)),
    "many_decimals": template(b"#.######################", double(1e-5)),
    "field_of_25": template(b"#" * 25, double(1)),
    "no_field": template(b"literal only", single(1)),
    "type_mismatch": template(b"\\ \\", double(2.5), screen=True),
}

REPLY = {
    "blanks": b"  abc  ",
    "quoted_comma": b'"a,b"',
    "comma": b"a,b",
    "text_behind_quote": b'"abc" x',
    "tab": b"\tKSEA \t ",
    "unterminated": b'  "open end ',
}


def words(*arguments, windows=False):
    """The system's byte, then the arguments separated by zero bytes."""
    return bytes([1 if windows else 0]) + b"\0".join(arguments)


WORDS = {
    "name_alone": words(b"ksea"),
    "options_around_name": words(b"--csv", b"ksea", b"--map"),
    "end_of_options": words(b"--", b"--odd", b"ksea"),
    "unknown_behind_version": words(b"--version", b"-x"),
    "help_among_names": words(b"a", b"-h", b"b"),
    "options_alone": words(b"--map", b"--csv"),
    "blank_inside_name": words(b"My Sceneries/ksea", b"--csv"),
    "empty_word": words(b"", b"ksea"),
    "carriage_return": words(b"KS\rEA"),
    "windows_help_word": words(b"/?", b"ksea", windows=True),
    "windows_slash_word": words(b"/h", windows=True),
    "scenery_suffix": words(b"KSEA.sc1"),
}


def outputs(title, name, section, east=0x00008000, north=0):
    """Title (30 bytes), name length and name, centre east and north, section."""
    return (title.ljust(30, b"\0")[:30] + bytes([len(name)]) + name +
            struct.pack("<II", east, north) + section)


OUTPUTS = {
    "mixed": outputs(b"SEED SCENERY", b"KSEA.sc1", ils() + NDB + marker(kind=0) + com() + VOR),
    "markup_in_title": outputs(b"<script>&amp;]]>\"'", b"a<b>&c.sc1", NDB + VOR),
    "control_bytes": outputs(bytes(range(1, 31)), b"\x01\x7f\xc2\x85\xef\xbf\xbe", NDB),
    "no_utf8_name": outputs(b"Caf\x82 \xf8", b"K\xe9A\xed\xa0\x80.sc1", marker() + NDB),
    "one_place": outputs(b"CROWDED", b"C", NDB + NDB + VOR + marker(north=0x0567, east=0x1234)),
    "far_apart": outputs(b"FAR", b"F", radio_beacon(east=(0, 0), north=(0, 0)) +
                         radio_beacon(east=(0xFF, 0xFFFF), north=(0xFF, 0xFFFF)),
                         east=0xFFFFFFFF, north=0xFFFFFFFF),
    "short_record": outputs(b"SHORT", b"S", NDB + NDB[:12]),
    "length_overflow": outputs(b"OVER", b"O", NDB + com(length=0x8000)),
    "many_records": outputs(b"MANY", b"M", marker() * 120),
}


def write(target, seeds):
    directory = ROOT / target
    directory.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (directory / name).write_bytes(data)


write("fuzz_scenery", SCENERY)
write("fuzz_template", TEMPLATE)
write("fuzz_reply", REPLY)
write("fuzz_words", WORDS)
write("fuzz_outputs", OUTPUTS)
