#!/usr/bin/env python3
"""Fails when a file of an area includes a header of an area on its own floor or above it.

Usage: check_include_floors.py SOURCE_DIR

An area is the folder a file lies in, the longest one named in FLOORS; a file may include its own
area and the areas of lower floors. The programs (host/, library/) and tests/ sit above every area
and are not checked. Before the tree is read, the rule is tried on a small tree of its own, so a
check that could no longer fail does not pass.
"""

import re
import sys
import tempfile
from pathlib import Path

# Lowest first. The clients of outside services (integrations/) are used by every business area;
# the windows that drive the freight platform and the trip monitoring sit above all of them.
FLOORS = [
    ["platform"],
    ["core", "fiscal_xml", "hostdb"],
    ["integrations"],
    ["finance"],
    ["billing"],
    ["printouts"],
    ["edoc"],
    ["sales", "purchasing"],
    ["integrations/multicte", "integrations/monitoramento"],
]

FLOOR_OF = {area: floor for floor, areas in enumerate(FLOORS) for area in areas}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def area_of(path):
    """The longest area that holds `path` (a path relative to the source folder), or None."""
    parts = Path(path).parts
    for size in range(len(parts) - 1, 0, -1):
        area = "/".join(parts[:size])
        if area in FLOOR_OF:
            return area
    return None


def upward_includes(root):
    """Each include of a file of an area that reaches an area not below it, as a message."""
    root = Path(root)
    faults = []
    for area in FLOOR_OF:
        folder = root / area
        if not folder.is_dir():
            continue
        for file in sorted(folder.rglob("*")):
            relative = file.relative_to(root).as_posix()
            if file.suffix not in SOURCES or area_of(relative) != area:
                continue
            lines = file.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = area_of(match.group(1))
                if target is None or target == area or FLOOR_OF[target] < FLOOR_OF[area]:
                    continue
                faults.append(f"{relative}:{number}: {area} (floor {FLOOR_OF[area]}) includes {match.group(1)}"
                              f" of {target} (floor {FLOOR_OF[target]})")
    return faults


def rule_holds():
    """The rule on a tree of four files: one include down, one up, one across a floor, one inside."""
    files = {
        "billing/Down.cpp": '#include "finance/Titulo.h"\n#include "integrations/Cliente.h"\n',
        "billing/Up.cpp": '#include "integrations/multicte/Janela.h"\n',
        "sales/Across.cpp": '#include "purchasing/Nota.h"\n',
        "integrations/multicte/Inside.cpp": '#include "integrations/multicte/Janela.h"\n#include "billing/B.h"\n',
    }
    with tempfile.TemporaryDirectory() as folder:
        for name, text in files.items():
            path = Path(folder) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        found = [fault.split(":")[0] for fault in upward_includes(folder)]
    return found == ["billing/Up.cpp", "sales/Across.cpp"]


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    if not rule_holds():
        print("check_include_floors: the rule no longer tells an upward include from a downward one", file=sys.stderr)
        return 1
    faults = upward_includes(argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) reach an area not below their own; reach a higher area through a hook",
              file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
