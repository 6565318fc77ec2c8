#!/usr/bin/env python3
"""Writes the seed inputs of rule_input_fuzz.cpp into corpus/rule_input/.

Each seed: call byte (0 rules, 1 compact rules, 2 any code, 3 idle and
refresh), code or idle count, 32-bit frame, then the buffer. A rule header's
record address is an offset into the buffer (the target moves it there)."""
import os
import struct

FULL, COMPACT = 35172, 4484
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "rule_input")


def region(points):
    data = struct.pack("<i", len(points)) + b"".join(struct.pack("<ii", x, y) for x, y in points)
    return data.ljust(260, b"\0")


def common(size, rtype, name, enable=1, direction=-1):
    rec = bytearray(size)
    struct.pack_into("<IIIi", rec, 0, size, rtype, enable, direction)
    rec[716:716 + len(name)] = name
    return rec


def full(rtype, name, rule_id=0, line=(), regions=(), detect=(), exclude=(), name_point=(-1, 0)):
    rec = common(FULL, rtype, name)
    struct.pack_into("<i", rec, 844, len(line))
    for i, (x, y) in enumerate(line):
        struct.pack_into("<ii", rec, 848 + 8 * i, x, y)
    for base, count_at, regs in ((1104, 27104, regions), (27108, 32308, detect), (32312, 34912, exclude)):
        for i, r in enumerate(regs):
            rec[base + 260 * i:base + 260 * (i + 1)] = region(r)
        struct.pack_into("<i", rec, count_at, len(regs))
    struct.pack_into("<i", rec, 34916, rule_id)
    struct.pack_into("<ii", rec, 34936, *name_point)
    return bytes(rec)


def compact(rtype, name, rule_id=0, rule_region=(), detect_region=(), exclude=(), name_point=(-1, 0)):
    rec = common(COMPACT, rtype, name)
    rec[1104:1364] = region(rule_region)
    rec[1364:1624] = region(detect_region)
    for i, r in enumerate(exclude):
        rec[1624 + 260 * i:1624 + 260 * (i + 1)] = region(r)
    struct.pack_into("<iii", rec, 4224, len(exclude), rule_id, 0)
    struct.pack_into("<ii", rec, 4248, *name_point)
    return bytes(rec)


def rules(records, count=None):
    return struct.pack("<iiQ", 0, len(records) if count is None else count, 16) + b"".join(records)


def seed(call, arg, frame, buffer):
    return struct.pack("<Bbi", call, arg, frame) + buffer


square = [(100, 100), (100, 900), (900, 900), (900, 100)]
seeds = {
    "full_one": seed(0, 0, 0, rules([full(2, b"Line A", 7, line=[(0, 0), (8191, 8191)], regions=[square],
                                          detect=[square], exclude=[square[:3]])])),
    "compact_three": seed(1, 0, 0, rules([compact(3, b"Zone", 1, rule_region=square),
                                          compact(803, b"Park", 2, detect_region=square, name_point=(50, 60)),
                                          compact(289, b"Count", 3, exclude=[square])])),
    "compact_lanes": seed(1, 0, 0, rules([compact(16384, b"Lanes"), compact(19, b"Whole")])),
    "count_zero": seed(0, 0, 0, rules([], count=0)),
    "lying_count": seed(1, 0, 0, rules([compact(2, b"One")], count=9)),
    "qel_code29": seed(2, 29, 41, rules([compact(2, b"Stamped", rule_region=square)])),
    "qel_code37": seed(2, 37, 0, bytes(range(64))),
    "idle_refresh": seed(3, 12, 100, b""),
}
os.makedirs(HERE, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
