#!/usr/bin/env python3
"""Checks the list of what the game's scripts are promised
(tools/JsBindGen/script-reach.tsv) against the binding description
(tools/JsBindGen/BoundApi.txt): every row must be bound with its name and
kind (and, when the row gives them, its parameter types), or say why not.

    python3 tools/JsBindGen/script-reach.py [--api FILE] [--list FILE] --check

A row's member is "*" for the class itself, ".ctor" for a constructor and
get_<name> / set_<name> for the sides of a property; members are looked up
along the described base classes. Exits 1 naming each row that is neither
bound nor explained (the test suite runs it).
"""
import argparse
import importlib.util
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_API = os.path.join(HERE, "BoundApi.txt")
DEFAULT_LIST = os.path.join(HERE, "script-reach.tsv")

# The reference writer already reads the description; its reader is reused.
_spec = importlib.util.spec_from_file_location("script_reference", os.path.join(HERE, "script-reference.py"))
script_reference = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(script_reference)

KINDS = ("class", "class static", "delegate", "constructor", "field", "field static", "property", "property static",
         "method", "method static")


def parameter_type(parameter):
    """"ref float value [finite]" -> "float"; the type without its modifier,
    name, default and contract."""
    parameter = re.sub(r"\[[^\[\]]*\]\s*$", "", parameter).strip()
    parameter = parameter.split("=", 1)[0].strip()
    words = parameter.split()
    if words and words[0] in ("ref", "out", "fill", "params"):
        words = words[1:]
    return " ".join(words[:-1]) if len(words) > 1 else "".join(words)


def parameter_types(inner):
    return tuple(parameter_type(p) for p in script_reference.split_top(inner))


def row_types(text):
    """"(float, bool)" -> ("float", "bool"); None when the row leaves them open."""
    text = text.strip()
    if not text:
        return None
    if not (text.startswith("(") and text.endswith(")")):
        raise ValueError("parameters are written in parentheses: '%s'" % text)
    return tuple(script_reference.split_top(text[1:-1]))


class Described:
    """One class of the description: its members by kind."""

    def __init__(self, entry):
        self.entry = entry
        self.fields = []  # (name, static)
        self.properties = []  # (name, static, settable)
        self.ctors = []  # parameter types
        self.methods = []  # (name, static, parameter types)
        for kind, text, _ in entry.members:
            if kind == "field":
                words = re.sub(r"\[[^\[\]]*\]", "", text).split()
                self.fields.append((words[0], "static" in words[2:]))
            elif kind == "property":
                head = text.split("(")[0]
                words = re.sub(r"\[[^\[\]]*\]", "", head).split()
                self.properties.append((words[0], "static" in words[3:], words[2] == "getset"))
            elif kind == "ctor":
                inner, _ = script_reference.take_group(text, "(", ")")
                self.ctors.append(parameter_types(inner or ""))
            elif kind == "method":
                at = text.index("(")
                words = text[:at].split()
                inner, _ = script_reference.take_group(text[at:], "(", ")")
                self.methods.append((words[0].split("`")[0], "static" in words[2:], parameter_types(inner or "")))


def load(api):
    """The described classes by name, the delegate names, the class name of
    each slot, and the names described at more than one slot."""
    classes, delegates, slots, twice = {}, set(), {}, []
    for entry in script_reference.parse(api):
        if entry.kind == "class":
            if entry.name in classes:
                twice.append((entry.name, classes[entry.name].entry.slot, entry.slot))
            # The last description of a name is the one the glue keeps.
            classes[entry.name] = Described(entry)
            slots[entry.slot] = entry.name
        elif entry.kind == "delegate":
            delegates.add(entry.name)
    return classes, delegates, slots, twice


def lineage(classes, name):
    seen = []
    while name in classes and name not in seen:
        seen.append(name)
        name = classes[name].entry.base
    return [classes[n] for n in seen]


def unbound(row, classes, delegates, slots):
    """Why the row is not bound as it says, or None when it is."""
    name, member, kind, types = row
    if member == "*":
        if kind == "delegate":
            return None if name in delegates else "no delegate line"
        slot = re.fullmatch(r"class at slot (\d+)", kind)
        if slot:
            held = slots.get(int(slot.group(1)))
            return None if held == name else "slot %s holds %s" % (slot.group(1), held)
        if name not in classes:
            return "the class is not described"
        if kind == "class static" and classes[name].entry.shape != "static":
            return "the class is not static"
        return None
    if name not in classes:
        return "the class is not described"
    chain = lineage(classes, name)
    static = kind.endswith(" static")
    if kind == "constructor":
        ctors = classes[name].ctors
        if not ctors:
            return "no constructor"
        return None if types is None or types in ctors else "no constructor taking (%s)" % ", ".join(types)
    if kind.startswith("field"):
        found = [s for c in chain for n, s, in c.fields if n == member]
        if not found:
            return "no field %s" % member
        return None if static in found else "the field is %s" % ("instance" if static else "static")
    if kind.startswith("property"):
        side, _, plain = member.partition("_")
        if side not in ("get", "set") or not plain:
            return "a property row names get_<name> or set_<name>"
        for c in chain:
            for n, s, settable in c.properties:
                if n == plain and s == static and (side == "get" or settable):
                    return None
            # A field reads and writes under the same name; an accessor may be
            # bound as a method of its own.
            if any(n == plain and s == static for n, s in c.fields):
                return None
            if any(n == member and s == static and (types is None or t == types) for n, s, t in c.methods):
                return None
        return "no %s side of a %s property %s" % (side, "static" if static else "instance", plain)
    if kind.startswith("method"):
        found = [(s, t) for c in chain for n, s, t in c.methods if n == member]
        if not found:
            return "no method %s" % member
        kinds = [t for s, t in found if s == static]
        if not kinds:
            return "the method is %s" % ("instance" if static else "static")
        return None if types is None or types in kinds else "no overload taking (%s)" % ", ".join(types)
    return "unknown kind '%s'" % kind


def read_rows(path):
    rows = []
    with open(path) as source:
        header = None
        for number, raw in enumerate(source, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if header is None:
                header = cells
                if header != ["class", "member", "kind", "parameters", "reason"]:
                    raise SystemExit("%s:%d: the columns are class, member, kind, parameters, reason" %
                                     (path, number))
                continue
            if len(cells) != 5:
                raise SystemExit("%s:%d: %d columns, not 5" % (path, number, len(cells)))
            name, member, kind, parameters, reason = cells
            if kind not in KINDS and not re.fullmatch(r"class at slot \d+", kind):
                raise SystemExit("%s:%d: unknown kind '%s'" % (path, number, kind))
            try:
                types = row_types(parameters)
            except ValueError as error:
                raise SystemExit("%s:%d: %s" % (path, number, error))
            rows.append((number, (name, member, kind, types), reason.strip()))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--api", default=DEFAULT_API)
    parser.add_argument("--list", default=DEFAULT_LIST)
    parser.add_argument("--check", action="store_true", required=True)
    args = parser.parse_args()
    classes, delegates, slots, twice = load(args.api)
    failures = 0
    # A script addressing the class by its slot would meet an empty class.
    for name, first, second in twice:
        print("%s: %s is described at slots %d and %d; give it one description" % (args.api, name, first, second),
              file=sys.stderr)
        failures += 1
    for number, row, reason in read_rows(args.list):
        if reason:
            continue
        why = unbound(row, classes, delegates, slots)
        if why:
            name, member, kind, _ = row
            print("%s:%d: %s %s (%s) is not bound: %s; bind it in %s or give the row its reason" %
                  (args.list, number, name, member, kind, why, args.api), file=sys.stderr)
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
