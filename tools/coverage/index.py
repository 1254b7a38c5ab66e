#!/usr/bin/env python3
"""Who names whom, as the compiler sees it.

Runs libclang's indexer (c-index-test -index-file) over every non-test unit of
compile_commands.json, several at a time, and writes what it reports about the
repository's own sources:

  D <usr> <kind> <file> <line> <col> <name>            a definition
  R <usr> <kind> <file> <line> <col> <parent-usr> <parent-kind> <role>
                                                       a reference

The parent is the entity whose code or initialiser holds the reference (a
function, or a variable such as a registration table). Files are relative to
the repository root; each row is written once, however many units include
its header.

With --tests it runs over the test units instead and writes only the calls
test code makes by name to functions (R rows whose place is a test file): the
lines whose counts say how often tests call a function directly.

usage: index.py [--tests] <compile_commands.json> <repo-root> <out.tsv> [jobs]
"""
import json
import os
import shlex
import subprocess
import sys
from multiprocessing import Pool

INDEXER = os.environ.get("COVERAGE_INDEXER", "c-index-test-14")
# The entities whose names matter: code, and the data that holds pointers to it.
KINDS = {
    "function", "c++-instance-method", "c++-static-method", "constructor", "destructor",
    "conversion-func", "function-template", "c++-instance-method-template",
    "c++-static-method-template", "constructor-template", "conversion-func-template",
    "function-template-spec", "variable", "c++-static-var", "field",
}
FUNCTIONS = KINDS - {"variable", "c++-static-var", "field"}
TEST_PATH = ("tests/", "/tests/")
DROP_WITH_VALUE = {"-o", "-mllvm", "-MF", "-MT", "-MQ"}
DROP = {"-c", "-fprofile-instr-generate", "-fcoverage-mapping", "-MD", "-MMD", "-Winvalid-pch"}


def is_test_unit(entry):
    cmd = entry.get("command", "")
    f = entry["file"]
    return ("_tests.dir" in cmd or "/tests/" in f or "/bench/" in f or "/fuzz/" in f
            or "dazaz_test_pch" in cmd or "_bench.dir" in cmd)


def arguments(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in DROP_WITH_VALUE:
            skip = True
            continue
        if a in DROP or a == entry["file"]:
            continue
        out.append(a)
    # The test units' precompiled header is the compiler's, built with other
    # flags: the indexer reads the header itself (the -include beside it).
    for i in range(len(out) - 3):
        if out[i:i + 3] == ["-Xclang", "-include-pch", "-Xclang"]:
            del out[i:i + 4]
            break
    return out + [entry["file"]]


def fields(line):
    """The 'key: value' fields of one indexer line (values hold no ' | ')."""
    out = {}
    for part in line.split(" | "):
        k, sep, v = part.partition(": ")
        if sep:
            out.setdefault(k.strip(), v)
    return out


def index_unit(job):
    entry, root, tests = job
    prefix = root.rstrip("/") + "/"
    rows = set()
    proc = subprocess.Popen([INDEXER, "-index-file"] + arguments(entry), cwd=entry["directory"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                            errors="replace")
    for line in proc.stdout:
        if line.startswith("[indexEntityReference]"):
            ref = True
        elif line.startswith("[indexDeclaration]"):
            ref = False
        else:
            continue
        # "[indexX]: kind: K | name: N | USR: U | ... | loc: F:L:C | <parent>:: kind: ..."
        head, _, parent = line.partition(" | <parent>:: ")
        f = fields(head[head.index(": ") + 2:])
        kind = f.get("kind", "")
        if kind not in KINDS:
            continue
        loc = f.get("loc", "")
        path, _, rest = loc.partition(":")
        if not path.startswith(prefix):
            continue
        line_no, _, col = rest.partition(":")
        rel = path[len(prefix):]
        if tests and (not ref or kind not in FUNCTIONS or not (rel.startswith(TEST_PATH[0]) or TEST_PATH[1] in rel)):
            continue
        if ref:
            p = fields(parent)
            role = f.get("role", "").strip() or p.get("role", "").strip()
            if tests and "call" not in role:
                continue
            rows.add(("R", f.get("USR", ""), kind, rel, line_no, col.strip(), p.get("USR", ""),
                      p.get("kind", ""), role))
        elif f.get("isDef") == "1":
            rows.add(("D", f.get("USR", ""), kind, rel, line_no, col.strip(), f.get("name", "")))
    proc.wait()
    return rows


def main():
    args = sys.argv[1:]
    tests = args[:1] == ["--tests"]
    if tests:
        args = args[1:]
    db, root, out = args[:3]
    jobs = int(args[3]) if len(args) > 3 else os.cpu_count()
    root = os.path.realpath(root)
    # The precompiled header's own units hold no test code.
    entries = [e for e in json.load(open(db))
               if is_test_unit(e) == tests and "dazaz_test_pch.dir" not in e["file"] and "test-pch/" not in e["file"]]
    rows = set()
    with Pool(jobs) as pool:
        for r in pool.imap_unordered(index_unit, [(e, root, tests) for e in entries]):
            rows |= r
    with open(out + ".tmp", "w") as f:
        for r in sorted(rows):
            f.write("\t".join(r) + "\n")
    os.replace(out + ".tmp", out)
    print(f"index: {len(entries)} units, {len(rows)} rows -> {out}")


if __name__ == "__main__":
    main()
