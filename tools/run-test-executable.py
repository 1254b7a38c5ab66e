#!/usr/bin/env python3
# Runs one GoogleTest executable whole (or one of its shards) for CTest, as
# cmake/DazazTests.cmake registers it when DAZAZ_TEST_EXECUTABLES=1: the
# whole output goes to a log file, and what is printed is only what a reader
# of a failed run needs: each failed case with its failure lines, the case
# that was running when the process crashed, aborted or ran out of time, and
# any sanitizer report, then the counts and the log's path.
#   run-test-executable.py --timeout SECONDS --log FILE -- EXECUTABLE [ARG...]
# Exits with the executable's status (1 when it was killed or timed out).
import argparse
import os
import re
import signal
import subprocess
import sys
import time

RUN = re.compile(r"^\[ RUN      \] (\S+)")
END = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] (\S+) \(")
REPORT = re.compile(r"^==\d+==ERROR: |^SUMMARY: \w+Sanitizer|runtime error:|^LeakSanitizer has encountered")
CASE_LINES = 60
TAIL_LINES = 80
REPORT_LINES = 150


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    name = os.path.basename(command[0])
    os.makedirs(os.path.dirname(args.log), exist_ok=True)

    started = time.monotonic()
    timed_out = False
    with open(args.log, "wb") as log:
        # A session of its own, so that a time-out ends the processes the
        # cases started too.
        child = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                 start_new_session=True)
        try:
            status = child.wait(timeout=args.timeout)
        except subprocess.TimeoutExpired:
            timed_out = True
            os.killpg(child.pid, signal.SIGTERM)
            try:
                child.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()
            status = 1
    elapsed = time.monotonic() - started

    with open(args.log, "r", encoding="utf-8", errors="replace") as log:
        lines = log.read().splitlines()

    passed = failed = skipped = 0
    failures = []  # (case, first line, last line)
    running = None  # (case, first line)
    reports = []
    for i, line in enumerate(lines):
        m = RUN.match(line)
        if m:
            running = (m.group(1), i)
            continue
        m = END.match(line)
        if m and running is not None and m.group(2) == running[0]:
            kind = m.group(1)
            if kind == "OK":
                passed += 1
            elif kind == "SKIPPED":
                skipped += 1
            else:
                failed += 1
                failures.append((running[0], running[1], i))
            running = None
            continue
        if REPORT.search(line) and (not reports or i > reports[-1] + REPORT_LINES):
            reports.append(i)

    out = []
    for case, first, last in failures:
        out.append(f"[  FAILED  ] {case}")
        block = lines[first + 1:last]
        if len(block) > CASE_LINES:
            block = block[:CASE_LINES] + [f"    ... ({len(block) - CASE_LINES} more lines in the log)"]
        out.extend("    " + line for line in block)
    if running is not None:
        why = f"ran out of its {args.timeout:.0f} s" if timed_out else "ended"
        out.append(f"[  FAILED  ] {running[0]} (the process {why} inside this case)")
        tail = lines[running[1] + 1:]
        out.extend("    " + line for line in tail[-TAIL_LINES:])
    elif timed_out:
        out.append(f"{name}: ran out of its {args.timeout:.0f} s between cases")
    for first in reports:
        # A report inside a case already printed is not printed again.
        if any(f < first < l for _, f, l in failures) or (running is not None and first > running[1]):
            continue
        out.append(f"{name}: sanitizer report after the cases ran (a leak at exit names its case in the stacks):")
        out.extend("    " + line for line in lines[first:first + REPORT_LINES])
    if status != 0 and not out:
        out.append(f"{name}: exited with status {status} after its cases; the end of its output:")
        out.extend("    " + line for line in lines[-TAIL_LINES:])

    counts = f"{passed} cases passed"
    if failed:
        counts += f", {failed} failed"
    if skipped:
        counts += f", {skipped} skipped"
    how = f"killed by signal {-status}" if status < 0 else f"status {status}"
    out.append(f"{name}: {counts} in {elapsed:.1f} s ({how}); whole output: {args.log}")
    print("\n".join(out))
    sys.exit(0 if status == 0 else (status if 0 < status < 256 else 1))


if __name__ == "__main__":
    main()
