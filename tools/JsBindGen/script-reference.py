#!/usr/bin/env python3
"""Writes the script reference (docs/ScriptReference.md) from the binding
description (tools/JsBindGen/BoundApi.txt): every bound class with its
fields, properties, constructors and methods, their types, parameters and
the values they accept, and the declared delegates, enumerations and passed
types; grouped by namespace and, within DazazEngine, by the folder of each
class's C++ type.

    python3 tools/JsBindGen/script-reference.py [--api FILE] [--out FILE] [--check]

--check writes nothing: it exits 1, naming the file and the command that
makes it again, when the reference differs from what the description gives
(the test suite runs it, so a changed description fails until the reference
is regenerated).
"""
import argparse
import os
import re
import sys
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_API = os.path.join(ROOT, "tools", "JsBindGen", "BoundApi.txt")
DEFAULT_OUT = os.path.join(ROOT, "docs", "ScriptReference.md")
# The hand-written part: how a script component is written, with examples a
# test runs in the player.
GUIDE = os.path.join(HERE, "script-guide.md")
# What a class's members alone do not say, written under its heading.
CLASS_NOTES = {
    "DazazEngine.Camera": "`main` is the enabled camera of the active object tagged \"MainCamera\" that became"
                          " active last. The engine's `GameObject.FindGameObjectsWithTag(\"MainCamera\")` lists"
                          " those objects the other way round, earliest first, so with two main cameras `main`"
                          " is the last one it lists, not the first.",
    "DazazEngine.GameObject": "A script adds a component through `ScriptComponentApi.AddComponent(go, name)`"
                              " (\"Writing a script component\"). `Find` finds active objects only; a child"
                              " stored inactive is found through its parent's `transform.Find`.",
    "DazazEngine.Transform": "`Find(name)` finds a child by name whether it is active or not.",
    "ScriptComponentApi": "`AddComponent(go, name)` adds a managed component's type as itself (named in"
                          " full, `'DazazEngine.AudioSource'`); any other name is a script class, which"
                          " gets the forwarding component its `ScriptClassMap.json` entry names (with no"
                          " entry, or an entry naming an unknown class, the plain script component after a"
                          " warning), and answers the new script object. The queries find managed"
                          " components and script objects alike.",
}
GLOBAL = "(no namespace)"
# Values that cross as plain script objects, not as mapped boxes.
PLAIN_VALUES = {"DazazEngine.Vector2": "x, y", "DazazEngine.Vector3": "x, y, z"}
# Slots the fixed numbering keeps free: no members, no C++ type.
PLACEHOLDER = re.compile(r"^(?:.*\.)?Slot\d+$")


def split_top(text, separator=","):
    """Splits at separators outside brackets, parentheses and angles."""
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch in "([<":
            depth += 1
        elif ch in ")]>":
            depth -= 1
        if ch == separator and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += ch
    if current.strip():
        parts.append(current.strip())
    return parts


def take_group(text, opening, closing):
    """(the text inside the first balanced group starting at text[0], the
    rest), or (None, text) when text does not start with the opening."""
    text = text.lstrip()
    if not text.startswith(opening):
        return None, text
    depth = 0
    for i, ch in enumerate(text):
        if ch == opening:
            depth += 1
        elif ch == closing:
            depth -= 1
            if depth == 0:
                return text[1:i], text[i + 1:].strip()
    return text[1:], ""


def without_native(text):
    """The line without what names the C++ side ("-> ...", "hand-written ...")."""
    depth = 0
    for i, ch in enumerate(text):
        if ch in "([":
            depth += 1
        elif ch in ")]":
            depth -= 1
        elif depth == 0 and text.startswith("->", i):
            return text[:i].strip()
        elif depth == 0 and text.startswith("hand-written", i) and (i == 0 or text[i - 1] == " "):
            return text[:i].strip()
    return text.strip()


def contract_text(group):
    """A contract group ("finite", "range 0 1", ...) as the reference says it."""
    words = group.split()
    if not words:
        return ""
    if words[0] == "range" and len(words) >= 3:
        return "a finite number from %s to %s" % (words[1], words[2])
    if words[0] == "finite":
        return "finite"
    if words[0] == "notnull":
        return "not null"
    if words[0] == "enum" and len(words) >= 2:
        return "a value of " + words[1]
    return group


def parameter_text(parameter):
    """"float value [finite]" -> "float value (finite)"; a C++ default is
    shown as "optional", an array the callee fills as "filled in place"."""
    contract = ""
    match = re.search(r"\[([^\[\]]*)\]\s*$", parameter)
    if match:
        contract = contract_text(match.group(1))
        parameter = parameter[:match.start()].strip()
    optional = False
    if "=" in parameter:
        parameter = parameter.split("=", 1)[0].strip()
        optional = True
    filled = parameter.startswith("fill ")
    if filled:
        parameter = parameter[len("fill "):]
    text = parameter
    notes = [n for n in (contract, "optional" if optional else "", "filled in place" if filled else "") if n]
    if notes:
        text += " (" + ", ".join(notes) + ")"
    return text


def parameters_text(inner):
    return ", ".join(parameter_text(p) for p in split_top(inner))


class Bound:
    def __init__(self, kind, name, namespace, line):
        self.kind = kind  # class, delegate, enum, type
        self.name = name
        self.namespace = namespace
        self.line = line
        self.slot = None
        self.shape = ""
        self.arity = "0"
        self.base = ""
        self.cpp = ""
        self.header = ""
        self.members = []  # (kind, text)


def namespace_of(full):
    # A closed generic passed type ("Name<A,B>") lives where its class does.
    head = full.split("<")[0].split("/")[0]
    return head.rsplit(".", 1)[0] if "." in head else GLOBAL


def parse(path):
    entries = []
    current = None
    with open(path) as source:
        for number, raw in enumerate(source, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            words = line.split()
            if not line.startswith(" "):
                if words[0] == "class":
                    current = Bound("class", words[2], namespace_of(words[2]), number)
                    current.slot = int(words[1])
                    current.shape = words[3]
                    current.arity = words[4]
                    rest = words[5:]
                    if rest and rest[0] == ":":
                        current.base = rest[1]
                        rest = rest[2:]
                    if len(rest) >= 2:
                        current.cpp, current.header = rest[0], rest[1]
                elif words[0] in ("delegate", "enum", "type"):
                    current = Bound(words[0], words[1], namespace_of(words[1]), number)
                    if len(words) >= 4:
                        current.cpp, current.header = words[2], words[3]
                else:
                    raise SystemExit("%s:%d: cannot read '%s'" % (path, number, line))
                entries.append(current)
                continue
            if current is None:
                raise SystemExit("%s:%d: a member before any class" % (path, number))
            current.members.append((words[0], without_native(line.strip()[len(words[0]):].strip()), number))
    return entries


def field_line(text):
    contract = ""
    match = re.search(r"\[([^\[\]]*)\]\s*$", text)
    if match:
        contract = contract_text(match.group(1))
        text = text[:match.start()].strip()
    words = text.split()
    name, kind, flags = words[0], words[1], words[2:]
    out = "`%s`: %s" % (name, kind)
    notes = [f for f in flags if f in ("static", "readonly")]
    if contract:
        notes.append("accepts: " + contract)
    return out + (" (" + ", ".join(notes) + ")" if notes else "")


def property_line(text):
    contract = ""
    index, rest = None, text
    match = re.search(r"\[([^\[\]]*)\]\s*$", rest)
    if match:
        contract = contract_text(match.group(1))
        rest = rest[:match.start()].strip()
    if "(" in rest:
        head, tail = rest.split("(", 1)
        index, _ = take_group("(" + tail, "(", ")")
        rest = head.strip()
    words = rest.split()
    name, kind, access, flags = words[0], words[1], words[2], words[3:]
    notes = ["read and write" if access == "getset" else "read only"]
    notes += [f for f in flags if f == "static"]
    if contract:
        notes.append("accepts: " + contract)
    if index is not None:
        calls = "get_%s and set_%s" % (name, name) if access == "getset" else "get_%s" % name
        return "`%s[%s]`: %s (%s; scripts call %s)" % (name, parameters_text(index), kind, ", ".join(notes), calls)
    return "`%s`: %s (%s)" % (name, kind, ", ".join(notes))


def ctor_line(text, owner):
    inner, _ = take_group(text, "(", ")")
    return "`new %s(%s)`" % (owner, parameters_text(inner or ""))


def method_line(text):
    head, tail = text.split("(", 1) if "(" in text else (text, ")")
    inner, _ = take_group("(" + tail, "(", ")")
    words = head.split()
    name, result, flags = words[0], words[1], words[2:]
    generic = ""
    if "`" in name:
        name, arity = name.split("`", 1)
        generic = " (generic: %s type name%s first)" % (arity, "" if arity == "1" else "s")
    prefix = "static " if "static" in flags else ""
    return "%s`%s(%s)` -> %s%s" % (prefix, name, parameters_text(inner or ""), result, generic)


NO_TYPE = "(no C++ type: reached by reflection or kept empty)"
_runtime_headers = None


def runtime_headers():
    """Header base name -> the Runtime/ folders holding one, sorted."""
    global _runtime_headers
    if _runtime_headers is None:
        _runtime_headers = defaultdict(list)
        for folder, _, files in os.walk(os.path.join(ROOT, "Runtime")):
            relative = os.path.relpath(folder, ROOT)
            if "/tests" in relative or relative.endswith("tests"):
                continue
            for name in files:
                if name.endswith(".h"):
                    _runtime_headers[name[:-2]].append(relative)
        for folders in _runtime_headers.values():
            folders.sort()
    return _runtime_headers


def folder_of(entry):
    """The folder of the class's C++ type. Every engine class's managed C++
    type is in managed/engine, over an engine type of Runtime/: the group is
    the folder of that engine type (a Runtime header of the class's or its
    managed header's name, else the first Runtime header the managed header
    includes), and managed/engine for a type with none."""
    if not entry.header:
        return NO_TYPE
    folder = os.path.dirname(entry.header)
    if folder != "managed/engine":
        return folder
    headers = runtime_headers()
    for name in (entry.name.rsplit(".", 1)[-1], os.path.basename(entry.header)[:-2]):
        if headers.get(name):
            return headers[name][0]
    try:
        with open(os.path.join(ROOT, entry.header)) as source:
            for line in source:
                match = re.match(r'#include "(Runtime/[^"]+)"', line)
                if match:
                    return os.path.dirname(match.group(1))
    except OSError:
        pass
    return folder


def anchor(text):
    return re.sub(r"[^a-z0-9 -]", "", text.lower()).replace(" ", "-")


def write_entry(out, entry):
    if entry.kind == "class":
        title = "%s %s" % ("struct" if entry.shape == "struct" else "static class" if entry.shape == "static"
                           else "class", entry.name)
        if entry.arity != "0":
            title += " (generic, %s type parameter%s)" % (entry.arity, "" if entry.arity == "1" else "s")
        out.append("#### " + title)
        facts = ["slot %d" % entry.slot]
        if entry.base:
            facts.append("base `%s`" % entry.base)
        if entry.cpp:
            facts.append("C++ `%s` (`%s`)" % (entry.cpp, entry.header))
        if entry.name in PLAIN_VALUES:
            facts.append("crosses as a plain script object with its components (`%s`); a constructor takes the "
                         "leading components, the others are 0" % PLAIN_VALUES[entry.name])
        out.append(", ".join(facts))
        out.append("")
        if entry.name in CLASS_NOTES:
            out.append(CLASS_NOTES[entry.name])
            out.append("")
        short = entry.name.rsplit(".", 1)[-1]
        for kind, text, _ in entry.members:
            if kind == "field":
                out.append("- field " + field_line(text))
            elif kind == "property":
                out.append("- property " + property_line(text))
            elif kind == "ctor":
                out.append("- constructor " + ctor_line(text, short))
            elif kind == "method":
                out.append("- method " + method_line(text))
            elif kind == "note":
                out.append("- note: " + text)
        if not entry.members:
            out.append("- (no members bound)")
    elif entry.kind == "enum":
        out.append("#### enum " + entry.name)
        # The glue hangs a nested enumeration on its class's script name.
        out.append("C++ `%s` (`%s`); values cross as numbers, scripts read them as `%s.<value>`" %
                   (entry.cpp, entry.header, entry.name.replace("/", ".")))
        out.append("")
        values = ", ".join("`%s` = %s" % tuple(text.split()[:2]) for kind, text, _ in entry.members
                           if kind == "value")
        out.append("- values: " + (values or "none"))
    elif entry.kind == "delegate":
        out.append("#### delegate " + entry.name)
        out.append("C++ `%s` (`%s`); scripts pass a function where it is expected; `new %s(function)` gives"
                   " the function back, for code that names the type" % (entry.cpp, entry.header,
                                                                          script_expression(entry.name)))
    else:
        out.append("#### type " + entry.name)
        out.append("C++ `%s` (`%s`); scripts only pass it along (no members)" % (entry.cpp, entry.header))
    out.append("")


def script_expression(name):
    """How a script names a bound type: its dotted path, with a nested type's
    part (Outer/Inner, one property of the namespace) in brackets; one
    without a namespace is a property of the global object."""
    parts = name.split(".")
    expression = ""
    for part in parts:
        if re.match(r"^[A-Za-z_$][A-Za-z0-9_$]*$", part):
            expression += ("." if expression else "") + part
        else:
            expression += "%s['%s']" % ("" if expression else "globalThis", part)
    return expression


def render(entries, api_name, guide):
    kept = [e for e in entries if not (e.kind == "class" and PLACEHOLDER.match(e.name) and not e.members
                                       and not e.cpp)]
    placeholders = len(entries) - len(kept)
    by_namespace = defaultdict(list)
    for entry in kept:
        by_namespace[entry.namespace].append(entry)
    order = sorted(by_namespace, key=lambda n: (n != "DazazEngine", not n.startswith("DazazEngine"),
                                                n == GLOBAL, n))
    counts = defaultdict(int)
    for entry in kept:
        counts[entry.kind] += 1
    out = [
        "# Script reference",
        "",
        "Generated by `python3 tools/JsBindGen/script-reference.py` from `%s`; do not edit by hand." % api_name,
        "The test `JsBindGen.ScriptReferenceIsCurrent` fails when this file is older than the description:",
        "run the command again after changing the description.",
        "",
        "What scripts can reach: %d classes, %d enumerations, %d delegates and %d passed types"
        " (%d free slots left out). A class is reached by its full name as a path of script objects"
        " (`DazazEngine.GameObject.Find('Boat')`, `Pathfinding.Seeker`; a class without a namespace is a"
        " global: `GameLog.Log(...)`); fields and properties read and write as script properties"
        " (`source.volume = 0.5`), methods are called with their arguments in order, a static member on the"
        " class, an instance member on the object. A component is found by its class name:"
        " `go.transform.GetComponent('AudioSource')`. A value a member does not accept (see \"accepts\") is"
        " reported once as `<Class>.<member>: <value> is not <contract>` and the member keeps what it had."
        " The sample's scripts in `sample/Scripts` use these classes (`sound.js` plays an audio source,"
        " `physics.js` a script class bound to scene objects, `ui.js` and `settings.js` the interface)."
        % (counts["class"], counts["enum"], counts["delegate"], counts["type"], placeholders),
        "",
        "Within `DazazEngine` the classes are grouped by the folder of their C++ type: the managed C++ types are"
        " all in `managed/engine`, each over an engine type whose folder (`Runtime/Audio`, `Runtime/Camera`, ...)"
        " names the group; `managed/engine` holds those with no engine type of their own.",
        "",
        guide.rstrip(),
        "",
        "## Contents",
        "",
    ]
    for namespace in order:
        out.append("- [%s](#%s) (%d)" % (namespace, anchor("namespace " + namespace), len(by_namespace[namespace])))
    out.append("")
    for namespace in order:
        out.append("## Namespace " + namespace)
        out.append("")
        group = by_namespace[namespace]
        if namespace == "DazazEngine":
            folders = defaultdict(list)
            for entry in group:
                folders[folder_of(entry)].append(entry)
            for folder in sorted(folders, key=lambda f: (f.startswith("("), f == "managed/engine", f)):
                out.append("### " + (folder if folder.startswith("(") else "`%s`" % folder))
                out.append("")
                for entry in sorted(folders[folder], key=lambda e: (e.kind != "class", e.name)):
                    write_entry(out, entry)
        else:
            for entry in sorted(group, key=lambda e: (e.kind != "class", e.name)):
                write_entry(out, entry)
    return "\n".join(out).rstrip() + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--api", default=DEFAULT_API)
    parser.add_argument("--out", default=DEFAULT_OUT)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    with open(GUIDE) as guide:
        text = render(parse(args.api), "tools/JsBindGen/BoundApi.txt", guide.read())
    if args.check:
        try:
            with open(args.out) as current:
                if current.read() == text:
                    return 0
        except OSError:
            pass
        print("%s is not what %s gives; run: python3 tools/JsBindGen/script-reference.py" % (args.out, args.api),
              file=sys.stderr)
        return 1
    with open(args.out, "w") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
