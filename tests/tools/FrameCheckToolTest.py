#!/usr/bin/env python3
"""dazaz-frame-check on small frames written here: each statistic against the
same figure counted in Python (rectangles that overlap, reach past the image
or hold nothing), the batch mode answering each request as a run of its own
would, an error as a line that leaves the batch going, and a frame rewritten
in the middle of a batch read again."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def fail(text):
    print(text, file=sys.stderr)
    sys.exit(1)


def write_png(path, width, height, pixel):
    """An RGBA PNG whose pixel (x, y) is pixel(x, y)."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


W, H = 40, 30


def first(x, y):
    return (x * 5, y * 8, 100, 255)


def second(x, y):
    # Differs from the first by more than 24 in red where x >= 20.
    return (x * 5 + (30 if x >= 20 else 10), y * 8, 100, 255)


def in_region(x, y, inside, rects):
    return any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in rects) == inside


def pixels(inside, rects):
    return [(x, y) for y in range(H) for x in range(W) if in_region(x, y, inside, rects)]


def words(*parts):
    return [str(part) for part in parts]


REGIONS = [
    ("inside", [(5, 5, 15, 12)]),
    ("inside", [(5, 5, 15, 12), (10, 8, 25, 20)]),   # overlapping
    ("inside", [(-10, -10, 8, 4), (35, 25, 99, 99)]),  # past the edges
    ("inside", [(10, 10, 5, 5)]),                      # holds nothing
    ("outside", [(0, 0, 0, 0)]),                       # the whole frame
    ("outside", [(0, 0, 20, 30), (30, 0, 40, 10)]),
]


def expected(a, b):
    """(request words, answer) pairs counted here."""
    cases = [(words("pixel", a, 3, 4), "%d %d %d %d" % first(3, 4))]
    for kind, rects in REGIONS:
        region = [kind] + [str(v) for rect in rects for v in rect]
        inside = pixels(kind == "inside", rects)
        brightness = [0.299 * first(x, y)[0] + 0.587 * first(x, y)[1] + 0.114 * first(x, y)[2] for x, y in inside]
        mean = sum(brightness) / len(brightness) if brightness else 0.0
        cases.append((["mean", a] + region, "%.2f %d" % (mean, len(inside))))
        differing = sum(1 for x, y in inside if abs(first(x, y)[0] - second(x, y)[0]) > 24)
        share = 100.0 * differing / len(inside) if inside else 0.0
        cases.append((["differ", a, b] + region, "%.3f %d %d" % (share, differing, len(inside))))
        near = sum(1 for x, y in inside if abs(first(x, y)[0] - 60) <= 12 and abs(first(x, y)[1] - 80) <= 12 and
                   abs(first(x, y)[2] - 100) <= 12)
        cases.append((["near", a, "60", "80", "100", "12"] + region,
                      "%d %.3f" % (near, 100.0 * near / len(inside) if inside else 0.0)))
    near = [(x, y) for x, y in pixels(True, [(0, 0, W, H)])
            if all(abs(c - want) <= 12 for c, want in zip(first(x, y)[:3], (60, 80, 100)))]
    box = (min(x for x, _ in near), min(y for _, y in near), max(x for x, _ in near) + 1, max(y for _, y in near) + 1)
    cases.append((words("bbox", a, 60, 80, 100, 12), "%d %d %d %d" % box))
    cases.append((words("bbox", a, 1, 2, 3, 0), "none"))
    return cases


BAD = [
    ["pixel"],
    ["pixel", "missing.png", "1", "1"],
    ["stare", "A"],
    ["pixel", "A", "40", "0"],
    ["mean", "A", "inside"],
    ["mean", "A", "sideways", "0", "0", "1", "1"],
    ["mean", "A", "inside", "0", "0", "1", "x"],
    ["differ", "A", "SMALL", "outside", "0", "0", "0", "0"],
    ["bbox", "A", "1", "2", "3", "0", "inside"],
]


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        a, b, small = (os.path.join(folder, name) for name in ("a.png", "b.png", "small.png"))
        write_png(a, W, H, first)
        write_png(b, W, H, second)
        write_png(small, 4, 4, first)
        cases = expected(a, b)
        bad = [[{"A": a, "SMALL": small}.get(word, word) for word in request] for request in BAD]

        for request, answer in cases:
            run = subprocess.run([tool] + request, capture_output=True, text=True, timeout=30)
            if run.returncode != 0 or run.stdout.strip() != answer:
                fail("%s: expected '%s', got %d '%s' %s" % (request, answer, run.returncode, run.stdout, run.stderr))
        errors = {}
        for request in bad:
            run = subprocess.run([tool] + request, capture_output=True, text=True, timeout=30)
            if run.returncode != 2 or run.stdout or not run.stderr.startswith("dazaz-frame-check: "):
                fail("%s: expected status 2 and a message, got %d '%s' '%s'" %
                     (request, run.returncode, run.stdout, run.stderr))
            errors[tuple(request)] = run.stderr[len("dazaz-frame-check: "):].strip()

        # A batch answers alike, an error in its place, and goes on.
        requests = [request for request, _ in cases] + bad + [cases[1][0]]
        answers = [answer for _, answer in cases] + ["error: " + errors[tuple(request)] for request in bad] + \
            [cases[1][1]]
        batch = subprocess.run([tool, "batch"], input="".join("\t".join(r) + "\n" for r in requests),
                               capture_output=True, text=True, timeout=60)
        if batch.returncode != 0 or batch.stdout.splitlines() != answers:
            fail("batch: expected\n%s\ngot %d\n%s\n%s" % ("\n".join(answers), batch.returncode, batch.stdout,
                                                          batch.stderr))

        # A frame rewritten while the batch runs is read again.
        process = subprocess.Popen([tool, "batch"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

        def ask(request):
            process.stdin.write("\t".join(request) + "\n")
            process.stdin.flush()
            return process.stdout.readline().strip()

        before = ask(words("pixel", a, 30, 0))
        write_png(a, W, H, second)
        # A later time than the first write's, whatever the clock's grain.
        stamp = os.stat(a).st_mtime_ns + 1000000
        os.utime(a, ns=(stamp, stamp))
        after = ask(words("pixel", a, 30, 0))
        process.stdin.close()
        if process.wait(timeout=30) != 0:
            fail("batch: exit status %d at the end of its input" % process.returncode)
        if before != "%d %d %d %d" % first(30, 0) or after != "%d %d %d %d" % second(30, 0):
            fail("batch: the rewritten frame answered '%s' then '%s'" % (before, after))
    return 0


if __name__ == "__main__":
    sys.exit(main())
