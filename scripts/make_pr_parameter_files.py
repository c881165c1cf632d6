#!/usr/bin/env python3
"""Writes the Peng-Robinson family pair-parameter files pr.idx and pr.dat from a k_ij table, and the
PR-Twu files prtwu.idx and prtwu.dat from the same table and a table of Twu constants.

Input: a CSV with a header row holding at least the columns id1, id2 and kij (data/thermo/pr-kij.csv).
Output, little-endian:
  pr.idx  one int32 per library id: ids 0-999 at byte 4*id, ids 3000-9999 at byte 4*(id-2000); the slot holds
          the byte position of the id's entry in pr.dat, or -32767 when the id has no entry.
  pr.dat  per entry: int32 id, then float32 pairs {partner id, k}, ended by a partner of -32747.0.
  prtwu.* the same layout, each entry with five float32 after the id: Twu Tc in degrees C, Twu Pc in kPa,
          L, M and N (columns id, Twu_Tc_K, Twu_Pc_kPa, Twu_L, Twu_M, Twu_N of data/thermo/twu-parameters.csv);
          only ids with Twu constants get an entry, and a pair goes under whichever of its ids has one.
Each pair is written once, under id1. A table without rows gives an index of empty slots and an empty data file.

Usage: make_pr_parameter_files.py [--csv data/thermo/pr-kij.csv] [--twu-csv data/thermo/twu-parameters.csv]
                                  [--out data/thermo]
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


def read_twu(path):
    twu = {}
    with open(path, newline="", encoding="utf-8") as f:
        reader = csv.DictReader(f)
        need = ("id", "Twu_Tc_K", "Twu_Pc_kPa", "Twu_L", "Twu_M", "Twu_N")
        missing = [c for c in need if c not in (reader.fieldnames or [])]
        if missing:
            raise ValueError(f"{path}: missing column(s) {', '.join(missing)}")
        for line, row in enumerate(reader, start=2):
            try:
                component_id = int(row["id"])
                values = [float(row[c]) for c in need[1:]]
            except (TypeError, ValueError):
                raise ValueError(f"{path}:{line}: id and the Twu constants must be numbers")
            if not all(math.isfinite(v) for v in values):
                raise ValueError(f"{path}:{line}: a Twu constant is not finite")
            if slot_of(component_id) is None:
                raise ValueError(f"{path}:{line}: id {component_id} has no index slot (0-999 or 3000-9999)")
            tc, pc, l, m, n = values
            twu[component_id] = (tc - 273.15, pc, l, m, n)
    return twu


def write_files(pairs, out_dir, stem="pr", twu=None):
    if twu is not None:
        placed = {}
        for owner, items in pairs.items():
            for partner, k in items:
                if owner in twu:
                    placed.setdefault(owner, []).append((partner, k))
                elif partner in twu and slot_of(partner) is not None:
                    placed.setdefault(partner, []).append((owner, k))
        pairs = placed
        ids = sorted(twu)
    else:
        ids = sorted(pairs)
    index = [EMPTY_SLOT] * INDEX_SLOTS
    data = bytearray()
    for component_id in ids:
        index[slot_of(component_id)] = len(data)
        data += struct.pack("<i", component_id)
        if twu is not None:
            data += struct.pack("<5f", *twu[component_id])
        for partner, k in pairs.get(component_id, []):
            data += struct.pack("<ff", float(partner), k)
        data += struct.pack("<f", LIST_END)
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, stem + ".idx"), "wb") as f:
        f.write(struct.pack(f"<{INDEX_SLOTS}i", *index))
    with open(os.path.join(out_dir, stem + ".dat"), "wb") as f:
        f.write(bytes(data))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_dir = os.path.join(here, "..", "data", "thermo")
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--csv", default=os.path.join(default_dir, "pr-kij.csv"))
    parser.add_argument("--twu-csv", default=os.path.join(default_dir, "twu-parameters.csv"))
    parser.add_argument("--out", default=default_dir)
    args = parser.parse_args()
    try:
        pairs = read_pairs(args.csv)
        twu = read_twu(args.twu_csv) if os.path.exists(args.twu_csv) else None
    except (OSError, ValueError) as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    write_files(pairs, args.out)
    if twu is not None:
        write_files(pairs, args.out, "prtwu", twu)
    print(f"wrote {sum(len(v) for v in pairs.values())} pairs of {len(pairs)} components to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
