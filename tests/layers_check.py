#!/usr/bin/env python3
"""Fails when a source under src/ includes against the layers' arrows.

    util <- model <- {format, entry, output} <- session <- {app, cli}
                       format <- report <- {session, app, cli}

A layer includes only from itself and the layers to its left; Qt only in app;
and no two parts of src/ (a header with its source) include each other round
in a circle.
Usage: layers_check.py SRC_DIR  (prints each offending include; exit 1 when any)
"""
import pathlib
import re
import sys

BELOW = {
    "util": set(),
    "model": {"util"},
    "format": {"util", "model"},
    "entry": {"util", "model"},
    "output": {"util", "model"},
    "report": {"util", "model", "format"},
    "session": {"util", "model", "format", "entry", "output", "report"},
    "app": {"util", "model", "format", "entry", "output", "report", "session"},
    "cli": {"util", "model", "format", "entry", "output", "report", "session"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def offences(src: pathlib.Path):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(src)
        layer = rel.parts[0] if len(rel.parts) > 1 else None
        if layer not in BELOW:
            yield f"{rel}: not in a layer (put it in one of {', '.join(BELOW)})"
            continue
        allowed = BELOW[layer] | {layer}
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, target = m.groups()
            if quote == "<":
                if layer != "app" and re.match(r"Q[A-Za-z]", target.split("/")[0]):
                    yield f"{rel}:{number}: Qt header <{target}> below app"
                continue
            top = target.split("/")[0] if "/" in target else layer
            if top not in BELOW:
                yield f'{rel}:{number}: "{target}" is not in a layer'
            elif top not in allowed:
                yield f'{rel}:{number}: {layer} includes "{target}" from {top}, against the arrows'


def cycles(src: pathlib.Path):
    """Include circles between parts: a part is a header with its source."""
    graph = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        part = str(path.relative_to(src).with_suffix(""))
        edges = graph.setdefault(part, set())
        for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
            m = INCLUDE.match(line)
            if m and m.group(1) == '"' and "/" in m.group(2):
                target = str(pathlib.PurePosixPath(m.group(2)).with_suffix(""))
                if target != part:
                    edges.add(target)
    state = {}
    stack = []

    def visit(part):
        state[part] = "open"
        stack.append(part)
        for target in sorted(graph.get(part, ())):
            if state.get(target) == "open":
                yield " -> ".join(stack[stack.index(target):] + [target])
            elif target not in state:
                yield from visit(target)
        stack.pop()
        state[part] = "done"

    for part in sorted(graph):
        if part not in state:
            for circle in visit(part):
                yield f"include circle: {circle}"


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    src = pathlib.Path(sys.argv[1])
    if not src.is_dir():
        print(f"no such folder: {src}")
        return 2
    found = list(offences(src)) + list(cycles(src))
    for o in found:
        print(o)
    if found:
        print(f"{len(found)} include problem(s): against the layers or in a circle")
        return 1
    print("every include runs along the layers, without circles")
    return 0


if __name__ == "__main__":
    sys.exit(main())
