#!/usr/bin/env python3
"""Checks that the layers of the program point down.

  LayerIncludes.py includes SOURCE_ROOT   no include in src/ names a layer above
                                          (or beside) its own; the simulated
                                          mainframe includes values and visa only
  LayerIncludes.py symbols LIBRARY_DIR    no layer library needs a symbol that
                                          only a layer above it defines (NM names
                                          the nm to use)
Lists every offence and ends with status 1 when there is one.
"""
import os
import re
import subprocess
import sys

LAYERS = ["visa", "platform", "values", "port", "report", "lodfile", "instrument", "modules",
          "history", "app", "forms", "menus", "engine"]
FRONT_ENDS = ["ui", "cli"]  # both on top; neither sees the other
# The simulator's mainframe model, device and VISA library: a tool of its own
# may use more, the mainframe shares nothing but values with the program.
SIM_PARTS = {"model", "device", "library"}
SIM_ALLOWED = {"values", "visa"}
INCLUDE = re.compile(r'\s*#\s*include\s+"([^/"]+)/')


def allowed(layer, target):
    if target not in LAYERS + FRONT_ENDS:
        return True
    if layer in FRONT_ENDS:
        return target in LAYERS or target == layer
    return target in LAYERS and LAYERS.index(target) <= LAYERS.index(layer)


def includes_in(path):
    with open(path, errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def check_includes(root):
    offences = []
    src = os.path.join(root, "src")
    for layer in LAYERS + FRONT_ENDS:
        for folder, _, files in os.walk(os.path.join(src, layer)):
            for name in sorted(files):
                path = os.path.join(folder, name)
                for number, target in includes_in(path):
                    if not allowed(layer, target):
                        offences.append(f"{path}:{number}: {layer} includes {target}")
    sim = os.path.join(root, "sim")
    for part in sorted(SIM_PARTS):
        for folder, _, files in os.walk(os.path.join(sim, part)):
            for name in sorted(files):
                path = os.path.join(folder, name)
                for number, target in includes_in(path):
                    if target in LAYERS + FRONT_ENDS and target not in SIM_ALLOWED:
                        offences.append(f"{path}:{number}: simulator {part} includes {target}")
    return offences


def symbols(library, defined):
    flags = ["--defined-only", "-g"] if defined else ["-u"]
    out = subprocess.run([os.environ.get("NM") or "nm", "-C", *flags, library], capture_output=True, text=True,
                         check=True).stdout
    found = set()
    for line in out.splitlines():
        parts = line.split(maxsplit=2)
        if defined and len(parts) == 3 and parts[1] in "TBDRVW":
            found.add(parts[2])
        elif not defined and len(parts) == 2 and parts[0] == "U":
            found.add(parts[1])
    return found


def check_symbols(libdir):
    libraries = {layer: os.path.join(libdir, f"libtavrel_{layer}.a") for layer in LAYERS}
    defined = {layer: symbols(path, True) for layer, path in libraries.items()}
    offences = []
    for i, layer in enumerate(LAYERS):
        needed = symbols(libraries[layer], False) - defined[layer]
        for above in LAYERS[i + 1:]:
            for symbol in sorted(needed & defined[above]):
                offences.append(f"{layer} needs {symbol} from {above}")
    return offences


def main(argv):
    if len(argv) != 3 or argv[1] not in ("includes", "symbols"):
        print(__doc__, file=sys.stderr)
        return 2
    offences = check_includes(argv[2]) if argv[1] == "includes" else check_symbols(argv[2])
    for offence in offences:
        print(offence)
    print(f"{len(offences)} pointing up")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
