#!/usr/bin/env python3
"""Checks that every module includes only the modules it declares, and that
the modules stand in the layers of cmake/ModuleLayers.txt.

Reads each module's dazaz_module(...) call (its folders and its DEPS,
PRIVATE_DEPS and TEST_DEPS), maps every quoted include written from the
repository root to the module whose folder holds it, and reports an include
of another module that the including module does not declare: the modules it
names in DEPS or PRIVATE_DEPS and those they name in turn (CMake links a
module's DEPS with it, so they are part of what it declares). A module's tests
may use whatever their executable links (the module, TEST_DEPS and all they
use in turn) and the shared test support (tests/support).

The layer map names every module's layer, from the ground up. A module that
declares or includes a module of a higher layer is reported with both layers,
and so is a circle of modules that use each other, a module without a layer,
two paths in the tree that differ only in case (one path on a
case-insensitive file system), and an internal-call slot declared as a static
local outside tests (it would link into the declaration list only once its
function ran, unseen by the boundary check until then), however it is spelled:
the slot templates or a file's alias of them, const or not, in a function of
its own lines or of one line. Includes count in every form that names a file
of the tree: quoted from the root, quoted from the including file's folder
("../x.h") and in angle brackets.
Prints one line per problem and exits 1 when there is any.

    python3 tools/check-module-includes.py [repository root]
"""
import os
import re
import sys

SKIP_TOP = {"build", ".git", "bench", "fuzz", "tests", "sample", "docs", "cmake"}
SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".hpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)', re.M)
# A slot's type: the runtime's slot templates, or a file's alias of one
# ("template <typename Sig> using Call = ro2ded::InternalCall<Sig>;").
SLOT_TEMPLATES = ("InternalCall", "CheckedInternalCall")
SLOT_ALIAS = re.compile(r"\busing\s+([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(?:ro2ded::)?(?:%s)\s*<"
                        % "|".join(SLOT_TEMPLATES))
STATIC_SLOT = r"\bstatic\s+(?:const\s+|constexpr\s+)?(?:ro2ded::)?(?:%s)\s*<"
MODULE_CALL = re.compile(r"dazaz_module\(\s*([A-Za-z0-9_]+)(.*?)\)", re.S)
KEYWORDS = ("DIRS", "EXCLUDE", "DEPS", "PRIVATE_DEPS", "TEST_DEPS", "TEST_USED_BY")
LAYER_MAP = os.path.join("cmake", "ModuleLayers.txt")


def strip_code_comments(text):
    """C++ text with comments, string and character literals blanked out
    (their newlines kept), so that braces and words in them do not count."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def local_slots(text):
    """Line numbers of internal-call slots declared as static locals: inside a
    function body (one-line functions and lambdas too), spelled with the slot
    templates or with an alias of them, const or not."""
    if "static" not in text or not any(name in text for name in SLOT_TEMPLATES):
        return []
    code = strip_code_comments(text)
    names = list(SLOT_TEMPLATES) + SLOT_ALIAS.findall(code)
    slot = re.compile(STATIC_SLOT % "|".join(re.escape(n) for n in names))
    # The kind of every open brace: a namespace (or extern block), a type, or
    # a block of code.
    kinds = []
    in_code = []
    statement_start = 0
    lines = []
    starts = {m.start() for m in slot.finditer(code)}
    for at, ch in enumerate(code):
        if at in starts and any(kind == "code" for kind in kinds):
            lines.append(code.count("\n", 0, at) + 1)
        if ch == "{":
            head = code[statement_start:at]
            if re.search(r"\bnamespace\b|\bextern\s*$", head) or re.fullmatch(r"\s*extern\s*\S*\s*", head):
                kinds.append("namespace")
            elif re.search(r"\b(class|struct|union|enum)\b[^()]*$", head) and not any(k == "code" for k in kinds):
                kinds.append("type")
            elif any(k == "code" for k in kinds) or re.search(r"\)[\s\w:&*<>,=-]*$", head):
                kinds.append("code")
            else:
                kinds.append("type")  # an initializer or aggregate at namespace scope
            statement_start = at + 1
        elif ch == "}":
            if kinds:
                kinds.pop()
            statement_start = at + 1
        elif ch == ";":
            statement_start = at + 1
    return lines


def strip_code_comments_keep_includes(text):
    """Text without comments; include lines stay whole."""
    return re.sub(r'//[^\n]*|/\*.*?\*/', lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def is_build_folder(rel):
    return rel.split(os.sep)[0].startswith("build")


def read_modules(root):
    """name -> {folders, deps, test_deps}"""
    modules = {}
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        rel = os.path.relpath(folder, root)
        top = rel.split(os.sep)[0]
        if top in SKIP_TOP or is_build_folder(rel):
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
                "test_deps": set(lists["TEST_DEPS"]) | set(lists["TEST_USED_BY"]),
            }
    return modules


def read_layers(root, problems):
    """module -> (layer index, layer name), from the map's lines."""
    layers = {}
    path = os.path.join(root, LAYER_MAP)
    if not os.path.exists(path):
        problems.append(f"{LAYER_MAP}: missing (every module needs a layer)")
        return layers
    index = 0
    for number, line in enumerate(open(path, encoding="utf-8").read().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if ":" not in line:
            problems.append(f"{LAYER_MAP}:{number}: expected 'layer: modules'")
            continue
        layer, names = line.split(":", 1)
        for name in names.split():
            if name in layers:
                problems.append(f"{LAYER_MAP}:{number}: {name} is already in layer {layers[name][1]}")
                continue
            layers[name] = (index, layer.strip())
        index += 1
    return layers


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


def upward(user, used, layers):
    """A problem text when user may not use used by the map, else None."""
    if user not in layers or used not in layers:
        return None  # reported once as a module without a layer
    if layers[used][0] <= layers[user][0]:
        return None
    return f"{user} (layer {layers[user][1]}) uses {used} (layer {layers[used][1]}), a higher layer"


def check_layers(modules, layers, problems):
    for name in sorted(modules):
        if name not in layers:
            problems.append(f"{name}: module has no layer in {LAYER_MAP}")
    for name in sorted(layers):
        if name not in modules:
            problems.append(f"{LAYER_MAP}: {name} is no module")
    for name, module in sorted(modules.items()):
        for dep in sorted(module["deps"]):
            if dep in modules:
                problem = upward(name, dep, layers)
                if problem:
                    problems.append(f"{name} declares {dep}: {problem}")


def find_cycles(modules):
    """Each circle of modules that use each other, once, as a list of names."""
    cycles = []
    state = {}  # name -> 1 on the current path, 2 done
    path = []

    def visit(name):
        state[name] = 1
        path.append(name)
        for dep in sorted(modules[name]["deps"]):
            if dep not in modules:
                continue
            if state.get(dep) == 1:
                cycles.append(path[path.index(dep):] + [dep])
            elif dep not in state:
                visit(dep)
        path.pop()
        state[name] = 2

    for name in sorted(modules):
        if name not in state:
            visit(name)
    return cycles


def check_case(root, problems):
    """Paths that one case-insensitive file system would take for one."""
    seen = {}
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        if rel_folder == ".":
            dirs[:] = [d for d in dirs if d != ".git" and not d.startswith("build")]
        for entry in dirs + files:
            rel = os.path.normpath(os.path.join(rel_folder, entry))
            seen.setdefault(rel.lower(), []).append(rel)
    clashes = {key for key, paths in seen.items() if len(paths) > 1}
    for key in sorted(clashes):
        if os.path.dirname(key) not in clashes:  # the folders' clash says it for what they hold
            problems.append("paths differ only in case: " + " and ".join(sorted(seen[key])))


def check_includes(root, modules, pairs, layers, problems):
    for name, module in sorted(modules.items()):
        for folder in module["folders"]:
            for walk_folder, dirs, files in os.walk(os.path.join(root, folder)):
                dirs.sort()
                rel_folder = os.path.relpath(walk_folder, root)
                for file_name in sorted(files):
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
                    text = open(os.path.join(root, rel), encoding="utf-8", errors="replace").read()
                    if not in_tests:
                        for line in local_slots(text):
                            problems.append(f"{rel}:{line}: an internal-call slot as a static local; "
                                            "declare it at namespace scope, so that it links at load")
                    for quoted, angled in INCLUDE.findall(strip_code_comments_keep_includes(text)):
                        included = quoted or angled
                        # Written from the root, from the including file's
                        # folder ("../x.h") or in angle brackets: each names
                        # a file of the tree when one is there.
                        target = os.path.normpath(included)
                        if quoted and not os.path.exists(os.path.join(root, target)):
                            beside = os.path.normpath(os.path.join(rel_folder, included))
                            if os.path.exists(os.path.join(root, beside)):
                                target = beside
                        if target.startswith("tests" + os.sep + "support"):
                            if not in_tests:
                                problems.append(f"{rel}: includes test support {included} outside tests")
                            continue
                        if not os.path.exists(os.path.join(root, target)):
                            continue  # a header next to the file, a generated file or a system header
                        included_module = owner_of(target, pairs)
                        if included_module is None or included_module == name:
                            continue
                        if included_module not in allowed:
                            problems.append(f"{rel}: includes {included} of module {included_module}, "
                                            f"which {name} does not declare")
                            continue
                        problem = None if in_tests else upward(name, included_module, layers)
                        if problem:
                            problems.append(f"{rel}: includes {included}: {problem}")


def check(root):
    """Every problem in the tree at root, one text each, and the module count."""
    problems = []
    modules = read_modules(root)
    layers = read_layers(root, problems)
    check_layers(modules, layers, problems)
    for cycle in find_cycles(modules):
        problems.append("modules use each other in a circle: " + " -> ".join(cycle))
    check_case(root, problems)
    check_includes(root, modules, owner_table(modules), layers, problems)
    return problems, len(modules)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    problems, count = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s) with module includes and layers")
        return 1
    print(f"module includes: {count} modules, each includes only what it declares, none above its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
