#!/usr/bin/env python3
"""The arena lines of tools/alloc-tracker/alloc-report.py: what an arena's
dirty pages hold, from the live bytes the record gives for it.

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
    print("ok" if failures == 0 else f"{failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
