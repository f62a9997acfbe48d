#!/usr/bin/env python3
"""Checks that each folder of src/ includes only the folders below it.

The layers are written once, in src/layers.txt: each folder on a line of its
own, the bottom one first, with the folders below it that it may include. A
file may include its own folder's headers and those of the folders its line
names; anything else is a layer reaching back, and this check fails with
every such include named. It fails too when the file itself is no layering:
a folder of src/ without a line, or a line naming a folder that is not on a
line above it.

Usage: check_layers.py SOURCE_DIR
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ROW = re.compile(r"^([a-z_]+):(.*)$")


def read_layers(path, faults):
    """The folders each folder may include, as src/layers.txt names them."""
    allowed = {}
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        match = ROW.match(line)
        if not match:
            faults.append(f"src/layers.txt:{number}: not a line 'folder: folders below it'")
            continue
        folder, below = match.group(1), match.group(2).split()
        for other in below:
            if other not in allowed:
                faults.append(f"src/layers.txt:{number}: {folder} names {other}, "
                              "which is not on a line above it")
        allowed[folder] = set(below)
    return allowed


def main():
    src = pathlib.Path(sys.argv[1]) / "src"
    faults = []
    allowed_by_folder = read_layers(src / "layers.txt", faults)
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for folder in folders:
        if folder not in allowed_by_folder:
            faults.append(f"src/{folder}/: a folder src/layers.txt does not name")
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cc"):
            continue
        folder = path.relative_to(src).parts[0]
        allowed = allowed_by_folder.get(folder, set()) | {folder}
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
