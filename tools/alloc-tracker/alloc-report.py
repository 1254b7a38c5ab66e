#!/usr/bin/env python3
"""Reads what tools/alloc-tracker/AllocTracker.c wrote at a process's exit and
prints who held its dirty memory at the peak: every dirty mapping classed
(malloc arenas, mappings by the caller that made them, thread stacks, static
data per module), and the live malloc blocks by holder (the first frame past
the allocators and containers). With two files (a player run and the replay
of its GL calls) it also prints the difference, row by row, and the driver's
share on both sides.

  alloc-report.py RUN.txt [--against REPLAY.txt] [--rows N] [--min-kb K]
"""
import argparse
import bisect
import collections
import os
import re
import subprocess
import sys

# Modules whose frames never hold: the allocators, the tracker, the unwinder.
PASS_MODULES = ("libc.so", "ld-linux", "libgcc_s", "alloctracker", "AllocTracker", "libstdc++")
# Functions of our own code that only pass a request on.
PASS_FUNCTIONS = re.compile(
    r"^(operator new|operator delete|malloc|calloc|realloc|MemorySystem::|AllocateWithLabel|ReallocateWithLabel|"
    r"FreeWithLabel|DazazDefaultAllocator|DynamicHeapAllocator|LowLevelAllocator|BaseAllocator|StackAllocator|"
    r"TLSAllocator|BatchAllocator|IphoneNewLabelAllocator|MemoryPool::|PageAllocator::|stl_allocator|"
    r"std::|__gnu_cxx::|dynamic_array<|core::basic_string|core::StringStorage|ro2ded::GcAllocator|"
    r"void std::|tlsf_|AllocateNoLabel|DazazMalloc|MallocTracked|CallocTracked|ReallocTracked)"
)
# The stack id of the mappings that hold freed large blocks kept for reuse
# (AllocTracker.c's KEPT_STACK).
KEPT_STACK = 0xFFFFFFFF
# The driver's modules: what a replay of the GL calls also runs.
DRIVER_MODULES = re.compile(
    r"(_dri\.so|libgallium|libLLVM|libEGL|libGLESv2|libGLdispatch|libglapi|libgbm|libdrm|libexpat|libxcb|libX11|"
    r"libwayland|libz3|libelf|libxml2|libsensors|libpciaccess|libOpenGL|dri/|libvulkan|libzstd)"
)


def parse(path):
    run = {"stacks": {}, "maps": [], "own": [], "vmas": [], "layout": [], "shares": []}
    section = None
    vma = None
    with open(path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line in ("maps-begin", "smaps-begin"):
                section = line[:-6]
                continue
            if line in ("maps-end", "smaps-end"):
                section = None
                continue
            if section == "maps":
                run["layout"].append(line)
                continue
            if section == "smaps":
                m = re.match(r"^([0-9a-f]+)-([0-9a-f]+) (\S+) ([0-9a-f]+) \S+ (\d+)\s*(.*)$", line)
                if m:
                    vma = {"start": int(m[1], 16), "end": int(m[2], 16), "perms": m[3], "offset": int(m[4], 16),
                           "inode": int(m[5]), "path": m[6], "dirty": 0}
                    run["vmas"].append(vma)
                elif vma is not None:
                    for field in ("Private_Dirty:", "Shared_Dirty:", "Swap:"):
                        if line.startswith(field):
                            vma["dirty"] += int(line.split()[1])
                continue
            words = line.split()
            if not words:
                continue
            if words[0] == "stack":
                large, resident = int(words[6]), int(words[7])
                run["stacks"][int(words[1])] = {"live": int(words[2]) - large + resident, "count": int(words[3]),
                                                "total": int(words[4]), "totalBytes": int(words[5]),
                                                "gcCount": int(words[8]), "gcBytes": int(words[9]),
                                                "lastArena": int(words[10], 16),
                                                "frames": [int(w, 16) for w in words[11:]]}
            elif words[0] == "freed":
                run.setdefault("freed", []).append((int(words[1]), int(words[2]), int(words[3])))
            elif words[0] == "share":
                run["shares"].append((int(words[1]), int(words[2], 16), int(words[3])))
            elif words[0] == "map":
                # start, end, stack and, in newer records, the bytes of its
                # pages resident at the peak (None: not known)
                run["maps"].append((int(words[1], 16), int(words[2], 16), int(words[3]),
                                    int(words[6]) if len(words) > 6 else None))
            elif words[0] == "own":
                run["own"].append((int(words[1], 16), int(words[2], 16)))
            elif words[0] in ("peak_dirty_kb", "peak_own_kb", "pages_dirty_kb"):
                run[words[0]] = int(words[1])
            elif words[0] == "peak_seconds":
                run[words[0]] = float(words[1])
            elif words[0] == "arena_large":
                run["arena_large"] = {"main": int(words[3]) - int(words[2]), "thread": int(words[6]) - int(words[5]),
                                      "mapped": int(words[9]) - int(words[8])}
            elif words[0] == "arena_live":
                run["arena_live"] = {"main": int(words[2]), "thread": int(words[4]), "mapped": int(words[6])}
    return run


class Symbols:
    """Addresses to (module, function) through nm and the program headers."""

    def __init__(self, layout):
        self.ranges = []
        for line in layout:
            parts = line.split(None, 5)
            if len(parts) < 6 or not parts[5].startswith("/"):
                continue
            start, end = (int(x, 16) for x in parts[0].split("-"))
            self.ranges.append((start, end, int(parts[2], 16), parts[5]))
        self.ranges.sort()
        self.starts = [r[0] for r in self.ranges]
        self.tables = {}
        self.cache = {}

    def table(self, path):
        if path in self.tables:
            return self.tables[path]
        segments = self.segments(path)
        names = {}
        for flags in (["-C", "--defined-only"], ["-D", "-C", "--defined-only"]):
            try:
                out = subprocess.run(["nm"] + flags + [path], capture_output=True, text=True).stdout
            except OSError:
                continue
            for line in out.splitlines():
                m = re.match(r"^([0-9a-f]+) [tTwW] (.*)$", line)
                if m:
                    names.setdefault(int(m[1], 16), m[2])
        addresses = sorted(names)
        self.tables[path] = (segments, addresses, [names[a] for a in addresses])
        return self.tables[path]

    def segments(self, path):
        """The file's loadable segments: (file offset, address, file size, memory size)."""
        segments = []
        try:
            out = subprocess.run(["readelf", "-lW", path], capture_output=True, text=True).stdout
            for line in out.splitlines():
                w = line.split()
                if w and w[0] == "LOAD":
                    segments.append((int(w[1], 16), int(w[2], 16), int(w[4], 16), int(w[5], 16)))
        except OSError:
            pass
        return segments

    def image_end(self, path):
        """Where the module's image ends in memory (its last segment's zero-filled end), or 0."""
        base = None
        for start, _, offset, p in self.ranges:
            if p == path and offset == 0:
                base = start if base is None else min(base, start)
        segments = self.segments(path)
        if base is None or not segments:
            return 0
        first = min(s[1] for s in segments)
        return base - (first & ~0xFFF) + max(s[1] + s[3] for s in segments)

    def lookup(self, address):
        if address in self.cache:
            return self.cache[address]
        i = bisect.bisect_right(self.starts, address) - 1
        result = ("?", "?")
        if i >= 0 and self.ranges[i][0] <= address < self.ranges[i][1]:
            start, _, offset, path = self.ranges[i]
            file_offset = address - start + offset
            segments, addresses, names = self.table(path)
            vaddr = file_offset
            for seg_offset, seg_vaddr, seg_size, _ in segments:
                if seg_offset <= file_offset < seg_offset + seg_size:
                    vaddr = file_offset - seg_offset + seg_vaddr
            # a return address: look up the call before it
            k = bisect.bisect_right(addresses, vaddr - 1) - 1
            function = names[k] if k >= 0 else "?"
            if len(addresses) < 50:  # stripped: only its few exported names
                function = "%s's own code" % os.path.basename(path)
            result = (os.path.basename(path), function)
        self.cache[address] = result
        return result


def short(function):
    # Drops argument lists and template arguments, which make rows unreadable.
    out, depth = [], 0
    for c in function:
        if c in "<(":
            depth += 1
        elif c in ">)":
            depth -= 1
        elif depth == 0:
            out.append(c)
    return "".join(out).replace("[abi:cxx11]", "").strip()


def holder(frames, symbols, own_module):
    """(row name, is the driver's) for one allocation's stack."""
    first_lib = None
    for address in frames:
        module, function = symbols.lookup(address)
        if any(p in module for p in PASS_MODULES):
            continue
        if module == own_module:
            if PASS_FUNCTIONS.match(function) or function.startswith("void "):
                continue
            name = short(function)
            if first_lib is not None:
                driver = bool(DRIVER_MODULES.search(first_lib))
                return ("%s (from %s)" % (first_lib, name), driver)
            return (name, False)
        if first_lib is None:
            first_lib = module
    if first_lib is not None:
        return (first_lib, bool(DRIVER_MODULES.search(first_lib)))
    return ("(no frame past the allocator)", False)


def classify(run, symbols, own_module):
    """Rows of dirty kB: {(kind, name): kB}, and the driver's flag per row."""
    rows = collections.Counter()
    driver = {}
    own = run["own"]
    vmas = sorted(run["vmas"], key=lambda v: v["start"])
    maps = sorted(run["maps"])
    heap_kb = {"main": 0, "thread": 0, "mapped": 0}
    for i, v in enumerate(vmas):
        if v["dirty"] == 0:
            continue
        if any(s <= v["start"] < e for s, e in own) or "alloctracker" in v["path"].lower():
            continue
        prev = vmas[i - 1] if i > 0 else None
        path = v["path"]
        if path == "[heap]":
            heap_kb["main"] += v["dirty"]
            continue
        if path == "[stack]":
            rows[("stack", "main thread's stack")] += v["dirty"]
            continue
        if path.startswith("/"):
            name = os.path.basename(path)
            rows[("static", name)] += v["dirty"]
            driver[("static", name)] = bool(DRIVER_MODULES.search(name))
            continue
        if path.startswith("["):
            rows[("other", path)] += v["dirty"]
            continue
        # anonymous: mappings some caller made through mmap? The kernel
        # merges a mapping with its anonymous neighbours (the C library's
        # own large blocks, other callers' mappings), so each record gets
        # only its own pages and the rest of the area is classed as if the
        # records were not there.
        rest = v["dirty"]
        for s, e, stack, resident in maps:
            lo, hi = max(s, v["start"]), min(e, v["end"])
            if hi <= lo or rest <= 0:
                continue
            if resident is None or (lo, hi) != (s, e):
                # pages not known one by one: its part of the area's dirty pages
                share = v["dirty"] * (hi - lo) / float(v["end"] - v["start"])
            else:
                share = resident / 1024.0
            share = min(share, rest)
            rest -= share
            record = run["stacks"].get(stack)
            if stack == KEPT_STACK:
                name, is_driver = ("freed large blocks kept for reuse", False)
            else:
                name, is_driver = holder(record["frames"], symbols, own_module) if record else ("?", False)
            rows[("mmap", name)] += share
            driver[("mmap", name)] = is_driver
        if rest <= 0:
            continue
        if rest < v["dirty"]:
            v = dict(v, dirty=rest)
        if v["start"] % (64 << 20) == 0:
            heap_kb["thread"] += v["dirty"]
            continue
        if prev is not None and prev["end"] == v["start"] and "alloctracker" in prev["path"].lower():
            continue
        if prev is not None and prev["end"] == v["start"] and prev["path"].startswith("/"):
            # The module's zero-filled data, up to its image's end; a mapping
            # that merely follows it is someone else's.
            end = symbols.image_end(prev["path"])
            inside = max(0, min(v["end"], (end + 0xFFF) & ~0xFFF) - v["start"])
            if inside > 0:
                share = v["dirty"] * min(1.0, inside / float(v["end"] - v["start"]))
                name = os.path.basename(prev["path"])
                rows[("static", name)] += share
                driver[("static", name)] = bool(DRIVER_MODULES.search(name))
                heap_kb["mapped"] += v["dirty"] - share
                continue
        if prev is not None and prev["end"] == v["start"] and prev["perms"].startswith("---") and \
                prev["end"] - prev["start"] <= (64 << 10):
            rows[("stack", "thread stacks")] += v["dirty"]
            continue
        heap_kb["mapped"] += v["dirty"]
    live = collections.Counter()
    for stack in run["stacks"].values():
        if stack["live"] <= 0:
            continue
        name, is_driver = holder(stack["frames"], symbols, own_module)
        live[name] += stack["live"] / 1024.0
        driver[("malloc", name)] = is_driver
    for name, kb in live.items():
        rows[("malloc", name)] += kb
    arena = dict(run.get("arena_live", {"main": 0, "thread": 0, "mapped": 0}))
    for kind, change in run.get("arena_large", {}).items():
        arena[kind] += change  # the large blocks' untouched pages are not dirty
    for kind, label in (("main", "main arena"), ("thread", "thread arenas"), ("mapped", "mapped large blocks")):
        rows[("malloc-free", "freed or overhead, " + label)] += heap_kb[kind] - arena[kind] / 1024.0
    return rows, driver


def arenas(run, symbols, own_module, min_kb):
    """Each thread arena at the peak: its dirty pages, the live bytes in it and
    their holders."""
    dirty = collections.Counter()
    for v in run["vmas"]:
        if not v["path"] and v["start"] % (64 << 20) == 0 and v["dirty"]:
            if not any(s <= v["start"] < e for s, e, _, _ in run["maps"]) and \
                    not any(s <= v["start"] < e for s, e in run["own"]):
                dirty[v["start"]] += v["dirty"]
    live = collections.defaultdict(collections.Counter)
    for stack, arena, size in run["shares"]:
        if arena > 1:
            record = run["stacks"].get(stack)
            name = holder(record["frames"], symbols, own_module)[0] if record else "?"
            live[arena][name] += size / 1024.0
    churn = collections.defaultdict(collections.Counter)
    for record in run["stacks"].values():
        if record.get("lastArena", 0) > 2:
            name = holder(record["frames"], symbols, own_module)[0]
            churn[record["lastArena"]][name] += (record["totalBytes"] - max(record["live"], 0)) / 1024.0
    lines = []
    for arena in sorted(set(dirty) | set(live)):
        if dirty[arena] < min_kb and sum(live[arena].values()) < min_kb:
            continue
        lines.append(arena_line(arena, dirty[arena], live[arena], churn[arena], min_kb))
    return lines


def arena_line(arena, dirty_kb, live, churn, min_kb):
    """One arena's line. Live blocks may span pages never written (a large
    block the program has not filled yet): those are live but not dirty, so
    the arena's free part is what its dirty pages hold beyond the live bytes,
    never below 0, and the unwritten part is named on its own."""
    total = sum(live.values())
    smallest = min_kb / 4

    def names(counter, count):
        shown = ["%s %.0f" % (n, kb) for n, kb in counter.most_common(count) if kb >= smallest]
        return ", ".join(shown) if shown else "none of %.0f kB or more" % smallest

    if total > dirty_kb:
        sizes = "live %.0f kB, %.0f kB of it on pages never written, free or overhead 0 kB" % (total, total - dirty_kb)
    else:
        sizes = "live %.0f kB, free or overhead %.0f kB" % (total, dirty_kb - total)
    return "  arena %x: dirty %.0f kB, %s; live holders (kB): %s; freed there (kB, the last block's arena): %s" % (
        arena, dirty_kb, sizes, names(live, 6), names(churn, 4))


def freed_pages(run, symbols, own_module, min_kb):
    """The arenas' free memory at the peak by who left it: the free bytes of
    every resident arena page that once held a freed block, each page counted
    for the stack of the last block freed on it (main arena, thread arenas)."""
    rows = {"main": collections.Counter(), "thread": collections.Counter()}
    for stack, main_bytes, thread_bytes in run.get("freed", []):
        record = run["stacks"].get(stack)
        name = holder(record["frames"], symbols, own_module)[0] if record else "?"
        rows["main"][name] += main_bytes / 1024.0
        rows["thread"][name] += thread_bytes / 1024.0
    lines = ["  (counted at the last snapshot within 1 MB of the peak, %.1f MiB)" % (run.get("pages_dirty_kb", 0) / 1024.0)]
    for kind, label in (("main", "main arena"), ("thread", "thread arenas")):
        total = sum(rows[kind].values())
        top = ", ".join("%s %.0f" % (n, kb) for n, kb in rows[kind].most_common(12) if kb >= min_kb / 4)
        lines.append("  %s: %.0f kB free on pages with a freed block; last freed there (kB): %s" % (label, total, top))
    return lines


def module_of_run(run):
    for line in run["layout"]:
        parts = line.split(None, 5)
        if len(parts) == 6 and parts[5].startswith("/"):
            return os.path.basename(parts[5])
    return "?"


SYMBOLS = {}


def symbols_of(path):
    return SYMBOLS[path]


def report(path):
    run = parse(path)
    symbols = SYMBOLS.setdefault(path, Symbols(run["layout"]))
    own_module = module_of_run(run)
    rows, driver = classify(run, symbols, own_module)
    return run, rows, driver, own_module


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("run")
    parser.add_argument("--against")
    parser.add_argument("--min-kb", type=float, default=64.0)
    args = parser.parse_args()
    run, rows, driver, module = report(args.run)
    total = sum(rows.values())
    print("%s: peak dirty %.1f MiB at %.2f s (tracker's own pages left out); rows sum %.1f MiB" % (
        module, run["peak_dirty_kb"] / 1024.0, run["peak_seconds"], total / 1024.0))
    print("Thread arenas:")
    print("\n".join(arenas(run, symbols_of(args.run), module, args.min_kb)))
    if run.get("freed"):
        print("Free memory the arenas keep, by the block freed last on its page:")
        print("\n".join(freed_pages(run, symbols_of(args.run), module, args.min_kb)))
    if not args.against:
        small = collections.Counter()
        for (kind, name), kb in sorted(rows.items(), key=lambda r: -r[1]):
            if abs(kb) < args.min_kb:
                small[kind] += kb
                continue
            print("%9.1f kB  %-12s %s%s" % (kb, kind, name, "  [driver]" if driver.get((kind, name)) else ""))
        for kind, kb in small.items():
            print("%9.1f kB  %-12s (rows under %.0f kB each)" % (kb, kind, args.min_kb))
        return
    base, base_rows, base_driver, base_module = report(args.against)
    print("Replay's thread arenas:")
    print("\n".join(arenas(base, symbols_of(args.against), base_module, args.min_kb)))
    print("%s: peak dirty %.1f MiB at %.2f s; rows sum %.1f MiB" % (
        base_module, base["peak_dirty_kb"] / 1024.0, base["peak_seconds"], sum(base_rows.values()) / 1024.0))
    # Driver rows pair up by class (static data of a driver module, the
    # driver's allocations, mappings and stacks); the rest is the engine's
    # (player) or the replayer's own.
    def side(rows_, flags, own):
        engine, drv = collections.Counter(), collections.Counter()
        for (kind, name), kb in rows_.items():
            if flags.get((kind, name)):
                key = name.split(" (from ")[0]
                drv[(kind, key)] += kb
            else:
                engine[(kind, name)] += kb
        return engine, drv
    engine, drv = side(rows, driver, module)
    replayer, base_drv = side(base_rows, base_driver, base_module)
    # One table of both sides: the engine's rows (the player's alone), the
    # driver's rows paired, and the replayer's own rows (the replay's alone),
    # each with its player and replay figures; the columns add up to the two
    # processes' totals and their difference to the engine's own memory.
    table = []
    for key, kb in engine.items():
        table.append(("engine", key, kb, 0.0))
    for key in set(drv) | set(base_drv):
        table.append(("driver", key, drv.get(key, 0.0), base_drv.get(key, 0.0)))
    for key, kb in replayer.items():
        table.append(("replayer", key, 0.0, kb))
    # The peak's dirty figure less the classed mappings (negative where the
    # walk, made after the sample, found more dirty pages), so that the
    # columns add up to the figures the benchmark subtracts.
    table.append(("rest", ("other", "peak dirty less the classed rows"), run["peak_dirty_kb"] - total,
                  base["peak_dirty_kb"] - sum(base_rows.values())))
    print("\nWho holds the difference: player / replay / player - replay (kB)")
    small = collections.OrderedDict()
    for part in ("engine", "driver", "replayer", "rest"):
        part_rows = [r for r in table if r[0] == part]
        for _, (kind, name), a, b in sorted(part_rows, key=lambda r: -(r[2] - r[3])):
            if max(abs(a), abs(b)) < args.min_kb and abs(a - b) < args.min_kb:
                sums = small.setdefault((part, kind), [0.0, 0.0])
                sums[0] += a
                sums[1] += b
                continue
            print("%9.1f %9.1f %9.1f  %-8s %-12s %s" % (a, b, a - b, part, kind, name))
    for (part, kind), (a, b) in small.items():
        print("%9.1f %9.1f %9.1f  %-8s %-12s (rows under %.0f kB each)" % (a, b, a - b, part, kind, args.min_kb))
    for part in ("engine", "driver", "replayer", "rest"):
        a = sum(r[2] for r in table if r[0] == part)
        b = sum(r[3] for r in table if r[0] == part)
        print("%9.1f %9.1f %9.1f  %-8s sum" % (a, b, a - b, part))
    a, b = sum(r[2] for r in table), sum(r[3] for r in table)
    print("%9.1f %9.1f %9.1f  all rows = peak dirty, player and replay: the engine's own = %.1f MiB" % (
        a, b, a - b, (a - b) / 1024.0))


if __name__ == "__main__":
    sys.exit(main())
