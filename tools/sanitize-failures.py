#!/usr/bin/env python3
# Reads the JUnit file of a ctest run under the sanitizers (tools/sanitize.sh)
# and prints each failed case with the lines that matter: its sanitizer
# report, or its failed assertions and the end of its output. Exits 1 when any
# failed case holds a sanitizer report (never run again), 0 otherwise.
import re
import sys
import xml.etree.ElementTree as ET

REPORT = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:|SUMMARY: UndefinedBehaviorSanitizer")
FAILURE = re.compile(r"^\[  FAILED  \]|: Failure$|LeakSanitizer has encountered a fatal error")

root = ET.parse(sys.argv[1]).getroot()
reported = False
for case in root.iter("testcase"):
    failed = case.get("status") == "fail" or case.find("failure") is not None or case.find("error") is not None
    if not failed:
        continue
    out = case.findtext("system-out") or ""
    lines = out.splitlines()
    report = [i for i, line in enumerate(lines) if REPORT.search(line)]
    kind = "REPORT" if report else "FAILED"
    reported = reported or bool(report)
    print(f"sanitize: {kind} {case.get('name')}")
    if report:
        first = report[0]
        shown = lines[max(0, first - 2):first + 40]
    else:
        marks = [i for i, line in enumerate(lines) if FAILURE.search(line)]
        first = marks[0] if marks else max(0, len(lines) - 30)
        shown = lines[max(0, first - 10):first + 20]
    for line in shown:
        print("    " + line)
sys.exit(1 if reported else 0)
