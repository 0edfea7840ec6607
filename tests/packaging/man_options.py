#!/usr/bin/env python3
"""Each manual page documents exactly the options its program's --help lists.

Usage: man_options.py PROGRAM_FOLDER MAN_SOURCE_FOLDER
Runs every program with --help, takes the option words of its text, and
compares them with the option words of the OPTIONS section of the program's
manual page source (NAME.1.scd). Prints each difference; exits 1 if any.
"""
import pathlib
import re
import subprocess
import sys

PROGRAMS = ["quindle", "quindle-reg", "quindle-render"]

# An option word: -x, --long-name, or a slash switch such as /v, /ve or /?,
# standing alone (not inside a path or a word), perhaps in scdoc's bold stars.
OPTION = re.compile(r"(?:(?<=[\s*,(\[|])|^)(--?[A-Za-z][A-Za-z-]*|/[a-z?]{1,2})(?=[\s*,.)\]|]|$)", re.M)


def help_options(program):
    text = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60).stdout
    return set(OPTION.findall(text)), text


def man_options(source):
    text = source.read_text()
    section = re.search(r"^# OPTIONS\n(.*?)(?=^# |\Z)", text, re.S | re.M)
    if not section:
        return set()
    return set(OPTION.findall(section.group(1)))


def main():
    programs, sources = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    failed = False
    for name in PROGRAMS:
        listed, text = help_options(programs / name)
        documented = man_options(sources / f"{name}.1.scd")
        if not listed:
            print(f"{name}: --help lists no options:\n{text}")
            failed = True
        for option in sorted(listed - documented):
            print(f"{name}: {option} is in --help but not in the manual page's OPTIONS")
            failed = True
        for option in sorted(documented - listed):
            print(f"{name}: {option} is in the manual page's OPTIONS but not in --help")
            failed = True
        if not failed:
            print(f"{name}: {' '.join(sorted(listed))}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
