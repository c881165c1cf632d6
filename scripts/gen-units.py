#!/usr/bin/env python3
"""Writes src/framework/units_table.inc from data/units/families.csv and data/units/units.csv.

The generic class of each family is checked against data/variable-types.csv (beside the units folder).

Usage: scripts/gen-units.py [data/units folder] [inc]
Checks both files (header, field counts, unique families, unique unit names per family without regard to
case, every set's unit present in its family, the internal unit converting with factor 1 and offset 0) and
stops with a message naming the file and line on the first fault.
"""
import ast
import csv
import math
import operator
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FAMILY_COLUMNS = ["family", "name", "internal", "si", "field", "class"]
UNIT_COLUMNS = ["family", "name", "factor", "offset"]
OPS = {ast.Add: operator.add, ast.Sub: operator.sub, ast.Mult: operator.mul, ast.Div: operator.truediv}


def fail(path, line, message):
    sys.exit(f"{path}:{line}: {message}")


def evaluate(node):
    if isinstance(node, ast.Expression):
        return evaluate(node.body)
    if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
        return float(node.value)
    if isinstance(node, ast.BinOp) and type(node.op) in OPS:
        return OPS[type(node.op)](evaluate(node.left), evaluate(node.right))
    if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
        return -evaluate(node.operand)
    if isinstance(node, ast.Name) and node.id == "pi":
        return math.pi
    if (isinstance(node, ast.Call) and isinstance(node.func, ast.Name) and node.func.id == "sqrt"
            and len(node.args) == 1 and not node.keywords):
        return math.sqrt(evaluate(node.args[0]))
    raise ValueError("only numbers, + - * /, parentheses, sqrt() and pi are allowed")


def number(path, line, text, what):
    try:
        value = evaluate(ast.parse(text.strip(), mode="eval"))
    except (SyntaxError, ValueError, ZeroDivisionError) as e:
        fail(path, line, f"{what} '{text}': {e}")
    if not math.isfinite(value):
        fail(path, line, f"{what} '{text}' is not finite")
    return value


def rows(path, columns):
    with open(path, newline="", encoding="utf-8") as f:
        header = False
        for line_no, fields in enumerate(csv.reader(f), start=1):
            if not fields or fields[0].startswith("#"):
                continue
            if not header:
                if fields != columns:
                    fail(path, line_no, f"header must be {','.join(columns)}")
                header = True
                continue
            if len(fields) != len(columns):
                fail(path, line_no, f"{len(fields)} fields, {len(columns)} expected")
            yield line_no, fields
        if not header:
            fail(path, 1, "no header line")


def variable_classes(path):
    """Name (lower case) -> unit family of every real row of the variable-type table."""
    classes = {}
    with open(path, newline="", encoding="utf-8") as f:
        for fields in csv.reader(f):
            if not fields or fields[0].startswith("#") or fields[0] == "code" or len(fields) < 9:
                continue
            if fields[8] == "real":
                classes[fields[1].lower()] = int(fields[2])
    return classes


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "data" / "units"
    dst = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "src" / "framework" / "units_table.inc"
    fam_path = folder / "families.csv"
    unit_path = folder / "units.csv"
    families = {}
    for line_no, f in rows(fam_path, FAMILY_COLUMNS):
        try:
            code = int(f[0])
        except ValueError:
            fail(fam_path, line_no, f"family '{f[0]}' is not an integer")
        if code < 0 or code in families:
            fail(fam_path, line_no, f"family {code} is negative or repeated")
        families[code] = (line_no, f[1], f[2], f[3], f[4], f[5])
    units = []
    seen = {}
    for line_no, f in rows(unit_path, UNIT_COLUMNS):
        try:
            code = int(f[0])
        except ValueError:
            fail(unit_path, line_no, f"family '{f[0]}' is not an integer")
        if code not in families:
            fail(unit_path, line_no, f"family {code} is not in {fam_path.name}")
        name = f[1]
        if name != name.strip() or any(ord(c) < 0x20 for c in name):
            fail(unit_path, line_no, f"unit name '{name}' has surrounding blanks or control characters")
        key = (code, name.lower())
        if key in seen:
            fail(unit_path, line_no, f"unit '{name}' of family {code} already on line {seen[key]}")
        seen[key] = line_no
        factor = number(unit_path, line_no, f[2], "factor")
        if factor == 0:
            fail(unit_path, line_no, "factor must not be zero")
        offset = number(unit_path, line_no, f[3], "offset") if f[3].strip() else 0.0
        units.append((code, name, factor, offset))
    classes = variable_classes(folder.parent / "variable-types.csv")
    for code, (line_no, name, internal, si, field, cls) in families.items():
        if cls and classes.get(cls.lower()) != code:
            fail(fam_path, line_no, f"class '{cls}' is not a real variable type of family {code}")
        for what, unit in (("internal", internal), ("si", si), ("field", field)):
            match = [u for u in units if u[0] == code and u[1] == unit]
            if not match:
                fail(fam_path, line_no, f"{what} unit '{unit}' of family {code} is not in {unit_path.name}")
            if what == "internal" and (match[0][2] != 1.0 or match[0][3] != 0.0):
                fail(fam_path, line_no, f"internal unit '{unit}' must have factor 1 and offset 0")
    out = ["// Generated by scripts/gen-units.py from data/units/families.csv and data/units/units.csv.",
           "// Do not edit.", "#ifdef VEXOR_UNIT_FAMILY"]
    for code, (_, name, internal, si, field, cls) in sorted(families.items()):
        out.append(f"VEXOR_UNIT_FAMILY({code}, {c_string(name)}, {c_string(internal)}, {c_string(si)}, "
                   f"{c_string(field)}, {c_string(cls)})")
    out += ["#endif", "#ifdef VEXOR_UNIT"]
    for code, name, factor, offset in units:
        out.append(f"VEXOR_UNIT({code}, {c_string(name)}, {factor!r}, {offset!r})")
    out.append("#endif")
    dst.write_text("\n".join(out) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
