#!/usr/bin/env python3
"""Fails on an #include that points up the layers, on Qt in the Qt-free core, or on a cycle
of folders in the layer table itself.

Every file belongs to the longest folder of LAYERS that holds it; a quoted include names a
header from the top of the tree, and its folder must be the file's own or one the table
allows. Includes without a folder (moc output) are the build's own and pass. The table may
hold no cycle: no folder reaches itself through the folders it may include.
Exit status: 0 clean, 1 a forbidden include or a cycle, 2 a file in no known folder.
"""
import re
import subprocess
import sys
from pathlib import PurePosixPath

# dataset/'s rooms: the engine and codes below, the three leaf rooms above them that never
# include each other, and the top level that composes them.
DATASET_BASE = {"output", "display", "sample", "platform"}
DATASET_LEAVES = {"dataset/census", "dataset/suspects", "dataset/review"}
DATASET = {"dataset", "dataset/engine", "dataset/codes"} | DATASET_LEAVES
CORE = {"platform", "sample", "display", "browse", "output"} | DATASET
TOOLS = {"tools/common", "tools/qinstool", "tools/draw"}

# folder: the folders it may include besides its own
LAYERS = {
    "platform": set(),
    "sample": {"platform"},
    "display": {"sample", "platform"},
    "browse": {"display", "sample", "platform"},
    "dataset/engine": DATASET_BASE,
    "dataset/codes": {"dataset/engine"} | DATASET_BASE,
    **{leaf: {"dataset/engine", "dataset/codes"} | DATASET_BASE for leaf in DATASET_LEAVES},
    "dataset": (DATASET - {"dataset"}) | DATASET_BASE,
    "output": set(),
    "display/qt": {"display", "sample", "platform"},
    "version": set(),
    "res": {"version"},
    # The window's rooms from the bottom: the platform services and the inspector over the page;
    # the frame, the document and the view, which know no feature; the features, which reach
    # the view below them; the application, which alone composes them with the window. The
    # review decides on the gallery's samples, so it may include app/dataset; the Dataset rooms
    # know nothing of the review.
    "app/platform": set(),
    "app/inspect": {"display/qt", "display", "sample", "platform"} | DATASET,
    "app/window": {"res", "version", "display/qt", "app/platform", "app/inspect"} | CORE,
    "app/dataset": {"res", "display/qt", "app/window", "app/inspect"} | CORE,
    "app/review": {"res", "display/qt", "app/window", "app/inspect", "app/dataset"} | CORE,
    "app": {"res", "version", "display/qt", "app/platform", "app/window", "app/inspect",
            "app/dataset", "app/review"} | CORE,
    "tools/common": {"output", "sample", "display", "platform"} | DATASET,
    "tools/qinstool": {"tools/common", "version"} | CORE,
    "tools/draw": {"tools/common", "version", "display/qt"} | CORE,
    "tests/support": {"sample", "platform"},
    "tests/platform": {"tests/support", "platform"},
    "tests/sample": {"tests/support", "sample", "platform"},
    "tests/display": {"tests/support", "display", "sample", "platform"},
    "tests/browse": {"tests/support"} | CORE,
    "tests/dataset": {"tests/support"} | CORE,
    "tests/output": {"tests/support", "tests/display", "display/qt"} | CORE,
    "tests/display/qt": {"tests/display", "tests/support", "display/qt"} | CORE,
    "tests/tools": {"tests/display", "tests/display/qt", "tests/support", "version",
                    "display/qt"} | CORE | TOOLS,
    "tests/app": {"tests/support", "tests/display", "app", "app/window", "app/inspect",
                  "app/dataset", "app/review", "res", "version", "display/qt"} | CORE,
    "bench": {"tests/support", "tests/display", "app", "app/window", "app/inspect", "app/dataset",
              "app/review", "version", "display/qt"}
             | CORE | TOOLS,
    "fuzz": {"tests/support"} | CORE,
    "python": {"display", "sample", "platform"} | DATASET,
}

# The core, the Qt-free tools and their tests never see Qt.
QT_FREE = CORE | {"python", "tools/common", "tools/qinstool", "tests/support", "tests/platform",
                  "tests/sample", "tests/display", "tests/browse", "tests/dataset"}

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
QT_HEADER = re.compile(r"^\s*#\s*include\s+<(Q|qt)")


def layer_of(path):
    """The longest folder of LAYERS that holds path, or None."""
    for parent in PurePosixPath(path).parents:
        if str(parent) in LAYERS:
            return str(parent)
    return None


def faults_in(name, lines):
    """The forbidden includes of the file name whose text is lines, as messages."""
    layer = layer_of(name)
    allowed = LAYERS[layer] | {layer}
    for number, line in enumerate(lines, 1):
        quoted = QUOTED.match(line)
        if quoted and "/" in quoted.group(1):
            target = layer_of(quoted.group(1))
            if target not in allowed:
                yield f"{name}:{number}: {layer} may not include {quoted.group(1)}"
        if layer in QT_FREE and QT_HEADER.match(line):
            yield f"{name}:{number}: {layer} is Qt-free: {line.strip()}"


def cycles_of(layers):
    """Every cycle of the folders of layers, each once, from its smallest folder on."""
    found = set()

    def walk(path, start):
        for folder in sorted(layers.get(path[-1], ())):
            if folder == start:
                found.add(tuple(path))
            elif folder > start and folder not in path:
                walk(path + [folder], start)

    for start in sorted(layers):
        walk([start], start)
    return found


def shown(cycle):
    """A cycle as a path that comes back to where it began: "a -> b -> a"."""
    return " -> ".join(cycle + (cycle[0],))


def cycle_faults(layers):
    """The messages for the cycles of layers."""
    for cycle in sorted(cycles_of(layers)):
        yield f"the layer table has a cycle: {shown(cycle)}"


def main():
    faults = 0
    for fault in cycle_faults(LAYERS):
        print(fault)
        faults += 1
    files = subprocess.run(["git", "ls-files", "*.h", "*.cpp"], check=True, capture_output=True,
                           text=True).stdout.split()
    for name in files:
        if layer_of(name) is None:
            print(f"{name}: its folder is not in the layer table of {sys.argv[0]}")
            return 2
        with open(name, encoding="utf-8") as source:
            for fault in faults_in(name, source):
                print(fault)
                faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
