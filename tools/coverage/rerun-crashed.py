#!/usr/bin/env python3
"""Runs again, without the case that crashed, every test executable of the
last ctest run that a signal ended: the cases after the crash count for the
coverage too. Each run leaves out one more case, until the executable ends
without a signal (at most 20 runs an executable). LLVM_PROFILE_FILE is
inherited, so the runs' profiles join the suite's.

usage: rerun-crashed.py <build-dir>
"""
import os
import re
import subprocess
import sys

RUN = re.compile(r"^\[ RUN      \] (\S+)")
END = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] (\S+) \(")


def crashed(executable_logs):
    """(executable, log) of each test whose run a signal ended."""
    out = []
    text = open(executable_logs, errors="replace").read()
    for block in re.split(r"^\d+/\d+ Testing: ", text, flags=re.M):
        m = re.search(r'^Command: .*"--log" "([^"]+)" "--" "([^"]+)"', block, re.M)
        if m and "killed by signal" in block:
            out.append((m.group(2), m.group(1)))
    return out


def stopped_in(lines):
    """The case that was running when the output ends."""
    running = None
    for line in lines:
        m = RUN.match(line)
        if m:
            running = m.group(1)
        elif END.match(line):
            running = None
    return running


def main():
    build = sys.argv[1]
    seen = set()
    for exe, log in crashed(os.path.join(build, "Testing", "Temporary", "LastTest.log")):
        if exe in seen:
            continue
        seen.add(exe)
        lines = open(log, errors="replace").read().splitlines()
        skip = []
        for _ in range(20):
            case = stopped_in(lines)
            if case is None:
                break
            skip.append(case)
            env = {k: v for k, v in os.environ.items() if not k.startswith("GTEST_")}
            run = subprocess.run([exe, "--gtest_filter=-" + ":".join(skip)], cwd=os.path.dirname(exe), env=env,
                                 stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace",
                                 timeout=1200)
            lines = run.stdout.splitlines()
            if run.returncode >= 0:
                break
        print(f"rerun-crashed: {os.path.basename(exe)} again without {', '.join(skip)}")


if __name__ == "__main__":
    main()
