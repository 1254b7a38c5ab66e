#!/usr/bin/env python3
"""The verdict tools/run.sh --fail-on-script-errors gives on a run's console
(tools/script-verdict.sh): its exit status and the lines it prints, for
scripts that ran clean, scripts that did not load in the first scene's host
and in the one of a scene that arrived later (the online road), script
errors and their counted repeats, and a warning the binding gave a script,
which threw nothing.

    ScriptVerdictTest.py <script-verdict.sh>
"""
import os
import subprocess
import sys
import tempfile

# A script error's trailer names the logger; a warning's names the script.
ERROR_TRAILER = [" ", "(Filename: artifacts/generated/common/runtime/DebugBindings.gen Line: 51)", ""]
UNBOUND = "; the script components of their classes stay unbound"
WARNING = ["blink.js:78: DazazEngine.Time has no static member 'timeScal'; did you mean 'timeScale'?", " ",
           "(Filename: blink.js Line: 78)", ""]
THROW = ["blink.js:80: Error: the tide is at 4"] + ERROR_TRAILER

# The console's lines; the verdict's status, the lines it must print and
# those it must leave out.
CASES = [
    ("clean", ["Harbour Lights: scripts running, 32 lanterns lit"], 0, [], ["run.sh:"]),
    ("a warning alone", WARNING, 0, [], ["run.sh:"]),
    ("a warning and a throw", WARNING + THROW +
     ["This line was repeated 29 more times within 1 s: blink.js:80: Error: the tide is at 33"], 1,
     ["run.sh: the scripts threw 30 errors at 1 place: blink.js:80 (30 times)"], ["blink.js:78"]),
    ("an error without its trailer", ["ui.js:9: TypeError: x is undefined"], 1,
     ["run.sh: the scripts threw 1 error at 1 place: ui.js:9"], []),
    ("a script of each scene did not load",
     ["broken.js:1: ReferenceError: undefinedThing is not defined"] + ERROR_TRAILER +
     ["JsEngineHost: the scripts did not load (broken)" + UNBOUND, "JsEngineHost: the scripts did not load (tide, "
      "bell)" + UNBOUND], 1, ["run.sh: 3 scripts did not load: broken, tide, bell",
                              "run.sh: the scripts threw 1 error at 1 place: broken.js:1"], []),
]


def main():
    tool = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for label, lines, expected, printed, left_out in CASES:
            console = os.path.join(folder, "console.txt")
            with open(console, "w") as out:
                out.write("\n".join(lines) + "\n")
            result = subprocess.run(["bash", tool, console], capture_output=True, text=True)
            output = result.stdout + result.stderr
            if result.returncode != expected:
                print("%s: exit status %d, expected %d:\n%s" % (label, result.returncode, expected, output))
                failures += 1
            for line in printed:
                if line + "\n" not in output:
                    print("%s: '%s' not printed:\n%s" % (label, line, output))
                    failures += 1
            for line in left_out:
                if line in output:
                    print("%s: '%s' printed:\n%s" % (label, line, output))
                    failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
