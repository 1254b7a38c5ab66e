#!/usr/bin/env python3
"""The data tool as the build runs it, on changed copies of the sample
project: a misspelt start-up script, script class or component class stops
it before the scene is written, with one line naming the reference's file
and line and the name meant; a script that nothing starts is warned about
once, and not at all with --no-warnings.

    SampleDataToolChecksTest.py <dazaz-sample-data> <script glue> <sample folder>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def changed_copy(sample, folder, edits):
    project = os.path.join(folder, "sample")
    shutil.rmtree(project, ignore_errors=True)
    shutil.copytree(sample, project)
    for name, old, new in edits:
        path = os.path.join(project, name)
        if old is None:
            with open(path, "w") as out:
                out.write(new)
            continue
        with open(path) as source:
            text = source.read()
        if old not in text:
            raise SystemExit("%s has no '%s' to change" % (name, old))
        with open(path, "w") as out:
            out.write(text.replace(old, new, 1))
    return project


def main():
    tool, glue, sample = sys.argv[1:4]
    failures = 0
    # The edits, the tool's extra options; the exit status and the line it
    # must print once (a regular expression).
    cases = [
        ("a misspelt start-up script",
         [("ProjectSettings.txt", "main, path, sound,", "main, path, sounds,")], [], 1,
         r"dazaz-sample-data: ProjectSettings\.txt:\d+: startupScripts: no script 'sounds' in .*/Scripts "
         r"\(scripts: .*\); did you mean 'sound'\?"),
        ("a misspelt script class",
         [("Scenes/level0.txt", "FallingCrate3 0.5 6 10.5 FallingCrate ", "FallingCrate3 0.5 6 10.5 FallingCrat ")],
         [], 1,
         r"dazaz-sample-data: level0\.txt:\d+: FallingCrate3: the script class 'FallingCrat' is named in no script "
         r"of .*/Scripts; did you mean 'FallingCrate'\?"),
        ("a misspelt component class",
         [("Scenes/level0.txt", "component=HarbourSettings", "component=HarbourSetings")], [], 1,
         r"dazaz-sample-data: level0\.txt:\d+: Settings: the component class 'HarbourSetings' is not in the game's "
         r"assembly; did you mean 'HarbourSettings'\?"),
        ("a script nothing starts", [("Scripts/tide.js", None, "var tide = 1;\n")], [], 0,
         r"dazaz-sample-data: warning: Scripts/tide\.js is named by no startupScripts list \(ProjectSettings\.txt:\d+\) "
         r"and required by no script: it does not run"),
        ("a script nothing starts, without warnings", [("Scripts/tide.js", None, "var tide = 1;\n")],
         ["--no-warnings"], 0, None),
    ]
    with tempfile.TemporaryDirectory() as folder:
        for label, edits, options, status, line in cases:
            project = changed_copy(sample, folder, edits)
            data = os.path.join(folder, "Data")
            shutil.rmtree(data, ignore_errors=True)
            result = subprocess.run([tool] + options + ["--script", glue, project, data], capture_output=True,
                                    text=True)
            said = result.stdout + result.stderr
            if result.returncode != status:
                print("%s: exit status %d, expected %d:\n%s" % (label, result.returncode, status, said))
                failures += 1
            if line is not None and len(re.findall(line, said)) != 1:
                print("%s: expected one line matching %s:\n%s" % (label, line, said))
                failures += 1
            if line is None and "warning:" in said:
                print("%s: a warning was printed:\n%s" % (label, said))
                failures += 1
            if status != 0 and os.path.exists(os.path.join(data, "level0")):
                print("%s: the scene was written" % label)
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
