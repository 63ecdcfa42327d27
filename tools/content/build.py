#!/usr/bin/env python3
"""Writes assets/library.json from the content modules.

With --check FILE (default assets/library.json) it writes nothing and exits 1
when FILE differs from what the modules make, so a test can tell that the
committed library is the one the modules build.
"""

import argparse
import difflib
import importlib
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from lib import Library  # noqa: E402

MODULES = ["app", "encounters", "album", "services"]
LIBRARY = HERE.parent.parent / "assets" / "library.json"


def library_text():
    lib = Library()
    for name in MODULES:
        if (HERE / (name + ".py")).exists():
            importlib.import_module(name).build(lib)
    return json.dumps(lib.to_json(), ensure_ascii=False, indent=1) + "\n", len(lib.symbols)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", nargs="?", const=str(LIBRARY), metavar="FILE",
                        help="compare FILE with the built library instead of writing it")
    args = parser.parse_args()
    text, symbols = library_text()
    if args.check is None:
        LIBRARY.write_text(text, encoding="utf-8")
        print("wrote", LIBRARY, symbols, "symbols")
        return 0
    path = pathlib.Path(args.check)
    try:
        committed = path.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as e:
        print("cannot read %s: %s" % (path, e), file=sys.stderr)
        return 1
    if committed == text:
        print(path, "is what tools/content builds")
        return 0
    diff = difflib.unified_diff(committed.splitlines(), text.splitlines(), str(path), "tools/content", lineterm="", n=1)
    for i, line in enumerate(diff):
        if i == 40:
            print("...", file=sys.stderr)
            break
        print(line, file=sys.stderr)
    print("%s differs from what tools/content builds; run tools/content/build.py" % path, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
