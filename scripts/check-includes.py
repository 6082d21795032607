#!/usr/bin/env python3
"""Checks every quoted #include under src/ against the layer table of docs/ARCHITECTURE.md.

Usage: check-includes.py [project root]   (default: the folder above this script)

The table is the only list of allowed arrows. Each row names a folder under src/ ("." for src/
itself) or one file, and what it may include: folders (their own files, not their subfolders) or
single headers. A file may always include files of its own folder. A file follows its own row if
the table has one, else its folder's row. Exits 1 with one line per fault saying what to change.
"""
import os
import re
import sys

TABLE_HEADING = "### The layer table"
ROW = re.compile(r"^\|\s*`([^`]+)`[^|]*\|(.*)\|\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def read_table(doc_path):
    rows = {}
    with open(doc_path, encoding="utf-8") as doc:
        lines = doc.read().split("\n")
    try:
        start = lines.index(TABLE_HEADING)
    except ValueError:
        return None
    for line in lines[start + 1:]:
        if line.startswith("#"):
            break
        match = ROW.match(line)
        if match:
            rows[match.group(1)] = set(re.findall(r"`([^`]+)`", match.group(2)))
    return rows


def sources(src):
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                path = os.path.relpath(os.path.join(folder, name), src)
                yield path.replace(os.sep, "/")


def folder_of(path):
    folder = os.path.dirname(path)
    return folder if folder else "."


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    doc = os.path.join(root, "docs", "ARCHITECTURE.md")
    src = os.path.join(root, "src")
    table = read_table(doc)
    if not table:
        print(f"docs/ARCHITECTURE.md: no rows under the heading '{TABLE_HEADING}'; "
              "put the layer table back")
        return 1
    faults = []
    used = set()
    folders = set()
    for path in sources(src):
        folder = folder_of(path)
        folders.add(folder)
        key = path if path in table else folder
        if key not in table:
            faults.append(f"docs/ARCHITECTURE.md: the layer table has no row for src/{folder}/; "
                          f"add a row `{folder}` naming what it may include")
            table[key] = set()
            continue
        with open(os.path.join(src, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for included in INCLUDE.findall(text):
            target = included if "/" in included or folder == "." else f"{folder}/{included}"
            target_folder = folder_of(target)
            if target_folder == folder:
                continue
            arrow = target if target in table[key] else target_folder
            if arrow in table[key]:
                used.add((key, arrow))
            else:
                line = text.count("\n", 0, text.find(f'"{included}"')) + 1
                faults.append(
                    f"src/{path}:{line}: includes \"{included}\", but `{key}` may not include "
                    f"`{target_folder}` (layer table, docs/ARCHITECTURE.md): move what it needs "
                    f"down into a layer it may include, or pass it in from above")
    for key, allowed in sorted(table.items()):
        if key not in folders and not os.path.isfile(os.path.join(src, key)):
            faults.append(f"docs/ARCHITECTURE.md: the layer table's row `{key}` names no folder "
                          "or file under src/; remove the row")
            continue
        for arrow in sorted(allowed - {a for k, a in used if k == key}):
            faults.append(f"docs/ARCHITECTURE.md: the layer table lets `{key}` include "
                          f"`{arrow}`, but nothing there does; remove `{arrow}` from its row")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
