#!/usr/bin/env python3
"""Compares two gdi-probe outputs metric by metric: the reference GDI's
(first) and the layer's (second). A metric missing on one side disagrees.
Prints each disagreement and the count that agree;
exits 1 when any disagree and the agreement is below --goal percent, or
when a text-width metric disagrees."""
import sys


def read(path):
    metrics = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3:
                metrics[parts[0]] = parts[1:]
    return metrics


def runs(text):
    pixels = set()
    if text == "-":
        return pixels
    for run in text.split(","):
        y, xs = run.split(":")
        x0, x1 = xs.split("-")
        pixels.update((int(y), x) for x in range(int(x0), int(x1) + 1))
    return pixels


def agree(ref, got):
    kind = ref[0]
    if got[0] != kind:
        return False, "kind %s vs %s" % (kind, got[0])
    if kind == "set":
        a, b = runs(ref[2]), runs(got[2])
        return a == b, "%s vs %s pixels, %d differ" % (ref[1], got[1], len(a ^ b))
    r, g = int(ref[1]), int(got[1])
    if kind == "size":
        return abs(g - r) <= 0.1 * abs(r) + 0.5, "%d vs %d" % (r, g)
    if kind == "pos":
        return abs(g - r) <= 0.1 * int(ref[2]) + 0.5, "%d vs %d (height %s)" % (r, g, ref[2])
    if kind == "level":
        return abs(g - r) <= 2, "%d vs %d" % (r, g)
    return r == g, "%d vs %d" % (r, g)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    goal = 95.0
    for a in sys.argv[1:]:
        if a.startswith("--goal="):
            goal = float(a.split("=", 1)[1])
    if len(args) != 2:
        print("usage: compare.py [--goal=95] <reference> <layer>", file=sys.stderr)
        return 2
    ref, got = read(args[0]), read(args[1])
    passed = failed = 0
    widths_failed = 0
    for name in ref:
        if name not in got:
            ok, why = False, "missing"
        else:
            ok, why = agree(ref[name], got[name])
        if ok:
            passed += 1
        else:
            failed += 1
            if name.endswith("extent_w"):
                widths_failed += 1
            print("DIFF %-36s %s" % (name, why))
    for name in got:
        if name not in ref:
            print("EXTRA %s (not in the reference)" % name)
    total = passed + failed
    share = 100.0 * passed / total if total else 0.0
    print("%d of %d metrics agree (%.1f %%), %d text widths disagree" % (passed, total, share, widths_failed))
    return 0 if share >= goal and widths_failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
