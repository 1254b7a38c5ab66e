#!/usr/bin/env python3
"""Runs tools/check-module-includes.py's check on small trees, one a case:
each tree is a few modules (a CMakeLists.txt with a dazaz_module call and a
source file), a layer map, and the problems the check must report (a text
each must contain) or none.

    python3 CheckModuleIncludesTest.py tools/check-module-includes.py
"""
import importlib.util
import os
import sys
import tempfile


def module(name, deps="", include=None, test_include=None, folder=None):
    """The files of one module: its CMakeLists.txt and a source (and a test)
    that includes the given header written from the root."""
    folder = folder or name
    files = {f"{folder}/CMakeLists.txt": f"dazaz_module({name} {'DEPS ' + deps if deps else ''})\n",
             f"{folder}/{name}.h": "#pragma once\n",
             f"{folder}/{name}.cpp": f'#include "{include}"\n' if include else f'#include "{folder}/{name}.h"\n'}
    if test_include:
        files[f"{folder}/tests/{name}Tests.cpp"] = f'#include "{test_include}"\n'
    return files


def tree(layers, *modules):
    files = {"cmake/ModuleLayers.txt": "# test map\n" + "".join(f"{line}\n" for line in layers)}
    for files_of in modules:
        files.update(files_of)
    return files


CASES = [
    ("a module using one below it",
     tree(["low: base", "high: top"], module("base"), module("top", "base", "base/base.h")), []),
    ("a module using one of its own layer",
     tree(["one: base top"], module("base"), module("top", "base", "base/base.h")), []),
    ("a declaration of a module above",
     tree(["low: base", "high: top"], module("base", "top"), module("top")),
     ["base declares top: base (layer low) uses top (layer high), a higher layer"]),
    ("an include of a module above, reached through a module that declares it",
     tree(["low: base mid", "high: top"], module("top"), module("mid", "top"), module("base", "mid", "top/top.h")),
     ["mid declares top: mid (layer low) uses top (layer high), a higher layer",
      "base/base.cpp: includes top/top.h: base (layer low) uses top (layer high), a higher layer"]),
    ("an include of a module that is not declared",
     tree(["low: base", "high: top"], module("base"), module("top", include="base/base.h")),
     ["top/top.cpp: includes base/base.h of module base, which top does not declare"]),
    ("a test reaching a module above through what its executable links",
     tree(["low: base", "high: top"], module("top"),
          {**module("base", test_include="top/top.h"),
           "base/CMakeLists.txt": "dazaz_module(base TEST_DEPS top)\n"}), []),
    ("a circle of modules within one layer",
     tree(["one: a b c"], module("a", "b"), module("b", "c"), module("c", "a")),
     ["modules use each other in a circle: a -> b -> c -> a"]),
    ("a module the map does not name",
     tree(["one: base"], module("base"), module("stray", "base")),
     ["stray: module has no layer in cmake/ModuleLayers.txt"]),
    ("a name in the map that is no module",
     tree(["one: base gone"], module("base")), ["cmake/ModuleLayers.txt: gone is no module"]),
    ("two folders that differ only in case",
     tree(["one: lower upper"], module("lower", folder="Engine/part"), module("upper", folder="Engine/Part")),
     ["paths differ only in case: Engine/Part and Engine/part"]),
    ("an internal-call slot declared as a static local",
     tree(["one: base"], {**module("base"), "base/Calls.cpp": "int F()\n{\n    static ro2ded::InternalCall<int()> call(\"A::F()\");\n"
                                                              "    return call();\n}\n"}),
     ["base/Calls.cpp:3: an internal-call slot as a static local"]),
    ("internal-call slots at namespace scope, and a static local in a test",
     tree(["one: base"], {**module("base", test_include="base/base.h"),
                          "base/Calls.cpp": "ro2ded::InternalCall<int()> s_F(\"A::F()\");\n"
                                            "static ro2ded::InternalCall<int()> s_G(\"A::G()\");\n",
                          "base/tests/CallTests.cpp": "void T()\n{\n    static ro2ded::InternalCall<int()> c(\"A::H()\");\n}\n"}),
     []),
    ("static local slots spelled with an alias, on one line and const",
     tree(["one: base"], {**module("base"),
                          "base/Calls.cpp": "template <typename Sig> using Call = ro2ded::InternalCall<Sig>;\n"
                                            "Call<int()> s_F(\"A::F()\");\n"
                                            "namespace n\n{\n"
                                            "int G()\n{\n    static Call<int()> call(\"A::G()\");\n    return call();\n}\n"
                                            "int H() { static ro2ded::InternalCall<int()> call(\"A::H()\"); return call(); }\n"
                                            "int K()\n{\n    static const ro2ded::InternalCall<int()> call(\"A::K()\");\n"
                                            "    return call();\n}\n"
                                            "struct S\n{\n    int M() const\n    {\n"
                                            "        static ro2ded::CheckedInternalCall<int()> call(\"A::M()\", \"\");\n"
                                            "        return call();\n    }\n};\n"
                                            "} // namespace n\n"}),
     ["base/Calls.cpp:7: an internal-call slot as a static local", "base/Calls.cpp:10: an internal-call slot",
      "base/Calls.cpp:13: an internal-call slot", "base/Calls.cpp:20: an internal-call slot"]),
    ("slots at namespace scope inside a namespace and after a type",
     tree(["one: base"], {**module("base"),
                          "base/Calls.cpp": "namespace n\n{\nstruct T\n{\n    int x = 0;\n};\n"
                                            "static ro2ded::InternalCall<int()> s_F(\"A::F()\");\n"
                                            "const char* kText = \"{ static ro2ded::InternalCall<int()> x; }\";\n"
                                            "// static ro2ded::InternalCall<int()> inComment;\n"
                                            "} // namespace n\n"}),
     []),
    ("an include written from the including file's folder, of a module not declared",
     tree(["low: base", "high: top"], module("base"), module("top", include="../base/base.h")),
     ["top/top.cpp: includes ../base/base.h of module base, which top does not declare"]),
    ("an include in angle brackets, of a module above",
     tree(["low: base", "high: top"], module("top"), {**module("base"), "base/base.cpp": "#include <top/top.h>\n"}),
     ["base/base.cpp: includes top/top.h of module top, which base does not declare"]),
    ("two files that differ only in case",
     tree(["one: base"], module("base"), {"base/Notes.md": "", "base/notes.md": ""}),
     ["paths differ only in case: base/Notes.md and base/notes.md"]),
]


def write(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def case_sensitive(folder):
    probe = os.path.join(folder, "Probe")
    open(probe, "w").close()
    sensitive = not os.path.exists(os.path.join(folder, "probe"))
    os.remove(probe)
    return sensitive


def main():
    spec = importlib.util.spec_from_file_location("check_module_includes", sys.argv[1])
    checker = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(checker)
    passed = failed = 0
    for title, files, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            if "case" in title and not case_sensitive(root):
                print(f"skipped (case-insensitive file system): {title}")
                continue
            write(root, files)
            problems, _ = checker.check(root)
        missing = [text for text in expected if not any(text in problem for problem in problems)]
        extra = [problem for problem in problems if not any(text in problem for text in expected)]
        if missing or extra:
            failed += 1
            print(f"FAILED: {title}")
            for text in missing:
                print(f"  not reported: {text}")
            for problem in extra:
                print(f"  reported, not expected: {problem}")
        else:
            passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
