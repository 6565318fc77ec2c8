#!/usr/bin/env python3
"""Writes the data files of samples/reference.scene: the many-windows scene
(32 rules, 200 tracks, 20 Ex2 objects, a crowd heat map) as records and
tracks files. Run from the repository root; the output is deterministic."""
import math
import random

rng = random.Random(18)
OUT = "samples/"

# 32 rules in an 8 x 4 grid: lines and regions, each with a direction.
with open(OUT + "reference.rules", "w", encoding="utf-8") as f:
    f.write("# 32 named rules with direction marks (written by tools/demo/make_reference_scene.py)\n")
    for i in range(32):
        col, row = i % 8, i // 8
        x0, y0 = 120 + col * 1010, 250 + row * 1950
        direction = i % 3
        if i % 2 == 0:
            f.write(f"rule 2 R{i + 1:02d} 越线 line\n  direction {direction}\n  id {i + 1}\n")
            f.write(f"  line {x0} {y0 + 900} {x0 + 800} {y0 + 700}\nend\n")
        else:
            f.write(f"rule 3 R{i + 1:02d} 区域 zone\n  direction {direction}\n  id {i + 1}\n")
            f.write(f"  region {x0} {y0 + 300} {x0 + 800} {y0 + 300} {x0 + 800} {y0 + 1500} {x0} {y0 + 1500}\nend\n")

# 200 tracks with a short trail of 4 points each (0..8191, flag 0x80).
with open(OUT + "reference.tracks", "w") as f:
    f.write("# 200 tracked objects with short trails (written by tools/demo/make_reference_scene.py)\n")
    for i in range(200):
        x, y = rng.randint(400, 7800), rng.randint(3400, 7800)
        hw, hh = rng.randint(50, 120), rng.randint(90, 220)
        dx, dy = rng.randint(-40, 40), rng.randint(-60, -20)
        pts = " ".join(f"{x + k * dx} {y + k * dy} {hw} {hh}" for k in range(4))
        f.write(f"track {i % 4} {i + 1} 1 0x80 {pts}\n")

# 20 Ex2 vehicles with plates and 8-box trails, at frames 100 and 104;
# then the crowd heat map, 64 x 36 cells.
provinces = "京沪粤苏浙川鲁豫鄂湘"
with open(OUT + "reference.rec", "w", encoding="utf-8") as f:
    f.write("# Ex2 vehicles and a crowd heat map (written by tools/demo/make_reference_scene.py)\n")
    cars = []
    for i in range(20):
        x, y = 700 + (i % 5) * 1600, 2900 + (i // 5) * 1300
        cars.append((x, y, rng.randint(-30, 30), rng.randint(40, 90), rng.randint(180, 260), rng.randint(130, 190)))
    for frame, step in (("ex2_100", 0), ("ex2_104", 4)):
        for i, (x, y, dx, dy, hw, hh) in enumerate(cars):
            boxes = [(x + (k + step - 7) * dx, y + (k + step - 7) * dy, hw, hh) for k in range(8)]
            cx, cy, _, _ = boxes[-1]
            plate = f"{provinces[i % 10]}A{rng.randint(10000, 99999)}"
            f.write(f"record QelTrackEx2Info {frame}\n  classId 1\n  objectId {1001 + i}\n")
            f.write(f"  box {cx} {cy} {hw} {hh}\n  objType 2\n  nStructSize 4096\n")
            f.write("  attrFlags 0x14  # plate, box list\n")
            f.write(f"  plateText gbk:{plate}\n  boxListCount 8\n")
            f.write("  boxList " + " ".join(f"{a} {b} {c} {d}" for a, b, c, d in boxes) + "\nend\n")
    f.write("record QelCrowdStatHead heat\n  nSubType 40\n  nTotalNum 236\n  nRegionNum 0\nend\n")
    f.write("values u16 heat\n  64 36\nend\nvalues u8 heat\n")
    blobs = [(12, 26, 3.5, 250), (40, 29, 4.5, 200), (55, 12, 3, 170), (28, 14, 2.5, 120)]
    for r in range(36):
        row = []
        for c in range(64):
            v = sum(a * math.exp(-((c - bx) ** 2 + (r - by) ** 2) / (2 * s * s)) for bx, by, s, a in blobs)
            row.append(str(min(255, int(v))))
        f.write("  " + " ".join(row) + "\n")
    f.write("end\n")
