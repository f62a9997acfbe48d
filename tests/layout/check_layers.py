#!/usr/bin/env python3
"""Checks that each folder of src/ includes only the folders below it.

The house has one way through it: errors at the bottom, then text and
platform, scenery on text, output on all of those, and run on top. A file
may include its own folder's headers and those of the folders its row
allows; anything else is a layer reaching back, and this check fails with
every such include named.

Usage: check_layers.py SOURCE_DIR
"""
import pathlib
import re
import sys

ALLOWED = {
    "errors": set(),
    "text": {"errors"},
    "scenery": {"text", "errors"},
    "platform": {"errors"},
    "output": {"scenery", "text", "platform", "errors"},
    "run": {"output", "scenery", "text", "platform", "errors"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main():
    src = pathlib.Path(sys.argv[1]) / "src"
    faults = []
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for folder in folders:
        if folder not in ALLOWED:
            faults.append(f"src/{folder}/: a folder the layers do not name")
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cc"):
            continue
        folder = path.relative_to(src).parts[0]
        allowed = ALLOWED.get(folder, set()) | {folder}
        for number, line in enumerate(path.read_text().splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1).split("/")[0]
            if target not in allowed:
                faults.append(f"{path.relative_to(src.parent)}:{number}: includes "
                              f'"{match.group(1)}", but src/{folder}/ may include only '
                              f"{', '.join(sorted(allowed - {folder})) or 'nothing of ours'}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
