#!/usr/bin/env python3
"""Runs tools/coverage/analyze.py on a small made-up tree of classes and
checks which overrides held in virtual tables it counts as reached from
non-test code: only on evidence from non-test code (a recorded call into the
override's own hierarchy, or a destructor the game runs), never on a test's
recorded calls or a method of the same name in an unrelated class. An
override a thunk holds for a second base counts through the thunk only where
a non-test call site went to the method in a class whose primary line holds
that base (not in one that holds the base beside its primary line as well),
or where an executed line naming the base's method is in a non-test function
whose calls went to a target the profile has no name for. Whatever the
evidence, an override whose runs test code's calls account for is run only
from tests: its calls recorded from tests, or, with no record of it at all,
the calls tests' lines make to it by name (the tests' own index). The rows
left without a reason and the reasons entries that match no row are listed.

    python3 CoverageTableRuleTest.py tools/coverage/analyze.py

Exits 77 (skipped) without llvm-cxxfilt-14, which the analysis needs.
"""
import csv
import json
import os
import shutil
import subprocess
import sys
import tempfile

ENGINE = "src/engine.cpp"
TESTS = "tests/engine_tests.cpp"

# name -> (file, first line, suite count, game count)
FUNCTIONS = {
    "main": (ENGINE, 1, 1, 1),
    "_Z6enginev": (ENGINE, 10, 1, 1),  # the engine's call sites
    "_ZN1A1fEv": (ENGINE, 20, 1, 0),  # A : Base, a recorded target of the engine
    "_ZN1B1fEv": (ENGINE, 30, 1, 0),  # B : Base, no record
    "_ZN1C1fEv": (ENGINE, 40, 1, 0),  # C, a root of its own, no record
    "_ZN1D1gEv": (ENGINE, 50, 1, 0),  # D : Base, recorded calls from a test only
    "_ZN1E1gEv": (ENGINE, 60, 1, 0),  # E : Base, a recorded target of the engine
    "_ZN1FD2Ev": (ENGINE, 70, 1, 1),  # F : Base, a destructor the game runs
    "_ZN1GD2Ev": (ENGINE, 80, 1, 0),  # G : Base, a destructor only the suite runs
    "_ZN1P1fEv": (ENGINE, 90, 1, 0),  # P : Q, a recorded target of the engine
    "_ZN1K1fEv": (ENGINE, 100, 1, 0),  # K : Q, no record; Q's table has no f
    # Prim first, a second base beside it: the override is held directly and
    # through a thunk for the second base.
    "_ZNK1M1mEv": (ENGINE, 110, 1, 0),  # M : Prim, Sec; recorded calls from a test only
    "_ZNK1R1mEv": (ENGINE, 120, 1, 0),  # R : Prim, Sec; a recorded target of the engine
    "_ZN1N1nEv": (ENGINE, 130, 3, 0),  # N : Prim, Sec2; 2 of its 3 calls recorded from a test
    "_ZN1J1nEv": (ENGINE, 140, 1, 0),  # J : Sec2 alone, a recorded target of the engine
    "_ZN1WD2Ev": (ENGINE, 150, 1, 1),  # W : Prim, Sec, a destructor the game runs
    "_ZN1VD2Ev": (ENGINE, 160, 1, 0),  # V : Prim, Sec, a destructor only the suite runs
    # The engine's line naming Sec3::u ran, and one of its calls went to a
    # target the profile has no name for (a thunk).
    "_ZN1U1uEv": (ENGINE, 170, 1, 0),  # U : Prim, Sec3; no record
    "_ZN1T1uEv": (ENGINE, 180, 1, 0),  # T : Prim, Sec4; no record; the line naming Sec4::u never ran
    # As U, but a test's recorded calls are all its runs (S), or 1 of its 3 (X).
    "_ZN1S1uEv": (ENGINE, 190, 2, 0),  # S : Prim, Sec3
    "_ZN1X1uEv": (ENGINE, 200, 3, 0),  # X : Prim, Sec3
    # As B (no record, the engine calls f in their hierarchy), but a test's
    # lines call them by name: twice, all of H's runs, and once of I's 3.
    "_ZN1H1fEv": (ENGINE, 210, 2, 0),  # H : Base
    "_ZN1I1fEv": (ENGINE, 220, 3, 0),  # I : Base
    "_Z8testcasev": (TESTS, 1, 1, 0),
}

TABLES = {
    "_ZTV4Base": ["_ZN4BaseD0Ev", "__cxa_pure_virtual"],
    "_ZTV1A": ["_ZN1A1fEv"],
    "_ZTV1B": ["_ZN1B1fEv"],
    "_ZTV1C": ["_ZN1C1fEv"],
    "_ZTV1D": ["_ZN1D1gEv"],
    "_ZTV1E": ["_ZN1E1gEv"],
    "_ZTV1F": ["_ZN1FD2Ev"],
    "_ZTV1G": ["_ZN1GD2Ev"],
    "_ZTV1Q": ["_ZN1Q1hEv"],
    "_ZTV1P": ["_ZN1P1fEv", "_ZN1Q1hEv"],
    "_ZTV1K": ["_ZN1K1fEv", "_ZN1Q1hEv"],
    "_ZTV4Prim": ["_ZN4PrimD0Ev"],
    "_ZTV3Sec": ["__cxa_pure_virtual"],
    "_ZTV4Sec2": ["__cxa_pure_virtual"],
    "_ZTV1M": ["_ZNK1M1mEv", "_ZThn8_NK1M1mEv"],
    "_ZTV1R": ["_ZNK1R1mEv", "_ZThn8_NK1R1mEv"],
    "_ZTV1N": ["_ZN1N1nEv", "_ZThn8_N1N1nEv"],
    "_ZTV1J": ["_ZN1J1nEv"],
    "_ZTV1W": ["_ZN1WD1Ev", "_ZN1WD0Ev", "_ZThn8_N1WD1Ev", "_ZThn8_N1WD0Ev"],
    "_ZTV1V": ["_ZN1VD1Ev", "_ZN1VD0Ev", "_ZThn8_N1VD1Ev", "_ZThn8_N1VD0Ev"],
    "_ZTV4Sec3": ["__cxa_pure_virtual"],
    "_ZTV4Sec4": ["__cxa_pure_virtual"],
    "_ZTV1U": ["_ZN1U1uEv", "_ZThn8_N1U1uEv"],
    "_ZTV1T": ["_ZN1T1uEv", "_ZThn8_N1T1uEv"],
    "_ZTV1S": ["_ZN1S1uEv", "_ZThn8_N1S1uEv"],
    "_ZTV1X": ["_ZN1X1uEv", "_ZThn8_N1X1uEv"],
    "_ZTV1H": ["_ZN1H1fEv"],
    "_ZTV1I": ["_ZN1I1fEv"],
}
# thunk -> the override it calls ("_ZThn8_N1N1nEv" -> "_ZN1N1nEv")
THUNKS = {thunk: "_Z" + thunk[len("_ZThn8_"):] for targets in TABLES.values() for thunk in targets
          if thunk.startswith("_ZThn8_")}
# class -> its bases and their offsets in it
BASES = {"A": {"4Base": 0}, "B": {"4Base": 0}, "D": {"4Base": 0}, "E": {"4Base": 0}, "F": {"4Base": 0},
         "G": {"4Base": 0}, "P": {"1Q": 0}, "K": {"1Q": 0}, "M": {"4Prim": 0, "3Sec": 8},
         "R": {"4Prim": 0, "3Sec": 8}, "N": {"4Prim": 0, "4Sec2": 8}, "J": {"4Sec2": 0},
         "W": {"4Prim": 0, "3Sec": 8}, "V": {"4Prim": 0, "3Sec": 8}, "U": {"4Prim": 0, "4Sec3": 8},
         "T": {"4Prim": 0, "4Sec4": 8}, "S": {"4Prim": 0, "4Sec3": 8}, "X": {"4Prim": 0, "4Sec3": 8},
         "H": {"4Base": 0}, "I": {"4Base": 0}}
# What the source names: the engine calls u through a Sec3 on line 11, and
# through a Sec4 in a branch of that line that never ran.
INDEX = [("R", "c:@S@Sec3@F@u#", "c++-instance-method", ENGINE, "11", "5", "c:@F@engine#", "function", "ref call"),
         ("R", "c:@S@Sec4@F@u#", "c++-instance-method", ENGINE, "11", "25", "c:@F@engine#", "function", "ref call"),
         ("D", "c:@S@H@F@f#", "c++-instance-method", ENGINE, "210", "1", "f"),
         ("D", "c:@S@I@F@f#", "c++-instance-method", ENGINE, "220", "1", "f")]
# The tests' own index: the test case calls H::f in a loop that ran twice and
# I::f once.
TEST_INDEX = [("R", "c:@S@H@F@f#", "c++-instance-method", TESTS, "2", "5", "c:@F@testcase#", "function", "ref call"),
              ("R", "c:@S@I@F@f#", "c++-instance-method", TESTS, "3", "5", "c:@F@testcase#", "function", "ref call")]
UNRUN_BRANCHES = {"_Z6enginev": [[11, 20, 11, 40, 0, 0, 0, 0]], "_Z8testcasev": [[2, 1, 2, 40, 2, 0, 0, 0]]}

INDIRECT = """Counters:
  _Z6enginev:
    Hash: 0x0000000000000001
    Counters: 1
    Indirect Call Site Count: 6
    Indirect Target Results:
\t[  0, _ZN1A1fEv,          3 ] (100.00%)
\t[  1, _ZN1E1gEv,          2 ] (100.00%)
\t[  2, _ZN1P1fEv,          1 ] (100.00%)
\t[  3, _ZNK1R1mEv,         5 ] (100.00%)
\t[  4, _ZN1J1nEv,          6 ] (100.00%)
\t[  5, ,                  7 ] (100.00%)
  _Z8testcasev:
    Hash: 0x0000000000000002
    Counters: 1
    Indirect Call Site Count: 5
    Indirect Target Results:
\t[  0, _ZN1D1gEv,          4 ] (100.00%)
\t[  1, _ZNK1M1mEv,         2 ] (100.00%)
\t[  2, _ZN1N1nEv,          2 ] (100.00%)
\t[  3, _ZN1S1uEv,          2 ] (100.00%)
\t[  4, _ZN1X1uEv,          1 ] (100.00%)
"""

# Listed as run only from tests, and of those the ones the older rule (any
# non-test call into a method of the same name and parameters) counted.
# M::m: the engine's only call into m went to R, whose second base Sec is not
# on its primary line (that call came through Prim's side). N::n counts: the
# engine called n through Sec2 on J. V's destructor runs only in the suite.
# U::u counts through Sec3's thunk; T::u does not.
# S::u and H::f: test code's calls are all their runs.
LISTED = {"C::f", "D::g", "G::~G", "K::f", "M::m", "V::~V", "T::u", "S::u", "H::f"}
# C::f, D::g, K::f, H::f, and M::m, V::~V, T::u, S::u, which a thunk holds: the
# older rule counted whatever a thunk holds and never a destructor without a
# call.
MOVED = 8
# One entry gives C::f its reason, one matches no row.
REASONS = [("tests", "src/engine.cpp", "C::f", "no caller"), ("never", "src/gone.cpp", "Gone::*", "removed")]


def export(root, run):
    functions = []
    for name, (path, line, suite, game) in FUNCTIONS.items():
        count = suite if run == "suite" else game
        functions.append({"name": name, "count": count, "filenames": [os.path.join(root, path)],
                          "regions": [[line, 1, line + 2, 1, count, 0, 0, 0]] + UNRUN_BRANCHES.get(name, [])})
    files = [{"filename": os.path.join(root, ENGINE), "summary": {"lines": {"count": 33, "covered": 30}}}]
    return {"data": [{"files": files, "functions": functions}]}


def write_fixture(folder, root):
    for run in ("suite", "game"):
        with open(os.path.join(folder, f"{run}.json"), "w") as f:
            json.dump(export(root, run), f)
    with open(os.path.join(folder, "suite-ic.txt"), "w") as f:
        f.write(INDIRECT)
    with open(os.path.join(folder, "index.tsv"), "w") as f:
        f.writelines("\t".join(r) + "\n" for r in INDEX)
    with open(os.path.join(folder, "test-index.tsv"), "w") as f:
        f.writelines("\t".join(r) + "\n" for r in TEST_INDEX)
    rows = [("main", "_Z6enginev", "F")] + [("main", table, "O") for table in TABLES]
    rows += [(table, target, "F") for table, targets in TABLES.items() for target in targets]
    rows += [(thunk, target, "F") for thunk, target in THUNKS.items()]
    rows += [(f"_ZTI1{cls}", f"_ZTI{base}", "O", str(offset)) for cls, bases in BASES.items()
             for base, offset in bases.items()]
    with open(os.path.join(folder, "objects.tsv"), "w") as f:
        f.writelines("\t".join(r) + "\n" for r in rows)


def main():
    analyze = os.path.abspath(sys.argv[1])
    if shutil.which("llvm-cxxfilt-14") is None:
        print("llvm-cxxfilt-14 is not installed: skipped")
        return 77
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "root")
        data = os.path.join(tmp, "coverage")
        out = os.path.join(tmp, "lists")
        reasons = os.path.join(tmp, "reasons")
        os.makedirs(root)
        os.makedirs(data)
        os.makedirs(reasons)
        write_fixture(data, root)
        with open(os.path.join(reasons, "src.tsv"), "w") as f:
            f.writelines("\t".join(r) + "\n" for r in REASONS)
        run = subprocess.run([sys.executable, analyze, "--dir", data, "--root", root, "--out-dir", out,
                              "--reasons", reasons], capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            return 1
        failures = []
        with open(os.path.join(out, "run-only-from-tests.tsv")) as f:
            listed = {row["function"] for row in csv.DictReader(f, delimiter="\t")}
        if listed != LISTED:
            failures.append(f"run only from tests: {sorted(listed)}, want {sorted(LISTED)}")
        with open(os.path.join(out, "reasons-missing.tsv")) as f:
            missing = {(row["list"], row["function"]) for row in csv.DictReader(f, delimiter="\t")}
        if missing != {("tests", name) for name in LISTED - {"C::f"}}:
            failures.append(f"rows without a reason: {sorted(missing)}, want all listed but C::f")
        with open(os.path.join(out, "reasons-unused.tsv")) as f:
            unused = [row[1:] for row in csv.reader(f, delimiter="\t")][1:]
        if unused != [list(REASONS[1][:3])]:
            failures.append(f"reasons entries matching no row: {unused}, want {REASONS[1][:3]}")
        with open(os.path.join(out, "folders.tsv")) as f:
            rows = {row["folder"]: row for row in csv.DictReader(f, delimiter="\t")}
        if rows.get("src/", {}).get("moved_by_table_rule") != str(MOVED):
            failures.append(f"folders.tsv: {rows.get('src/')}, want {MOVED} moved")
        report = open(os.path.join(out, "report.txt")).read()
        for want in (f"Virtual tables: {MOVED} functions the name match alone would count as reached are run "
                     "only from tests: 3 overrides whose recorded indirect calls all came from tests, 1 overrides "
                     "without a record whose runs the tests' calls by name account for, 4 overrides",
                     "Of all run only from tests, 4 would count as reached if whatever a thunk holds counted"):
            if want not in report:
                failures.append(f"report.txt has no {want!r}:\n{report}")
        for failure in failures:
            print("FAIL:", failure)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
