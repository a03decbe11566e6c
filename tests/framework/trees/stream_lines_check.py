#!/usr/bin/env python3
"""Holds the text stream viewer's line counts against Python's universal newlines and
wc -l: makes text files with LF, CR LF, CR and mixed line ends (and LF CR pairs, which the
viewer takes as one line end where Python sees two: those files carry their expected counts)
in a fresh temporary folder, has the test program count their lines there, and compares.

    stream_lines_check.py [--windows] PROGRAM [LAUNCHER ARGS...]

The program (with its launcher, for example scripts/wine-run) runs the test
TextStreamLines.FilesOfTheLineCheck with QXM_STREAM_LINES naming the folder.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile


def fixtures():
    rnd = random.Random(47)
    files = {
        "lf.txt": b"alpha\nbeta\n\ngamma\n",
        "lf-open.txt": b"alpha\nbeta\ngamma",
        "crlf.txt": b"one\r\ntwo\r\n\r\nthree\r\n",
        "crlf-open.txt": b"one\r\ntwo",
        "cr.txt": b"x\ry\r\rz\r",
        "cr-open.txt": b"x\ry",
        "mixed.txt": b"a\nb\r\nc\rd\n\ne\r\n\r\nf\r\rg",
        "single.txt": b"\n",
        "empty.txt": b"",
        "no-end.txt": b"just one line",
    }
    # Large files across the blocks the index reads: random lines with the three line ends
    # (no LF followed by CR), and a pair split at a block's edge.
    ends = [b"\n", b"\r\n", b"\r"]
    parts = []
    for _ in range(60000):
        parts.append(bytes(rnd.choice(b"abc def") for _ in range(rnd.randrange(0, 90))))
        parts.append(rnd.choice(ends))
    # An empty line after an LF that is ended by a CR would be an LF CR pair: keep it apart.
    files["big-mixed.txt"] = b"".join(parts).replace(b"\n\r", b"\nq\r")
    files["big-lf.txt"] = b"\n".join(
        bytes(rnd.choice(b"xyz 12") for _ in range(rnd.randrange(0, 120))) for _ in range(50000))
    block = 1 << 18
    files["split-pair.txt"] = b"a" * (block - 1) + b"\r\nb\r\nc"
    files["split-cr.txt"] = b"a" * (block - 1) + b"\rb\rc\n"
    return files


# Files with LF CR pairs, one line end each here, and their line counts.
LF_CR = {
    "lfcr.txt": (b"a\n\rb\n\rc", 3),
    "lfcr-mixed.txt": (b"a\n\rb\r\nc\nd\n\r", 4),
}


def python_lines(path):
    with open(path, "r", newline=None, encoding="latin-1") as f:
        return len(f.readlines())


def wc_lines(path):
    out = subprocess.run(["wc", "-l", path], check=True, capture_output=True, text=True).stdout
    return int(out.split()[0])


def main(argv):
    windows = argv and argv[0] == "--windows"
    if windows:
        argv = argv[1:]
    folder = tempfile.mkdtemp(prefix="qxm-stream-lines-")
    try:
        files = fixtures()
        files.update({name: data for name, (data, _) in LF_CR.items()})
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        env = dict(os.environ)
        env["QXM_STREAM_LINES"] = ("Z:" + folder.replace("/", "\\")) if windows else folder
        cmd = argv + ["--gtest_filter=TextStreamLines.FilesOfTheLineCheck", "--gtest_brief=1"]
        run = subprocess.run(cmd, env=env, capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            print("stream_lines_check: the test program failed")
            return 1
        counts = {}
        with open(os.path.join(folder, "counts.out")) as f:
            for line in f:
                name, count = line.split()
                counts[name] = int(count)
        failures = 0
        for name, data in sorted(files.items()):
            path = os.path.join(folder, name)
            if name not in counts:
                print(f"{name}: not counted")
                failures += 1
                continue
            got = counts[name]
            universal = python_lines(path)
            # An empty stream shows one empty line.
            expected = LF_CR[name][1] if name in LF_CR else max(1, universal)
            wc = wc_lines(path)
            ok = got == expected
            if name not in LF_CR and data.count(b"\r") == data.count(b"\r\n"):
                # Every line ends with LF (alone or after CR): wc -l counts them, one line
                # fewer when the last line has no end.
                ok = ok and got == max(1, wc + (0 if data.endswith(b"\n") else 1))
            print(f"{name}: viewer {got}, universal newlines {universal}, wc -l {wc}"
                  f"{'' if ok else '  MISMATCH'}")
            failures += 0 if ok else 1
        if failures:
            print(f"stream_lines_check: {failures} file(s) differ")
            return 1
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
