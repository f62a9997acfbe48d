#!/usr/bin/env python3
"""Lists every test CTest skipped, with the reason the test gave.

Reads the JUnit files that `ctest --output-junit` wrote, one a stage of
tests/run_all, and prints each skipped test with the reason it printed: for
a GoogleTest test the message behind GTEST_SKIP() (the lines between
"Skipped" and "[  SKIPPED ]"), for a script that exits with its
SKIP_RETURN_CODE the last line it wrote. A skip that says no reason is a
fault: the test cannot tell whether it did its job, so this fails.

Usage: list_skips.py STAGE=JUNIT_FILE...   (a file not there is left out:
the stage did not run)
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

GTEST_SKIP_LINE = "[  SKIPPED ]"


def gtest_reason(lines):
    """The message of GTEST_SKIP(), or None when the output holds none."""
    for start, line in enumerate(lines):
        if line.endswith(": Skipped"):
            reason = []
            for text in lines[start + 1:]:
                if text.startswith(GTEST_SKIP_LINE) or text == "Google Test trace:":
                    break
                reason.append(text.strip())
            return " ".join(part for part in reason if part) or None
    return None


def reason_of(output):
    lines = output.splitlines()
    if any(line.startswith(GTEST_SKIP_LINE) for line in lines):
        return gtest_reason(lines)
    said = [line.strip() for line in lines if line.strip()]
    return said[-1] if said else None


def skips_of(junit_file):
    """(test name, reason or None) for each skipped test of the file."""
    found = []
    for case in ElementTree.parse(junit_file).getroot().iter("testcase"):
        if case.find("skipped") is None:
            continue
        out = case.find("system-out")
        text = out.text if out is not None and out.text else ""
        found.append((case.get("name"), reason_of(text)))
    return found


def main(arguments):
    lines = []
    silent = []
    for argument in arguments:
        stage, _, junit_file = argument.partition("=")
        if not os.path.exists(junit_file):
            continue
        for name, reason in skips_of(junit_file):
            lines.append(f"  {stage}: {name}: {reason or 'NO REASON GIVEN'}")
            if reason is None:
                silent.append(name)
    if not lines:
        print("== No test was skipped")
    else:
        print(f"== Skipped: {len(lines)} test(s), each with the reason it gave")
        print("\n".join(lines))
    if silent:
        print(f"list_skips: {len(silent)} test(s) skipped without a reason: "
              f"{', '.join(silent)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
