#!/usr/bin/env python3
"""The arena lines of tools/alloc-tracker/alloc-report.py: what an arena's
dirty pages hold, from the live bytes the record gives for it; and the
holder table of a record whose mappings the kernel merged with the C
library's large blocks, which must add up row by row.

    python3 AllocReportTest.py tools/alloc-tracker/alloc-report.py
"""
import collections
import importlib.util
import sys

# (case, dirty kB, live kB by holder, freed kB by holder, texts the line holds, texts it must not hold)
CASES = [
    ("live blocks within the dirty pages", 1000, {"Mesh::Upload": 600}, {"Texture::Load": 300},
     ["dirty 1000 kB, live 600 kB, free or overhead 400 kB", "live holders (kB): Mesh::Upload 600",
      "freed there (kB, the last block's arena): Texture::Load 300"], []),
    ("a large block not yet written", 2044, {"AudioClip::Decode": 10000}, {},
     ["dirty 2044 kB, live 10000 kB, 7956 kB of it on pages never written, free or overhead 0 kB"],
     ["-7956", "overhead -"]),
    ("holders too small to name", 900, {"a": 1, "b": 2}, {"c": 1},
     ["live holders (kB): none of 64 kB or more", "freed there (kB, the last block's arena): none of 64 kB or more"],
     ["(kB): ;", "(kB): \n"]),
]


class Symbols:
    """Every frame is a function of the program's own module, named by its address."""

    NAMES = {0x1000: "KitAlloc", 0x2000: "IndexSymbols", 0x3000: "AudioClip::Decode", 0x4000: "js::gc::MapChunk"}

    def lookup(self, address):
        return ("player", self.NAMES[address])

    def image_end(self, path):
        return 0


KB = 1024
AREA = 0x7f0000100000  # not 64 MiB aligned: no thread arena
# (case, the area's size and dirty kB, its records (offset kB, size kB, frame, resident kB or None),
#  the C library's mapped large blocks live in it (kB), the rows it must give)
MERGED = [
    ("two records at the start of a merged area of large blocks", 4400, 4400,
     [(0, 376, 0x1000, 376), (376, 296, 0x2000, 296)], 3728,
     {("mmap", "KitAlloc"): 376, ("mmap", "IndexSymbols"): 296, ("malloc", "AudioClip::Decode"): 3728,
      ("malloc-free", "freed or overhead, mapped large blocks"): 0}),
    ("a record partly written, the blocks beside it with free space", 4096, 2048,
     [(0, 1024, 0x4000, 512)], 1024,
     {("mmap", "js::gc::MapChunk"): 512, ("malloc", "AudioClip::Decode"): 1024,
      ("malloc-free", "freed or overhead, mapped large blocks"): 512}),
    ("an older record without resident pages: its part of the area", 4000, 2000,
     [(0, 1000, 0x1000, None)], 1500,
     {("mmap", "KitAlloc"): 500, ("malloc", "AudioClip::Decode"): 1500,
      ("malloc-free", "freed or overhead, mapped large blocks"): 0}),
    ("a record alone in its area", 1024, 1024, [(0, 1024, 0x2000, 1024)], 0,
     {("mmap", "IndexSymbols"): 1024, ("malloc-free", "freed or overhead, mapped large blocks"): 0}),
]


def merged_failures(report):
    failures = 0
    for name, size, dirty, records, large, wanted in MERGED:
        run = {"own": [], "vmas": [{"start": AREA, "end": AREA + size * KB, "perms": "rw-p", "offset": 0,
                                     "inode": 0, "path": "", "dirty": dirty}],
               "maps": [(AREA + at * KB, AREA + (at + length) * KB, frame, None if res is None else res * KB)
                        for at, length, frame, res in records],
               "stacks": {frame: {"live": 0, "frames": [frame]} for _, _, frame, _ in records},
               "arena_live": {"main": 0, "thread": 0, "mapped": large * KB}}
        if large:
            run["stacks"][0x3000] = {"live": large * KB, "frames": [0x3000]}
        rows, _ = report.classify(run, Symbols(), "player")
        for key, kb in wanted.items():
            if abs(rows.get(key, 0.0) - kb) > 0.5:
                print(f"{name}: row {key} is {rows.get(key, 0.0):.1f} kB, not {kb}")
                failures += 1
        if abs(sum(rows.values()) - dirty) > 0.5 or min(rows.values()) < -0.5:
            print(f"{name}: rows {dict(rows)} do not add up to the area's {dirty} kB")
            failures += 1
    return failures


def main():
    spec = importlib.util.spec_from_file_location("alloc_report", sys.argv[1])
    report = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(report)
    failures = 0
    for name, dirty, live, freed, wanted, unwanted in CASES:
        line = report.arena_line(0x7f0000000000, dirty, collections.Counter(live), collections.Counter(freed), 256)
        for text in wanted:
            if text not in line:
                print(f"{name}: '{text}' not in: {line}")
                failures += 1
        for text in unwanted:
            if text in line + "\n":
                print(f"{name}: '{text}' in: {line}")
                failures += 1
    failures += merged_failures(report)
    print("ok" if failures == 0 else f"{failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
