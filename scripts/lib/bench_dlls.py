"""The driver of scripts/bench-dlls: speaks the Windows benchmark host's line protocol
(tests/host/bench_host_win.cpp) and prints the best repetition of each DLL."""
import argparse
import os
import subprocess
import sys


def main():
    tree = sys.argv.pop(1)
    parser = argparse.ArgumentParser(prog="scripts/bench-dlls")
    parser.add_argument("build", choices=["win32", "win64"])
    parser.add_argument("name")
    parser.add_argument("folders", nargs="+")
    parser.add_argument("--set", action="append", default=[], metavar="INDEX=VALUE")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--blocks", type=int, default=1000)
    parser.add_argument("--cpu", default="1")
    parser.add_argument("--signal", choices=["noise", "silence", "both"], default="both")
    parser.add_argument("--widths", default="", metavar="W[,W...]")
    a = parser.parse_args()
    if a.reps < 1 or a.blocks < 1:
        parser.error("--reps and --blocks take a positive count")
    for s in a.set:
        index, eq, value = s.partition("=")
        if not eq or not index.isdigit():
            parser.error("--set takes INDEX=VALUE, not " + s)
    # Each folder's DLL runs at each width in turn (widest, avx, sse2: QXM_VECTOR_WIDTH as
    # the DLL reads it when opened); without --widths, at the width the environment gives.
    widths = a.widths.split(",") if a.widths else [None]
    for w in widths:
        if w not in (None, "widest", "avx", "sse2"):
            parser.error("--widths takes widest, avx or sse2, not " + w)
    folders = [os.path.abspath(f) for f in a.folders]
    for f in folders:
        if not os.path.isfile(os.path.join(f, a.name + ".dll")):
            sys.exit("bench-dlls: no %s.dll in %s" % (a.name, f))
    signals = ["noise", "silence"] if a.signal == "both" else [a.signal]
    # As the native peer benchmark starts the host: the tree's own prefix, Wine's messages
    # off, no add-ons fetched; the 32-bit loader for win32.
    env = dict(os.environ, WINEPREFIX=tree + "/wineprefix", WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=", WINELOADER="/usr/lib/wine/wine64")
    loader = "/usr/lib/wine/wine" if a.build == "win32" else "/usr/lib/wine/wine64"
    host = subprocess.Popen(
        ["taskset", "-c", a.cpu, loader, tree + "/bin/windows_bench_host.exe"],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)

    def ask(*fields):
        host.stdin.write("\t".join(fields) + "\n")
        host.stdin.flush()
        answer = host.stdout.readline().strip()
        if not answer:
            sys.exit("bench-dlls: the benchmark host ended")
        return answer

    best = {}
    try:
        for _ in range(a.reps):
            for signal in signals:
                for f, w in [(f, w) for f in folders for w in widths]:
                    if w is not None:
                        ask("env", "QXM_VECTOR_WIDTH", *([] if w == "widest" else [w]))
                    answer = ask("open", "Z:" + f + "/", a.name, signal, *a.set)
                    if answer != "ok":
                        sys.exit("bench-dlls: %s: %s" % (f, answer))
                    ask("run", "50")  # warm the caches and the branch history
                    answer = ask("run", str(a.blocks))
                    if not answer.startswith("ns "):
                        sys.exit("bench-dlls: %s: %s" % (f, answer))
                    ns = float(answer.split()[1]) / (a.blocks * 512)
                    ask("close")
                    key = (signal, f, w)
                    best[key] = min(best.get(key, ns), ns)
    finally:
        host.stdin.close()
        host.wait()
    rows = [(shown + ("" if w is None else " " + w), f, w) for shown, f in zip(a.folders, folders)
            for w in widths]
    width = max(len(r[0]) for r in rows)
    print("%-*s  %s" % (width, "ns per frame, best of %d" % a.reps, "  ".join(
        "%9s" % s for s in signals)))
    for shown, f, w in rows:
        print("%-*s  %s" % (width, shown, "  ".join("%9.1f" % best[(s, f, w)] for s in signals)))


if __name__ == "__main__":
    main()
