#!/usr/bin/env python3
"""The script reference's staleness check (tools/JsBindGen/script-reference.py
--check): it passes on the reference as generated, and fails, naming the
command that makes it again, when the description gains a member, loses one
or changes a type, or when the reference was edited by hand.

    ScriptReferenceTest.py <script-reference.py> <BoundApi.txt>
"""
import os
import shutil
import subprocess
import sys
import tempfile


def check(tool, api, out):
    return subprocess.run([sys.executable, tool, "--api", api, "--out", out, "--check"], capture_output=True,
                          text=True)


def main():
    tool, api = sys.argv[1:3]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, "BoundApi.txt")
        out = os.path.join(folder, "ScriptReference.md")
        shutil.copy(api, copy)
        subprocess.run([sys.executable, tool, "--api", copy, "--out", out], check=True)
        with open(out) as made:
            reference = made.read()
        for needed in ("#### class DazazEngine.AudioSource", "- method `Play()` -> void", "### `Runtime/Audio`",
                       "## Namespace Pathfinding", "#### static class StopwatchRegistry"):
            if needed not in reference:
                print("the reference has no '%s'" % needed)
                failures += 1
        if check(tool, copy, out).returncode != 0:
            print("--check fails on the reference it just wrote")
            failures += 1
        with open(api) as source:
            original = source.read()
        changes = [
            ("a member appended to a class", original.replace(
                "  method SupportsRenderTextureFormat bool static (int format)\n",
                "  method SupportsRenderTextureFormat bool static (int format)\n  property battery int get static\n",
                1)),
            ("a member removed", original.replace("  property isDone bool get\n", "", 1)),
            ("a type changed", original.replace("  property progress float get\n", "  property progress int get\n", 1)),
        ]
        for label, text in changes:
            if text == original:
                print("%s: the change did not apply to the description" % label)
                failures += 1
                continue
            with open(copy, "w") as changed:
                changed.write(text)
            result = check(tool, copy, out)
            if result.returncode == 0 or "script-reference.py" not in result.stderr:
                print("%s: --check passed or did not say how to regenerate: %s" % (label, result.stderr))
                failures += 1
        shutil.copy(api, copy)
        with open(out, "a") as edited:
            edited.write("\nedited by hand\n")
        if check(tool, copy, out).returncode == 0:
            print("a reference edited by hand passed --check")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
