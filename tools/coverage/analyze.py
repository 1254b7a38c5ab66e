#!/usr/bin/env python3
"""Reads what tools/coverage.sh gathered and writes the coverage lists.

Inputs (in --dir): suite.json and game.json (llvm-cov export of every binary
against the suite's and the game's merged profiles), suite-ic.txt (the
suite's indirect-call targets, llvm-profdata show --ic-targets), index.tsv
(who names whom in the source, tools/coverage/index.py) and objects.tsv (what
the object code refers to, tools/coverage/objects.py).

A function is one body in the source: its template instantiations (and the
copies of an inline function in every binary) are one function, run when any
of them ran. Only non-test code counts: no tests/, */tests/, bench/, fuzz/,
nor generated code.

A function the suite runs is reached from non-test code when any of these ran
in the suite:
  - a non-test line that names it (a call, or its address taken), in code;
  - a table that names it (a variable's initialiser) that such a line reaches
    in turn (followed through tables of tables);
  - an indirect call in non-test code that went to it (value profiling);
  - for a lambda, the line of the function that creates it;
  - the object code of a non-test function that ran and that non-test code
    reached (by any of these, in turn), or of a static initialiser, names it
    (a call a template's instantiation makes, a call the compiler adds, a
    table or virtual table it holds), where the source of that function
    names it on no line; an override held in a virtual table only on
    evidence from non-test code (below);
  - it is a program's main.
Otherwise it is run only from tests.

An override the walk finds in a virtual table counts as reached through it
when it is a destructor the game runs; else not when the value profile
recorded indirect calls into it from test code only; else, with no record of
it at all, only when a non-test call site went to a method of its name and
parameters in a class of its own hierarchy (the two classes share a base
class whose table holds that method or a pure slot).

A thunk the table holds for an override of a second base's method stands
for a call through that base, which the profile records with no target name:
the override counts as reached through the thunk when it is a destructor the
game runs, when a non-test indirect call went to it, when a non-test call
site went to a method of its name and parameters in a class that has one of
those second bases on its primary line (a class whose table holds the method
at that base's own slot, so that a call through the base to it is recorded by
name), or when an executed line of a non-test function whose indirect calls
went to a target without a name names the method of one of those bases.
Calls recorded from tests say nothing of calls through the thunk, and a class
that holds the method only through a thunk of its own is no evidence: a call
recorded by name there came through the class's primary line.
"""
import argparse
import bisect
import csv
import glob
import json
import os
import re
import subprocess
import sys
from collections import defaultdict

FUNCTION_KINDS = {
    "function", "c++-instance-method", "c++-static-method", "constructor", "destructor",
    "conversion-func", "function-template", "c++-instance-method-template",
    "c++-static-method-template", "constructor-template", "conversion-func-template",
    "function-template-spec",
}
TABLE_KINDS = {"variable", "c++-static-var", "field"}
TEST_PATH = re.compile(r"(^|/)(tests|bench|fuzz)/")
CODE = 0  # llvm-cov's kind of a code region
STATIC_INIT = re.compile(r"_GLOBAL__sub_I_|__cxx_global_var_init")
# A virtual table; a thunk it holds for an override of a second base's method
# (the profile never names a thunk as an indirect call's target); a class's
# type information, which names its base classes' with their offsets
# (tools/coverage/objects.py).
VIRTUAL_TABLE = re.compile(r"_ZTV")
THUNK = re.compile(r"_ZT[hvc]")
TYPE_INFO = re.compile(r"_ZTI")
PURE_VIRTUAL = "__cxa_pure_virtual"


def is_test(rel):
    return bool(TEST_PATH.search(rel))


def is_generated(rel):
    return "/generated/" in rel or rel.startswith("build")


def folder_of(rel):
    parts = rel.split("/")
    if parts[0] == "Runtime" and len(parts) > 2:
        return "Runtime/" + parts[1]
    return parts[0] + "/"


class Function:
    __slots__ = ("key", "file", "start", "end", "regions", "suite", "game", "names", "usrs", "display", "reason",
                 "parameters")

    def __init__(self, key, file, regions):
        self.key = key
        self.file = file
        self.start = (regions[0][0], regions[0][1])
        self.end = (regions[0][2], regions[0][3])
        # Code regions of the function's own file, (start, end) -> counts
        # {run: count} summed over the instantiations: an instantiation's
        # regions differ from another's where `if constexpr` drops a branch.
        self.regions = {}
        self.suite = 0
        self.game = 0
        self.names = {}
        self.usrs = set()
        self.display = ""
        self.parameters = ""  # "(int) const"
        self.reason = ""

    @property
    def lines(self):
        return self.end[0] - self.start[0] + 1

    def where(self):
        return f"{self.file}:{self.start[0]}"

    def count_at(self, pos, run):
        """The count of the innermost code region holding pos (None: none)."""
        # The innermost region starts last; of regions that start together
        # (one instantiation's shorter copy of another's), the most run.
        best = None
        for (s, e), counts in self.regions.items():
            if s <= pos <= e:
                here = (s, counts.get(run, 0))
                if best is None or here > best:
                    best = here
        return None if best is None else best[1]


class Coverage:
    """Every function of the repository's non-test sources, by source position."""

    def __init__(self, root):
        self.root = os.path.realpath(root).rstrip("/") + "/"
        self.functions = {}  # key -> Function
        self.by_name = {}  # profile name -> key (non-test code only)
        self.test_names = set()  # profile names of test code
        # Test code's functions, by source position: the counts of the lines
        # that call non-test functions directly (tests' own index).
        self.test_functions = {}
        self.by_file = defaultdict(list)  # file -> [(start, end, key)], sorted
        self.lines = {"suite": defaultdict(lambda: [0, 0]), "game": defaultdict(lambda: [0, 0])}

    def relative(self, path):
        path = os.path.normpath(path)
        if path.startswith(self.root):
            return path[len(self.root):]
        return None

    def load(self, path, run):
        data = json.load(open(path))["data"][0]
        for f in data["files"]:
            rel = self.relative(f["filename"])
            if rel is None or is_test(rel) or is_generated(rel):
                continue
            lines = f["summary"]["lines"]
            total = self.lines[run][rel]
            total[0], total[1] = lines["count"], lines["covered"]
        for rec in data["functions"]:
            regions = rec["regions"]
            if not regions:
                continue
            rel = self.relative(rec["filenames"][0])
            name = rec["name"]
            if rel is None or is_test(rel):
                self.test_names.add(name)
                if rel is None:
                    continue
            key = (rel, regions[0][0], regions[0][1])
            functions = self.functions if not is_test(rel) else self.test_functions
            fn = functions.get(key)
            if fn is None:
                fn = functions[key] = Function(key, rel, regions)
            if functions is self.functions:
                self.by_name[name] = key
            # The same instantiation appears once per binary that holds it,
            # with the same counts: count each name once.
            if run in fn.names.get(name, ()):
                continue
            fn.names.setdefault(name, set()).add(run)
            for r in regions:
                if r[5] == 0 and r[7] == CODE:
                    counts = fn.regions.setdefault(((r[0], r[1]), (r[2], r[3])), {})
                    counts[run] = counts.get(run, 0) + r[4]
            setattr(fn, run, getattr(fn, run) + rec["count"])

    def finish(self):
        # Object code calls a constructor or destructor by its complete-object
        # name (C1, D1) or deletes through D0, where the profile names the
        # base-object body (C2, D2) that the others alias.
        for name, key in list(self.by_name.items()):
            if "C2E" in name or "C2I" in name or "D2E" in name:
                for alias in (re.sub(r"C2(?=[EI])", "C1", name), re.sub(r"D2(?=E)", "D1", name),
                              re.sub(r"D2(?=E)", "D0", name)):
                    self.by_name.setdefault(alias, key)
        for fn in list(self.functions.values()) + list(self.test_functions.values()):
            self.by_file[fn.file].append((fn.start, fn.end, fn.key))
        for lst in self.by_file.values():
            lst.sort()
        self.starts = {f: [s for s, _, _ in lst] for f, lst in self.by_file.items()}
        demangle(self.functions.values())

    def enclosing(self, file, pos, skip=None):
        """The innermost function whose body holds pos."""
        lst = self.by_file.get(file)
        if not lst:
            return None
        i = bisect.bisect_right(self.starts[file], pos) - 1
        for j in range(i, max(i - 64, -1), -1):
            s, e, key = lst[j]
            if key != skip and s <= pos <= e:
                return self.functions.get(key) or self.test_functions[key]
        return None

    def counted(self):
        """The functions the table counts (generated code left out)."""
        return [fn for fn in self.functions.values() if not is_generated(fn.file)]


def method_name(display):
    """'ns::Foo<int>::bar' -> 'bar'; every destructor -> '~'."""
    depth, last = 0, 0
    for i, ch in enumerate(display):
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif ch == ":" and depth == 0 and display[i - 1:i] == ":":
            last = i + 1
    name = display[last:].split("<")[0]
    return "~" if name.startswith("~") else name


def plain_name(mangled):
    # Local functions carry their unit's name: "unit.cpp:_ZL...".
    return re.split(r"[:;]", mangled)[-1] or mangled


def strip_parameters(name):
    """'ns::f<int>(int) const' -> 'ns::f<int>' (the outermost parameter list)."""
    name = name.replace("(anonymous namespace)", "{anon}")
    end = len(name)
    if name.endswith(")") or name.endswith(" const") or name.endswith("&"):
        depth = 0
        for i in range(len(name) - 1, -1, -1):
            ch = name[i]
            if ch == ")":
                depth += 1
            elif ch == "(":
                depth -= 1
                if depth == 0:
                    end = i
                    break
    return name[:end]


def demangle(functions):
    functions = list(functions)
    mangled = [plain_name(min(fn.names)) for fn in functions]
    out = subprocess.run(["llvm-cxxfilt-14"], input="\n".join(mangled) + "\n", capture_output=True,
                         text=True, check=True).stdout.split("\n")
    for fn, name in zip(functions, out):
        name = name.strip().replace("(anonymous namespace)", "{anon}")
        fn.display = strip_parameters(name)
        fn.parameters = name[len(fn.display):]


def usr_method(usr):
    """'c:@N@ns@S@Foo@F@bar#...' -> ('N2ns3FooE', 'bar'), the class as its
    table's name gives it; None for a method of a template or of a local
    class."""
    scope, _, rest = usr.partition("@F@")
    parts = scope.split("@")[1:]
    if len(parts) < 2 or len(parts) % 2 or any(k not in ("N", "S") for k in parts[0::2]):
        return None
    names = parts[1::2]
    if names[-1] == "" or parts[-2] != "S":
        return None
    mangled = "".join(f"{len(n)}{n}" for n in names)
    return (mangled if len(names) == 1 else f"N{mangled}E"), re.split(r"[#<]", rest)[0]


def read_index(path):
    defs = []  # (usr, kind, file, line, col)
    refs = []  # (usr, file, line, col, parent usr, parent kind, role)
    with open(path) as f:
        for line in f:
            p = line.rstrip("\n").split("\t")
            if p[0] == "D":
                defs.append((p[1], p[2], p[3], int(p[4]), int(p[5])))
            elif len(p) >= 9:
                refs.append((p[1], p[3], int(p[4]), int(p[5]), p[6], p[7], p[8]))
    return defs, refs


def map_definitions(cov, defs):
    """USR -> function key: a definition's name is followed by its body, the
    first function that starts after it and before the next definition."""
    by_file = defaultdict(list)
    for usr, kind, file, line, col in defs:
        if kind in FUNCTION_KINDS:
            by_file[file].append(((line, col), usr))
    usr_key = {}
    for file, lst in by_file.items():
        if is_test(file):
            continue
        lst.sort()
        starts = cov.starts.get(file)
        if not starts:
            continue
        funcs = cov.by_file[file]
        for i, (pos, usr) in enumerate(lst):
            j = bisect.bisect_left(starts, pos)
            if j >= len(starts):
                continue
            nxt = lst[i + 1][0] if i + 1 < len(lst) else None
            if nxt is not None and starts[j] >= nxt:
                continue
            key = funcs[j][2]
            usr_key[usr] = key
            cov.functions[key].usrs.add(usr)
    return usr_key


def direct_test_calls(cov, refs, usr_key):
    """Function key -> the calls test code's lines made to it by name (the
    count of each calling line's region), from the tests' own index."""
    calls = defaultdict(int)
    seen = set()
    for usr, file, line, col, _, _, role in refs:
        key = usr_key.get(usr)
        if key is None or not is_test(file) or "call" not in role or (usr, file, line, col) in seen:
            continue
        seen.add((usr, file, line, col))
        fn = cov.enclosing(file, (line, col))
        if fn is not None and fn.key in cov.test_functions:
            calls[key] += fn.count_at((line, col), "suite") or 0
    return calls


class Reference:
    __slots__ = ("file", "line", "col", "target", "parent", "parent_kind", "in_code", "suite", "game")

    def where(self):
        return f"{self.file}:{self.line}"


def resolve_references(cov, refs, usr_key):
    """Non-test references to functions and tables, each with whether its
    line ran in the suite and in the game."""
    out = []
    seen = set()
    for usr, file, line, col, parent, parent_kind, role in refs:
        if is_test(file):
            continue
        r = Reference()
        r.file, r.line, r.col, r.target, r.parent, r.parent_kind = file, line, col, usr, parent, parent_kind
        fn = cov.enclosing(file, (line, col))
        # Inside a function's body is code (a lambda in a table's initialiser
        # too, which the index counts as the table's); outside, a table.
        r.in_code = fn is not None
        if fn is not None:
            r.suite = fn.count_at((line, col), "suite") or 0
            r.game = fn.count_at((line, col), "game") or 0
        else:
            r.suite = r.game = 0
        k = (usr, file, line, col)
        if k not in seen:
            seen.add(k)
            out.append(r)
    return out


class IndirectCalls:
    """What the value profile recorded of the suite's indirect calls."""

    def __init__(self):
        self.reached = defaultdict(set)  # target key -> the non-test functions whose calls went to it
        # target key -> the calls test code's indirect calls made to it
        self.from_tests = defaultdict(int)
        # (caller, site, count) of non-test calls to a target the profile
        # has no name for: a system library's function handed a callback's
        # caller, or code the profile holds no name for.
        self.nameless = []
        self.records = 0  # target records of non-test callers


def read_indirect_targets(path, cov):
    calls = IndirectCalls()
    caller = None
    caller_is_test = False
    with open(path) as f:
        for line in f:
            if line.startswith("  ") and not line.startswith("   ") and line.rstrip().endswith(":"):
                caller_name = line.strip()[:-1]
                caller = cov.by_name.get(caller_name)
                caller_is_test = caller is None and caller_name in cov.test_names
            elif line.startswith("\t[") and (caller is not None or caller_is_test):
                # "\t[  0, _ZN3Foo3barEv,         12 ] (100.00%)"
                parts = line.strip()[1:].split("]")[0].split(",")
                if len(parts) < 3 or int(parts[-1]) <= 0:
                    continue
                target_name = parts[1].strip()
                target = cov.by_name.get(target_name) if target_name else None
                if caller_is_test:
                    if target is not None:
                        calls.from_tests[target] += int(parts[-1])
                    continue
                calls.records += 1
                if not target_name:
                    calls.nameless.append((caller, int(parts[0]), int(parts[-1])))
                elif target is not None and target != caller:
                    calls.reached[target].add(caller)
    return calls


class Hierarchy:
    """The classes of the non-test objects, read from their virtual tables
    and type information: which tables hold a function, the base classes of
    each class, and which methods (name and parameters) each table holds."""

    def __init__(self, cov, edges, base_offsets):
        self.cov = cov
        self.classes_of = defaultdict(set)  # function key -> classes whose table holds it
        self.slots = defaultdict(set)  # class -> the slots its table holds
        self.pure = set()  # classes whose table holds a pure slot
        self.tables = set()
        self.bases = defaultdict(set)
        self.thunk_target = {}  # thunk -> the function key it adjusts `this` for
        for src, dsts in edges.items():
            kind = src.split(":")[-1][:4]
            if kind == "_ZTV":
                cls = self.class_of(src)
                self.tables.add(cls)
                for d in dsts:
                    key = cov.by_name.get(d)
                    if key is not None:
                        self.classes_of[key].add(cls)
                        self.slots[cls].add(self.slot(cov.functions[key]))
                    elif d == PURE_VIRTUAL:
                        self.pure.add(cls)
            elif kind == "_ZTI":
                cls = self.class_of(src)
                self.bases[cls].update(self.class_of(d) for d in dsts if TYPE_INFO.match(d.split(":")[-1]))
            elif THUNK.match(src.split(":")[-1]):
                targets = [cov.by_name[d] for d in dsts if d in cov.by_name]
                if len(targets) == 1:
                    self.thunk_target[src] = targets[0]
        # The primary base: the one at offset 0 that has a table (an empty
        # base may share the offset).
        self.primary = {}
        for (cls, base), offset in base_offsets.items():
            if offset == "0" and (base in self.tables or cls not in self.primary):
                self.primary[cls] = base
        self._ancestors = {}
        self._primary_line = {}

    @staticmethod
    def class_of(symbol):
        """'_ZTV3Foo' and '_ZTI3Foo' -> '3Foo' (a local one keeps its unit)."""
        unit, _, name = symbol.rpartition(":")
        return (unit + ":" if unit else "") + name[4:]

    @staticmethod
    def slot(fn):
        """A method's name and parameters; every destructor shares one."""
        name = method_name(fn.display)
        return (name, "" if name == "~" else fn.parameters)

    def ancestors(self, cls):
        out = self._ancestors.get(cls)
        if out is None:
            out, work = set(), [cls]
            while work:
                c = work.pop()
                if c not in out:
                    out.add(c)
                    work.extend(self.bases.get(c, ()))
            self._ancestors[cls] = out
        return out

    def primary_line(self, cls):
        """cls and its primary base, that one's, and so on: the classes a
        pointer to whose subobject holds cls's own table."""
        out = self._primary_line.get(cls)
        if out is None:
            out, c = [], cls
            while c is not None and c not in out:
                out.append(c)
                c = self.primary.get(c)
            out = self._primary_line[cls] = set(out)
        return out

    def holds(self, base, slot):
        return slot in self.slots.get(base, ()) or base in self.pure or base not in self.tables

    def related(self, a, b, slot):
        """Whether classes a and b share a base (themselves included) whose
        table holds the slot or a pure one, or that has no table here."""
        for base in self.ancestors(a) & self.ancestors(b):
            if self.holds(base, slot):
                return True
        return False

    def second_bases(self, cls, slot):
        """The bases of cls beside its primary line that declare the slot:
        those a call through which goes to a thunk of cls's table."""
        return {base for base in self.ancestors(cls) - self.primary_line(cls) if self.holds(base, slot)}

    def dispatched_through_thunk(self, fn, cls, indirect):
        """Whether a non-test call site could have gone to fn through the
        thunk cls's table holds: it went to a method of fn's slot in a class
        whose primary line holds one of cls's second bases that declare the
        slot (a class whose own table serves calls through that base)."""
        slot = self.slot(fn)
        second = self.second_bases(cls, slot)
        if not second:
            return False
        for target in self._targets_by_slot(indirect).get(slot, ()):
            if target == fn.key:
                continue
            for theirs in self.classes_of.get(target, ()):
                if self.primary_line(theirs) & second:
                    return True
        return False

    def dispatched_within(self, fn, indirect):
        """Whether a non-test indirect call went to fn's method in a class of
        fn's own hierarchy: the targets of non-test call sites (indirect)
        with fn's slot, held by a table of a class related to fn's."""
        slot = self.slot(fn)
        mine = self.classes_of.get(fn.key, ())
        for target in self._targets_by_slot(indirect).get(slot, ()):
            for theirs in self.classes_of.get(target, ()):
                if any(self.related(cls, theirs, slot) for cls in mine):
                    return True
        return False

    def _targets_by_slot(self, indirect):
        if getattr(self, "_by_slot_for", None) is not indirect:
            self._by_slot = defaultdict(list)
            for key in indirect:
                self._by_slot[self.slot(self.cov.functions[key])].append(key)
            self._by_slot_for = indirect
        return self._by_slot


class Analysis:
    def __init__(self, cov, refs, calls, usr_key, objects, test_calls=None):
        self.cov = cov
        # Function key -> the calls tests' lines made to it by name.
        self.test_calls = test_calls or {}
        self.edges, self.object_calls = objects[:2]
        self.refs_to = defaultdict(list)  # target usr -> references
        for r in refs:
            self.refs_to[r.target].append(r)
        self.indirect = calls.reached
        self.indirect_from_tests = calls.from_tests
        self.usr_key = usr_key
        self._naming = {}
        self.reached_tables = self.follow_tables(refs)
        self.hierarchy = Hierarchy(cov, self.edges, objects[2])
        self.named_at_nameless = self.methods_named_at_nameless(refs, calls.nameless)
        self.object_reach = self.walk_objects()
        # What the walk reached by the name match alone of an override held
        # in a table (a non-test indirect call into any method of its name
        # and parameters): the rule before the evidence rule, for the count
        # of the rows that moved; and by the evidence rule with whatever a
        # thunk holds counted, for the count of those the thunks' rule moved.
        self.object_reach_by_name = self.walk_objects(rule="name")
        self.object_reach_any_thunk = self.walk_objects(rule="any thunk")

    def follow_tables(self, refs):
        """Tables (variables) a non-test line that ran reaches, directly or
        through other tables."""
        reached = set()
        by_parent = defaultdict(list)  # table usr -> refs inside its initialiser
        for r in refs:
            if not r.in_code and r.parent_kind in TABLE_KINDS:
                by_parent[r.parent].append(r)
        work = [r.target for r in refs if r.in_code and r.suite > 0]
        while work:
            usr = work.pop()
            if usr in reached:
                continue
            reached.add(usr)
            work.extend(r.target for r in by_parent.get(usr, ()))
        return reached

    def methods_named_at_nameless(self, refs, nameless):
        """(class, method name) of the methods that an executed line of a
        non-test function names, where that function's indirect calls went
        to a target the profile has no name for: a call through a second
        base goes to a thunk, which has none."""
        callers = defaultdict(list)  # file -> (start, end) of such functions
        for key, _, _ in nameless:
            fn = self.cov.functions[key]
            callers[fn.file].append((fn.start, fn.end))
        out = set()
        for r in refs:
            if not r.in_code or not r.suite or r.file not in callers or "@F@" not in r.target:
                continue
            if any(s <= (r.line, r.col) <= e for s, e in callers[r.file]):
                method = usr_method(r.target)
                if method is not None:
                    out.add(method)
        return out

    def naming(self, fn):
        """The non-test references that name fn."""
        out = self._naming.get(fn.key)
        if out is None:
            out = []
            for usr in fn.usrs:
                out.extend(self.refs_to.get(usr, ()))
            out = self._naming[fn.key] = sorted(out, key=lambda r: (r.file, r.line, r.col))
        return out

    def reached_in_source(self, fn):
        """How non-test code reached fn in the suite by what the source and
        the profiles show (None: by none of it)."""
        for r in self.naming(fn):
            if r.in_code and r.suite > 0:
                return "line " + r.where()
            if not r.in_code and r.parent in self.reached_tables:
                return "table " + r.where()
        callers = self.indirect.get(fn.key)
        if callers:
            return "indirect call from " + self.cov.functions[min(callers)].display
        if "lambda" in fn.display or "$_" in min(fn.names):
            outer = self.cov.enclosing(fn.file, fn.start, skip=fn.key)
            if outer is not None and (outer.count_at(fn.start, "suite") or 0) > 0:
                return "created in " + outer.display
        if fn.display == "main":
            return "program entry"
        return None

    def walk_objects(self, rule="evidence"):
        """Function key -> the function (key) or static initialiser (name)
        whose object code reached it: directly, or through data (tables,
        slots, virtual tables) and code from outside the repository (the
        standard library's templates) that it names. A walk starts only from
        a function that non-test code reached (by the source, or by such a
        walk in turn) and that ran, and from the static initialisers, which
        run at every start of a binary: a constructor only a test called
        reaches nothing through its class's virtual table.

        Object code says which function calls which, not on which line: it
        counts only for a caller in whose source the index sees no line
        naming the callee (a dependent or compiler-made call); where it sees
        one, that line's count decides."""
        cov = self.cov
        # An override held in a virtual table counts as reached through it
        # only on evidence from non-test code (the module's description): the
        # game runs it (a destructor: a deleting destructor carries no profile
        # name), or, with no record of it in the value profile, a non-test
        # call site went to the method in a class of its own hierarchy.
        # Recorded calls from tests alone are no evidence. Through a thunk,
        # a non-test call site must have gone to the method through one of
        # the thunk's second bases (a recorded call to a class of that base's
        # primary line, or a line naming the base's method in a function
        # whose calls went to targets without a name). Rule "name" is the
        # older rule: any non-test indirect call into a method of that name
        # and parameters, and whatever a thunk holds; "any thunk" the
        # evidence rule with whatever a thunk holds counted.
        hierarchy = self.hierarchy
        dispatched = {hierarchy.slot(cov.functions[k]) for k in self.indirect}
        thunked = set(hierarchy.thunk_target.values()) if rule != "evidence" else set()

        decided = {}

        def through_table(fn):
            # The same override turns up in many tables and walks: decided once.
            answer = decided.get(fn.key)
            if answer is None:
                if fn.key in thunked:
                    answer = True
                elif rule == "name":
                    answer = hierarchy.slot(fn) in dispatched
                elif method_name(fn.display) == "~" and fn.game > 0:
                    answer = True
                elif fn.key in self.indirect_from_tests or self.tests_account_for(fn):
                    answer = False
                else:
                    answer = hierarchy.dispatched_within(fn, self.indirect)
                decided[fn.key] = answer
            return answer

        def through_thunk(thunk, table):
            if rule != "evidence":
                return True
            key = hierarchy.thunk_target.get(thunk)
            if key is None:
                return True  # a thunk into code outside the profiles
            cls = hierarchy.class_of(table)
            answer = decided.get((key, cls))
            if answer is None:
                fn = cov.functions[key]
                name = method_name(fn.display)
                answer = ((name == "~" and fn.game > 0) or key in self.indirect
                          or (not self.tests_account_for(fn)
                              and (hierarchy.dispatched_through_thunk(fn, cls, self.indirect)
                                   or any((base, name) in self.named_at_nameless
                                          for base in hierarchy.second_bases(cls, hierarchy.slot(fn))))))
                decided[(key, cls)] = answer
            return answer

        names_of = defaultdict(list)
        for name, key in cov.by_name.items():
            names_of[key].append(name)
        reached = {}
        work = [(name, None) for name in self.edges if STATIC_INIT.match(name.split(":")[-1])]
        walked = set()
        for key, fn in cov.functions.items():
            if fn.suite > 0 and self.reached_in_source(fn) is not None:
                walked.add(key)
                work.extend((name, key) for name in names_of[key])

        def named_in_source(fn, caller):
            return any(r.file == caller.file and caller.start <= (r.line, r.col) <= caller.end
                       for r in self.naming(fn))

        while work:
            start, key = work.pop()
            if start not in self.edges:
                continue
            seen = {start}
            stack = [start]
            while stack:
                node = stack.pop()
                in_table = VIRTUAL_TABLE.match(node.split(":")[-1]) is not None
                for dst in self.edges.get(node, ()):
                    if dst in seen:
                        continue
                    seen.add(dst)
                    target = cov.by_name.get(dst)
                    if target is None:
                        if in_table and THUNK.match(dst.split(":")[-1]) and not through_thunk(dst, node):
                            seen.discard(dst)  # another table may hold it
                            continue
                        if dst not in cov.test_names:
                            stack.append(dst)
                        continue
                    if target == key or target in reached:
                        continue
                    fn = cov.functions[target]
                    if in_table and not through_table(fn):
                        seen.discard(dst)  # another road to it may count
                        continue
                    if key is not None and named_in_source(fn, cov.functions[key]):
                        continue
                    reached[target] = key if key is not None else start
                    if fn.suite > 0 and target not in walked:
                        walked.add(target)
                        work.extend((name, target) for name in names_of[target])
        return reached

    def tests_account_for(self, fn):
        """Whether test code's calls account for every run of fn in the
        suite: its indirect calls recorded from tests and, with no record
        of it at all, the calls tests' lines make to it by name. Then no run
        of it came through a table or a thunk from non-test code."""
        recorded = self.indirect_from_tests.get(fn.key, 0)
        if recorded:
            return recorded >= fn.suite
        return fn.key not in self.indirect and self.test_calls.get(fn.key, 0) >= fn.suite > 0

    def reached_by(self, fn, rule="evidence"):
        """How non-test code reached fn in the suite (None: it did not)."""
        how = self.reached_in_source(fn)
        if how is not None:
            return how
        via = {"evidence": self.object_reach, "name": self.object_reach_by_name,
               "any thunk": self.object_reach_any_thunk}[rule].get(fn.key)
        if via is None:
            return None
        if isinstance(via, str):
            return "static initialiser " + via
        return "object code of " + self.cov.functions[via].display


def object_edges(cov, path):
    """(What the object code names: name -> the names it refers to;
    function key -> the keys its object code names directly; a class's base
    -> its offset in the class)."""
    edges = defaultdict(list)
    base_offsets = {}  # (class, base) -> the base's offset ("v": virtual)
    with open(path) as f:
        for line in f:
            row = line.rstrip("\n").split("\t")
            src, dst = row[0], row[1]
            edges[src].append(dst)
            if len(row) > 3:
                base_offsets[(Hierarchy.class_of(src), Hierarchy.class_of(dst))] = row[3]
    direct = defaultdict(set)
    for src, dsts in edges.items():
        key = cov.by_name.get(src)
        if key is not None:
            direct[key].update(cov.by_name[d] for d in dsts if d in cov.by_name)
    return edges, direct, base_offsets


class Reasons:
    """Why a function is left in the never-run or run-only lists: the rows of
    tools/coverage/reasons/*.tsv (list, file, function, reason). `list` is
    `never`, `tests` or `*`; `file` and `function` match a row's path and
    name exactly, or with `*` standing for any text (a whole file or class
    left for one reason). The first entry that matches gives the reason."""

    def __init__(self, folder):
        self.entries = []
        for path in sorted(glob.glob(os.path.join(folder, "*.tsv"))):
            with open(path, newline="") as f:
                for n, row in enumerate(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE), 1):
                    if not row or row[0].startswith("#") or row[0] == "list":
                        continue
                    if len(row) != 4 or row[0] not in ("never", "tests", "*") or not row[3].strip():
                        sys.exit(f"{path}:{n}: want list, file, function, reason (list never, tests or *)")
                    self.entries.append([row[0], self._pattern(row[1]), self._pattern(row[2]), row[3].strip(),
                                         f"{os.path.relpath(path)}:{n}", 0, row[:3]])

    @staticmethod
    def _pattern(text):
        return re.compile("^" + ".*".join(re.escape(part) for part in text.split("*")) + "$")

    def reason(self, which, fn):
        for e in self.entries:
            if e[0] in (which, "*") and e[1].match(fn.file) and e[2].match(fn.display):
                e[5] += 1
                return e[3]
        return ""

    def unused(self):
        """(where, list, file, function) of the entries that matched no row."""
        return [[e[4]] + e[6] for e in self.entries if e[5] == 0]


def write_tsv(path, header, rows):
    with open(path, "w", newline="") as f:
        w = csv.writer(f, delimiter="\t", lineterminator="\n")
        w.writerow(header)
        w.writerows(rows)


def call_pairs(sentence):
    """(caller, callee) a sentence of the call rules names, or None: "`A`
    ... calls `B`" (the sentence's first name calls the one after "calls"),
    else "`B` ... called by ... `A`"."""
    names = re.findall(r"`([^`]+)`", sentence)
    if not names:
        return None
    m = re.search(r"\bcalls\b[^`.;]{0,40}`([^`]+)`", sentence)
    if m and m.group(1) != names[0]:
        return names[0], m.group(1)
    m = re.search(r"\bcalled by\b[^`.;]{0,40}`([^`]+)`", sentence)
    if m and m.group(1) != names[0]:
        return m.group(1), names[0]
    return None


def clean_name(name):
    name = name.split("(")[0].strip()
    return name if re.fullmatch(r"[A-Za-z_~][\w:~<>, ]*", name) else None


def call_rules(analysis, path):
    cov = analysis.cov
    by_short = defaultdict(list)
    for fn in cov.functions.values():
        name = re.sub(r"<.*>", "", fn.display) if "<" in fn.display else fn.display
        parts = name.split("::")
        # A class's name alone is the class, not its constructor.
        last = len(parts) - 1 if len(parts) > 1 and parts[-1] == parts[-2] else len(parts)
        for i in range(last):
            by_short["::".join(parts[i:])].append(fn)
    rows = []
    for rule in csv.DictReader(open(path), delimiter="\t", quoting=csv.QUOTE_NONE):
        pair = call_pairs(rule["sentence"])
        if not pair:
            continue
        caller_name, callee_name = (clean_name(n) for n in pair)
        if not caller_name or not callee_name:
            continue
        callers = by_short.get(caller_name, [])
        callees = by_short.get(callee_name, [])
        head = [rule["part"], rule["where"], caller_name, callee_name]
        if not callers or not callees:
            if callers or callees:
                rows.append(head + [f"unresolved ({len(callers)} callers, {len(callees)} callees)"])
            continue
        # Where a name is not unique, the pairs of which one names the other.
        pairs = []
        for caller in callers:
            for callee in callees:
                lines = [r for r in analysis.naming(callee) if r.in_code and r.file == caller.file
                         and caller.start <= (r.line, r.col) <= caller.end]
                indirect = caller.key in analysis.indirect.get(callee.key, ())
                in_object = callee.key in analysis.object_calls.get(caller.key, ())
                pairs.append((caller, callee, lines, indirect, in_object))
        named = [p for p in pairs if p[2] or p[3] or p[4]]
        if len(named) != 1 and len(pairs) != 1:
            rows.append(head + [f"unresolved ({len(callers)} callers, {len(callees)} callees)"])
            continue
        caller, callee, lines, indirect, in_object = (named or pairs)[0]
        if lines:
            status = "call executed by suite" if any(r.suite for r in lines) else "call never executed by suite"
        elif indirect:
            status = "call executed by suite (indirect)"
        elif in_object:
            status = "caller's object code calls callee" + (" (caller ran)" if caller.suite else "")
        else:
            status = "caller does not name callee"
        rows.append(head + [status, callee.suite > 0, caller.suite > 0,
                            any(r.game for r in lines) or (indirect and caller.game > 0),
                            caller.where(), " ".join(f"{r.where()} {r.suite}/{r.game}" for r in lines)])
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--dir", required=True, help="the coverage folder (build-cov/coverage)")
    ap.add_argument("--root", default=".", help="the repository root")
    ap.add_argument("--call-rules", help="call-rules.tsv (part, where, sentence)")
    ap.add_argument("--folders", help="where the per-folder table goes (default <dir>/folders.tsv)")
    ap.add_argument("--out-dir", help="where the lists go (default --dir)")
    ap.add_argument("--reasons", help="the folder of the reasons lists (default <root>/tools/coverage/reasons)")
    a = ap.parse_args()
    d = a.dir
    out_dir = a.out_dir or d
    os.makedirs(out_dir, exist_ok=True)
    folders_path = a.folders or os.path.join(out_dir, "folders.tsv")

    cov = Coverage(a.root)
    cov.load(os.path.join(d, "suite.json"), "suite")
    cov.load(os.path.join(d, "game.json"), "game")
    cov.finish()
    defs, refs = read_index(os.path.join(d, "index.tsv"))
    usr_key = map_definitions(cov, defs)
    refs = resolve_references(cov, refs, usr_key)
    calls = read_indirect_targets(os.path.join(d, "suite-ic.txt"), cov)
    indirect, nameless, ic_records = calls.reached, calls.nameless, calls.records
    # The tests' own index (index.py --tests): how often their lines call a
    # function by name.
    test_index = os.path.join(d, "test-index.tsv")
    test_calls = direct_test_calls(cov, read_index(test_index)[1], usr_key) if os.path.exists(test_index) else {}
    analysis = Analysis(cov, refs, calls, usr_key, object_edges(cov, os.path.join(d, "objects.tsv")), test_calls)

    reasons = Reasons(a.reasons or os.path.join(a.root, "tools", "coverage", "reasons"))
    functions = sorted(cov.counted(), key=lambda fn: fn.key)
    never, only_tests, caller_never = [], [], []
    table = defaultdict(lambda: [0] * 7)
    moved_from_tests = moved_direct = moved_unrecorded = moved_beyond = moved_by_thunks = 0
    unexplained = defaultdict(lambda: [0, 0])  # folder -> never run, run only from tests: without a reason
    for fn in functions:
        row = table[folder_of(fn.file)]
        row[0] += 1
        row[1] += fn.suite > 0
        row[2] += fn.game > 0
        if fn.suite == 0 and fn.game == 0:
            row[3] += 1
            fn.reason = reasons.reason("never", fn)
            unexplained[folder_of(fn.file)][0] += not fn.reason
            never.append(fn)
        elif fn.suite > 0 and analysis.reached_by(fn) is None:
            row[4] += 1
            fn.reason = reasons.reason("tests", fn)
            unexplained[folder_of(fn.file)][1] += not fn.reason
            names = analysis.naming(fn)
            only_tests.append((fn, names))
            if any(r.in_code for r in names):
                row[5] += 1
                caller_never.append((fn, names))
            # Reached by the older rule's name match of a table's override.
            if analysis.reached_by(fn, rule="name") is not None:
                row[6] += 1
                if fn.key not in analysis.hierarchy.classes_of:
                    moved_beyond += 1
                elif fn.key in analysis.indirect_from_tests:
                    moved_from_tests += 1
                elif analysis.tests_account_for(fn):
                    moved_direct += 1
                else:
                    moved_unrecorded += 1
            # Reached when whatever a thunk holds counts.
            if analysis.reached_by(fn, rule="any thunk") is not None:
                moved_by_thunks += 1

    os.makedirs(os.path.dirname(os.path.abspath(folders_path)), exist_ok=True)
    header = ["folder", "functions", "run_by_suite", "run_by_game", "never_run", "run_only_from_tests",
              "caller_never_runs", "moved_by_table_rule"]
    rows = [[f] + table[f] for f in sorted(table)]
    total = ["total"] + [sum(r[i + 1] for r in rows) for i in range(7)]
    write_tsv(folders_path, header, rows)

    by_lines = lambda item: (-item.lines, item.key)
    write_tsv(os.path.join(out_dir, "never-run.tsv"), ["lines", "file:line", "function", "reason"],
              [[fn.lines, fn.where(), fn.display, fn.reason] for fn in sorted(never, key=by_lines)])

    def naming_text(names):
        def state(r):
            if not r.in_code:
                return "table, not reached"
            return "ran" if r.suite else "never ran"

        return " ".join(f"{r.where()}({state(r)})" for r in names)

    write_tsv(os.path.join(out_dir, "run-only-from-tests.tsv"),
              ["lines", "file:line", "function", "suite count", "game count",
               "non-test lines naming it (none ran in the suite)", "reason"],
              [[fn.lines, fn.where(), fn.display, fn.suite, fn.game, naming_text(names), fn.reason]
               for fn, names in sorted(only_tests, key=lambda x: by_lines(x[0]))])
    write_tsv(os.path.join(out_dir, "caller-never-runs.tsv"),
              ["lines", "function", "file:line", "suite count", "non-test lines naming it (none ran in the suite)"],
              [[fn.lines, fn.display, fn.where(), fn.suite, " ".join(r.where() for r in names if r.in_code)]
               for fn, names in sorted(caller_never, key=lambda x: by_lines(x[0]))])
    # Indirect calls whose target the profile names not: counted by caller,
    # with their calls, so a reader sees what the walk cannot follow.
    nameless_by = defaultdict(lambda: [0, 0])
    for caller, _, count in nameless:
        nameless_by[caller][0] += 1
        nameless_by[caller][1] += count
    write_tsv(os.path.join(out_dir, "indirect-nameless.tsv"),
              ["calling function", "file:line", "target records without a name", "calls to them"],
              [[cov.functions[k].display, cov.functions[k].where(), n, c]
               for k, (n, c) in sorted(nameless_by.items(), key=lambda kv: (-kv[1][1], kv[0]))])
    rules = []
    rules_note = ""
    if a.call_rules and not os.path.exists(a.call_rules):
        rules_note = f" (the call-rules file {a.call_rules} does not exist)"
        print(f"analyze: the call-rules file {a.call_rules} does not exist; no call rules", file=sys.stderr)
    elif not a.call_rules:
        rules_note = " (no call-rules file was given)"
    if a.call_rules and os.path.exists(a.call_rules):
        rules = call_rules(analysis, a.call_rules)
        write_tsv(os.path.join(out_dir, "call-rules-run.tsv"),
                  ["part", "where", "caller", "callee", "status", "callee run (suite)", "caller run (suite)",
                   "call line run by game", "caller def", "call lines (file:line suite/game)"], rules)

    # The readable report: the table with lines, and the totals.
    lines_total = {run: [0, 0] for run in ("suite", "game")}
    lines_by_folder = defaultdict(lambda: [0, 0, 0])
    for rel, (count, covered) in cov.lines["suite"].items():
        f = lines_by_folder[folder_of(rel)]
        f[0] += count
        f[1] += covered
        f[2] += cov.lines["game"].get(rel, (0, 0))[1]
    write_tsv(os.path.join(out_dir, "reasons-unused.tsv"), ["reasons entry that matches no row", "list", "file",
                                                           "function"], reasons.unused())
    write_tsv(os.path.join(out_dir, "reasons-missing.tsv"), ["list", "file:line", "function"],
              [["never", fn.where(), fn.display] for fn in sorted(never, key=by_lines) if not fn.reason] +
              [["tests", fn.where(), fn.display] for fn, _ in sorted(only_tests, key=lambda x: by_lines(x[0]))
               if not fn.reason])
    with open(os.path.join(out_dir, "report.txt"), "w") as out:
        out.write("Coverage of non-test code: functions and lines the suite and the game run\n\n")
        out.write(f"{'folder':28} {'functions':>9} {'suite':>7} {'game':>7} {'never':>6} {'tests':>6} "
                  f"{'caller':>6} {'moved':>6} {'lines':>8} {'suite':>8} {'game':>8}\n")
        for r in rows + [total]:
            lf = lines_by_folder[r[0]] if r[0] != "total" else [sum(x[i] for x in lines_by_folder.values())
                                                                 for i in range(3)]
            pct = f"{100.0 * r[2] / r[1]:.1f}%" if r[1] else "-"
            out.write(f"{r[0]:28} {r[1]:9} {r[2]:7} {r[3]:7} {r[4]:6} {r[5]:6} {r[6]:6} {r[7]:6} "
                      f"{lf[0]:8} {lf[1]:8} {lf[2]:8}  ({pct} of functions run by the suite)\n")
        out.write("\nColumns: suite/game = run by the suite/the game; never = run by neither; tests = run only "
                  "from tests; caller = of those, with a non-test line naming them that never runs; moved = of "
                  "those, the overrides a virtual table held that a non-test call into any method of their name "
                  "and parameters would count as reached.\n")
        out.write(f"Virtual tables: {total[7]} functions the name match alone would count as reached are run only "
                  f"from tests: {moved_from_tests} overrides whose recorded indirect calls all came from tests, "
                  f"{moved_direct} overrides without a record whose runs the tests' calls by name account for, "
                  f"{moved_unrecorded} overrides without a record and with no non-test call site into a class of "
                  f"their own hierarchy, {moved_beyond} functions only such overrides reach. Of all run only from "
                  f"tests, {moved_by_thunks} would count as reached if whatever a thunk holds counted: overrides "
                  "a thunk holds for a second base whose hierarchy no non-test call site went to, and the "
                  "functions only those reach.\n")
        counted = {}
        for rr in rules:
            counted[rr[4].split(" (")[0]] = counted.get(rr[4].split(" (")[0], 0) + 1
        out.write("\nLeft without a reason (tools/coverage/reasons/), never run / run only from tests:\n")
        for folder in sorted(unexplained):
            left = unexplained[folder]
            if left[0] or left[1]:
                out.write(f"  {folder:28} {left[0]:6} {left[1]:6}\n")
        out.write(f"  {'total':28} {sum(v[0] for v in unexplained.values()):6} "
                  f"{sum(v[1] for v in unexplained.values()):6}\n")
        out.write(f"Rows without a reason: reasons-missing.tsv; reasons entries matching no row: "
                  f"{len(reasons.unused())} (reasons-unused.tsv)\n")
        out.write(f"\nCall rules: {len(rules)} rows{rules_note}; " +
                  ", ".join(f"{v} {k}" for k, v in sorted(counted.items())) + "\n")
        out.write(f"Indirect calls: {ic_records} target records of non-test callers, {len(nameless)} of them "
                  f"without a name ({sum(c for _, _, c in nameless)} calls, from {len(nameless_by)} functions: "
                  "indirect-nameless.tsv); a nameless target is code the profile holds no name for (a system "
                  "library's, or an uninstrumented one's), which the walk cannot follow.\n")
        out.write(f"Index: {len(usr_key)} definitions matched to {sum(1 for f in functions if f.usrs)} of "
                  f"{len(functions)} functions; {len(indirect)} functions reached by indirect calls.\n")
    sys.stdout.write(open(os.path.join(out_dir, "report.txt")).read())


if __name__ == "__main__":
    main()
