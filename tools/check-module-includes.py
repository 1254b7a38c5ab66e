#!/usr/bin/env python3
"""Checks that every module includes only the modules it declares.

Reads each module's dazaz_module(...) call (its folders and its DEPS,
PRIVATE_DEPS and TEST_DEPS), maps every quoted include written from the
repository root to the module whose folder holds it, and reports an include
of another module that the including module does not declare: the modules it
names in DEPS or PRIVATE_DEPS and those they name in turn (CMake links a
module's DEPS with it, so they are part of what it declares). A module's tests
may use whatever their executable links (the module, TEST_DEPS and all they
use in turn) and the shared test support (tests/support).
Prints one line per offending include and exits 1 when there is any.

    python3 tools/check-module-includes.py [repository root]
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
SKIP_TOP = {"build", ".git", "bench", "fuzz", "tests", "sample", "docs", "cmake"}
SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".hpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
MODULE_CALL = re.compile(r"dazaz_module\(\s*([A-Za-z0-9_]+)(.*?)\)", re.S)
KEYWORDS = ("DIRS", "DEPS", "PRIVATE_DEPS", "TEST_DEPS")


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def read_modules():
    """name -> {folders, deps, test_deps}"""
    modules = {}
    for folder, dirs, files in os.walk(ROOT):
        rel = os.path.relpath(folder, ROOT)
        top = rel.split(os.sep)[0]
        if top in SKIP_TOP or rel.startswith("build"):
            dirs[:] = []
            continue
        if "CMakeLists.txt" not in files:
            continue
        text = strip_comments(open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8").read())
        for match in MODULE_CALL.finditer(text):
            name, body = match.group(1), match.group(2).split()
            lists = {key: [] for key in KEYWORDS}
            current = None
            for word in body:
                if word in KEYWORDS:
                    current = word
                elif current is not None:
                    lists[current].append(word)
            dirs_of = lists["DIRS"] or ["."]
            folders = [os.path.normpath(os.path.join(rel, d)) for d in dirs_of]
            modules[name] = {
                "folders": folders,
                "deps": set(lists["DEPS"]) | set(lists["PRIVATE_DEPS"]),
                "test_deps": set(lists["TEST_DEPS"]),
            }
    return modules


def linked_closure(modules, names):
    """The modules that linking the given ones brings in."""
    seen = set()
    pending = list(names)
    while pending:
        name = pending.pop()
        if name in seen or name not in modules:
            continue
        seen.add(name)
        pending.extend(modules[name]["deps"])
    return seen


def owner_table(modules):
    """(folder, module) pairs, deepest folder first."""
    pairs = []
    for name, module in modules.items():
        for folder in module["folders"]:
            if folder.endswith(os.sep + "tests") or folder == "tests":
                folder = os.path.dirname(folder)
            pairs.append((folder, name))
    pairs.sort(key=lambda pair: -len(pair[0]))
    return pairs


def owner_of(path, pairs):
    for folder, name in pairs:
        if folder == "." or path == folder or path.startswith(folder + os.sep):
            return name
    return None


def main():
    modules = read_modules()
    pairs = owner_table(modules)
    problems = []
    for name, module in sorted(modules.items()):
        for folder in module["folders"]:
            for walk_folder, dirs, files in os.walk(os.path.join(ROOT, folder)):
                rel_folder = os.path.relpath(walk_folder, ROOT)
                for file_name in files:
                    if not file_name.endswith(SOURCE_SUFFIXES):
                        continue
                    rel = os.path.join(rel_folder, file_name)
                    # A nested folder that is a module of its own is checked as that module.
                    if owner_of(rel, pairs) != name:
                        continue
                    in_tests = (os.sep + "tests" + os.sep) in (os.sep + rel)
                    allowed = linked_closure(modules, {name})
                    if in_tests:
                        allowed = linked_closure(modules, {name} | module["test_deps"])
                    text = open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace").read()
                    for included in INCLUDE.findall(text):
                        target = os.path.normpath(included)
                        if target.startswith("tests" + os.sep + "support"):
                            if not in_tests:
                                problems.append(f"{rel}: includes test support {included} outside tests")
                            continue
                        if not os.path.exists(os.path.join(ROOT, target)):
                            continue  # a header next to the file, a generated file or a system header
                        included_module = owner_of(target, pairs)
                        if included_module is None or included_module in allowed:
                            continue
                        problems.append(f"{rel}: includes {included} of module {included_module}, "
                                        f"which {name} does not declare")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) of undeclared modules")
        return 1
    print(f"module includes: {len(modules)} modules, each includes only what it declares")
    return 0


if __name__ == "__main__":
    sys.exit(main())
