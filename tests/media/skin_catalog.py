"""The skin catalogue as the program compiles it: names read from src/catalog.cpp and catalog.h."""

import re
from pathlib import Path

SRC = Path(__file__).resolve().parents[2] / "src"


def _literal(source, name):
    """The text of a C++ constant made of one or more adjacent string literals."""
    match = re.search(name + r"\s*=\s*((?:\"[^\"]*\"\s*)+);", source)
    if match is None:
        raise AssertionError(f"{name} not found in the sources")
    return "".join(re.findall(r"\"([^\"]*)\"", match.group(1)))


def skin_names():
    return _literal((SRC / "catalog.cpp").read_text(), "SKIN_NAMES").split(" ")


def embedded_skin():
    return _literal((SRC / "catalog.h").read_text(), "EMBEDDED_SKIN")
