#!/usr/bin/env python3
"""Writes the Peng-Robinson family pair-parameter files pr.idx and pr.dat from a k_ij table.

Input: a CSV with a header row holding at least the columns id1, id2 and kij (data/thermo/pr-kij.csv).
Output, little-endian:
  pr.idx  one int32 per library id: ids 0-999 at byte 4*id, ids 3000-9999 at byte 4*(id-2000); the slot holds
          the byte position of the id's entry in pr.dat, or -32767 when the id has no entry.
  pr.dat  per entry: int32 id, then float32 pairs {partner id, k}, ended by a partner of -32747.0.
Each pair is written once, under id1. A table without rows gives an index of empty slots and an empty data file.

Usage: make_pr_parameter_files.py [--csv data/thermo/pr-kij.csv] [--out data/thermo]
"""
import argparse
import csv
import math
import os
import struct
import sys

EMPTY_SLOT = -32767
LIST_END = -32747.0
INDEX_SLOTS = 8000  # ids 0-999 and 3000-9999


def slot_of(component_id):
    if 0 <= component_id <= 999:
        return component_id
    if 3000 <= component_id <= 9999:
        return component_id - 2000
    return None


def read_pairs(path):
    pairs = {}
    with open(path, newline="", encoding="utf-8") as f:
        reader = csv.DictReader(f)
        missing = [c for c in ("id1", "id2", "kij") if c not in (reader.fieldnames or [])]
        if missing:
            raise ValueError(f"{path}: missing column(s) {', '.join(missing)}")
        for line, row in enumerate(reader, start=2):
            try:
                id1 = int(row["id1"])
                id2 = int(row["id2"])
                k = float(row["kij"])
            except (TypeError, ValueError):
                raise ValueError(f"{path}:{line}: id1, id2 and kij must be numbers")
            if not math.isfinite(k):
                raise ValueError(f"{path}:{line}: kij is not finite")
            if slot_of(id1) is None:
                raise ValueError(f"{path}:{line}: id {id1} has no index slot (0-999 or 3000-9999)")
            if id1 == id2:
                raise ValueError(f"{path}:{line}: a component cannot pair with itself")
            pairs.setdefault(id1, []).append((id2, k))
    return pairs


def write_files(pairs, out_dir):
    index = [EMPTY_SLOT] * INDEX_SLOTS
    data = bytearray()
    for component_id in sorted(pairs):
        index[slot_of(component_id)] = len(data)
        data += struct.pack("<i", component_id)
        for partner, k in pairs[component_id]:
            data += struct.pack("<ff", float(partner), k)
        data += struct.pack("<f", LIST_END)
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "pr.idx"), "wb") as f:
        f.write(struct.pack(f"<{INDEX_SLOTS}i", *index))
    with open(os.path.join(out_dir, "pr.dat"), "wb") as f:
        f.write(bytes(data))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_dir = os.path.join(here, "..", "data", "thermo")
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--csv", default=os.path.join(default_dir, "pr-kij.csv"))
    parser.add_argument("--out", default=default_dir)
    args = parser.parse_args()
    try:
        pairs = read_pairs(args.csv)
    except (OSError, ValueError) as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    write_files(pairs, args.out)
    print(f"wrote {sum(len(v) for v in pairs.values())} pairs of {len(pairs)} components to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
