#!/usr/bin/env python3
"""Writes assets/library.json from the content modules."""

import importlib
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from lib import Library  # noqa: E402

MODULES = ["app", "encounters", "album", "services"]


def main():
    lib = Library()
    for name in MODULES:
        if (HERE / (name + ".py")).exists():
            importlib.import_module(name).build(lib)
    out = HERE.parent.parent / "assets" / "library.json"
    out.write_text(json.dumps(lib.to_json(), ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
    print("wrote", out, len(lib.symbols), "symbols")


if __name__ == "__main__":
    main()
