#!/usr/bin/env python3
"""The check of what scripts are promised (tools/JsBindGen/script-reach.py
--check): it passes on the project's list and description, and fails, naming
the row, when the description it is held to is stale (a member gone, a static
member made instance, an overload's parameter changed, a class described
twice) or a row loses the reason that excused it; a new row with a reason
passes unbound.

    ScriptReachTest.py <script-reach.py> <BoundApi.txt> <script-reach.tsv>
"""
import os
import subprocess
import sys
import tempfile


def check(tool, api, rows):
    return subprocess.run([sys.executable, tool, "--api", api, "--list", rows, "--check"], capture_output=True,
                          text=True)


def main():
    tool, api, rows = sys.argv[1:4]
    failures = 0
    with open(api) as source:
        description = source.read()
    with open(rows) as source:
        listed = source.read()
    # (what changed, description, list, the text the failure must name; None: the check passes)
    cases = [
        ("the project's own files", description, listed, None),
        ("a bound member removed", description.replace("  method HasNotices bool ()\n", "", 1), listed,
         "NoticeStack HasNotices (method)"),
        ("a static method made instance",
         description.replace("  method SetStatusText void static (string text)\n",
                             "  method SetStatusText void (string text)\n", 1), listed,
         "GameBootstrap SetStatusText (method static) is not bound: the method is instance"),
        ("an overload's parameter changed",
         description.replace("  method ZoomTo CountdownTimerEntry (float duration [finite])\n",
                             "  method ZoomTo CountdownTimerEntry (int duration)\n", 1), listed,
         "no overload taking (float)"),
        ("a property left without its setter",
         description.replace("  property graphicsMode int getset static\n",
                             "  property graphicsMode int get static\n", 1), listed,
         "GameConfig set_graphicsMode (property static)"),
        ("a class described twice", description + "class 9999 NoticeStack class 0\n", listed,
         "NoticeStack is described at slots"),
        ("a reason removed", description,
         listed.replace("StreamCipher\tWipe\tmethod\t\tbound as Rc4Cipher.Wipe\n", "StreamCipher\tWipe\tmethod\t\t\n", 1),
         "StreamCipher Wipe (method) is not bound: the class is not described"),
        ("an unbound row with its reason", description,
         listed + "NoticeStack\tFade\tmethod\t\tthe stack fades its notices itself\n", None),
    ]
    with tempfile.TemporaryDirectory() as folder:
        api_copy = os.path.join(folder, "BoundApi.txt")
        rows_copy = os.path.join(folder, "script-reach.tsv")
        for label, text, table, named in cases:
            if label != "the project's own files" and (text, table) == (description, listed):
                print("%s: the change did not apply" % label)
                failures += 1
                continue
            with open(api_copy, "w") as out:
                out.write(text)
            with open(rows_copy, "w") as out:
                out.write(table)
            result = check(tool, api_copy, rows_copy)
            if named is None and result.returncode != 0:
                print("%s: the check failed: %s" % (label, result.stderr))
                failures += 1
            elif named is not None and (result.returncode == 0 or named not in result.stderr):
                print("%s: the check passed or did not name '%s': %s" % (label, named, result.stderr))
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
