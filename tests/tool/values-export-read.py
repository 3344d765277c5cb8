#!/usr/bin/env python3
"""dvg export --values read back as the programs people use read it: Python's csv module (and
pandas where it is installed) with their default arguments for the program dialect, the
spreadsheet dialect with ';' and utf-8-sig, and LibreOffice Calc's headless conversion of the
spreadsheet file where soffice is installed. Both dialects must give the same numbers.
Usage: values-export-read.py DVG FIXTURE.dvg"""
import csv
import math
import os
import shutil
import subprocess
import sys
import tempfile

dvg, fixture = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="dvg-values-")
env = dict(os.environ, LC_ALL="C", DVIGATRON_DEV_DIR=work)
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def run(*args):
    result = subprocess.run([dvg, *args], env=env, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        sys.exit(f"dvg {' '.join(args)}: exit {result.returncode}: {result.stderr}")


program = os.path.join(work, "program.csv")
sheet = os.path.join(work, "sheet.csv")
run("export", "--values", fixture, program)
run("--decimal-separator", ",", "export", "--values", "--spreadsheet", fixture, sheet)

with open(program, newline="", encoding="utf-8") as f:
    program_rows = list(csv.reader(f))
with open(sheet, newline="", encoding="utf-8-sig") as f:
    sheet_rows = list(csv.reader(f, delimiter=";"))

header = program_rows[0]
check(len(header) == 28, f"28 columns, not {len(header)}")
check(sheet_rows[0] == header, "the same header in both dialects")
check(header[6] == "Обороты, об/мин", f"engine speed's header: {header[6]!r}")
check(len(program_rows) == len(sheet_rows), "the same number of rows")
time_of_day = header.index("Время суток")


def number(text, decimal="."):
    return float(text.replace(decimal, ".")) if text else math.nan


def same(a, b):
    return (math.isnan(a) and math.isnan(b)) or a == b


for p_row, s_row in zip(program_rows[1:], sheet_rows[1:]):
    check(len(p_row) == len(header), f"a full row: {p_row}")
    for column, (p, s) in enumerate(zip(p_row, s_row)):
        if column == time_of_day:
            check(p == s, f"time of day {p!r} / {s!r}")
        else:
            check(same(number(p), number(s, ",")), f"column {header[column]}: {p!r} / {s!r}")
elapsed = [number(row[1]) for row in program_rows[1:]]
check(elapsed == sorted(elapsed) and elapsed[0] == 0, f"elapsed seconds from 0, never going back: {elapsed}")
# The fixture's second frame: MAP byte 255 at 0.6515 kPa a step.
check(number(program_rows[2][7]) == 166.1325, f"full-precision MAP: {program_rows[2][7]!r}")

try:
    import pandas
except ImportError:
    print("skipped: pandas is not installed, its default reading is not checked")
else:
    frame = pandas.read_csv(program)
    numeric = [c for c in frame.columns if c != "Время суток"]
    for c in numeric:
        check(pandas.api.types.is_numeric_dtype(frame[c]), f"pandas reads {c} as numbers")

soffice = shutil.which("soffice") or shutil.which("libreoffice")
if not soffice:
    print("skipped: LibreOffice (soffice) is not installed, its headless conversion is not checked")
else:
    # Open the spreadsheet file as Calc opens it (';', UTF-8, the ',' of a Russian locale) and
    # write it back as a ',' text with '.' decimals in the en-US locale.
    out_dir = os.path.join(work, "calc")
    os.makedirs(out_dir)
    subprocess.run([soffice, "--headless", f"-env:UserInstallation=file://{work}/lo-profile",
                    "--infilter=CSV:59,34,76,1,,1049", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033",
                    "--outdir", out_dir, sheet], env=env, capture_output=True, timeout=240, check=True)
    with open(os.path.join(out_dir, "sheet.csv"), newline="", encoding="utf-8") as f:
        calc_rows = list(csv.reader(f))
    check(len(calc_rows) == len(program_rows), "Calc keeps every row")
    for p_row, c_row in zip(program_rows[1:], calc_rows[1:]):
        for column, (p, c) in enumerate(zip(p_row, c_row)):
            if column != time_of_day:
                check(math.isclose(number(p), number(c), rel_tol=1e-12) or same(number(p), number(c)),
                      f"Calc's {header[column]}: {p!r} / {c!r}")

shutil.rmtree(work, ignore_errors=True)
if failures:
    sys.exit(f"{len(failures)} failures")
print(f"{len(program_rows) - 1} rows read back alike")
