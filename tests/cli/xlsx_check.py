#!/usr/bin/env python3
"""The reports saved by `actorder ... --xlsx` read back cell by cell.

Every workbook is compared with the JSON output of the same command: text as
text, figures as numeric cells, act dates as date cells, the caption row
frozen, columns as wide as their cells, and each total a formula over exactly
the rows above it whose cached value is the sum of those rows.

Usage: xlsx_check.py ACTORDER REGISTER_DATA SCRATCH
(exit 77, skipped, when python3-openpyxl is missing; KW_XLSX_CHECK_RUNNER,
when set, is the launcher actorder runs under: Wine, whose drive Z: is /)
"""
import datetime
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

try:
    import openpyxl
except ImportError:
    print("SKIPPED: python3-openpyxl is not installed (scripts/lib/deps.sh installs it)")
    sys.exit(77)

ACTORDER, DATA, SCRATCH = sys.argv[1:4]
# A launcher before actorder (Wine, for actorder.exe), as a shell would split it.
RUNNER = shlex.split(os.environ.get("KW_XLSX_CHECK_RUNNER", ""))
# How actorder names a path of this system: under Wine, on its drive Z:.
DRIVE = "Z:" if RUNNER else ""
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def run(folder, *args):
    done = subprocess.run([*RUNNER, ACTORDER, "--program-folder", DRIVE + folder, *args],
                          capture_output=True)
    if done.returncode != 0:
        raise SystemExit(f"actorder {' '.join(args)}: exit {done.returncode}\n"
                         f"{done.stderr.decode(errors='replace')}")
    return done.stdout.decode("utf-8")


def workbook(folder, path, *args):
    if os.path.exists(path):
        os.remove(path)
    run(folder, *args, "--xlsx", DRIVE + path)
    return openpyxl.load_workbook(path), openpyxl.load_workbook(path, data_only=True)


def act_date(text):
    """The act date as the program reads it: a two-digit year up to 20 years ahead is this century."""
    m = re.fullmatch(r"\s*(\d{1,2})\.(\d{1,2})\.(\d{2}|\d{4})\s*", text)
    day, month, year = int(m.group(1)), int(m.group(2)), int(m.group(3))
    if len(m.group(3)) == 2:
        now = datetime.date.today().year
        year += 2000 if 2000 + year <= now + 20 else 1900
    return datetime.datetime(year, month, day)


def text_cell(cell, value, where):
    check(cell.value == (value if value != "" else None), f"{where}: {cell.value!r} != {value!r}")


def number_cell(cell, value, where, two_decimals):
    if check(isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool),
             f"{where}: {cell.value!r} is no number"):
        check(abs(cell.value - value) < 1e-9, f"{where}: {cell.value} != {value}")
        check(cell.number_format == ("0.00" if two_decimals else "0"),
              f"{where}: number format {cell.number_format}")


def total_cell(sheet, cached, col, first, last, want, where, dated_by=None):
    """The total at (last + 1, col): a formula over first..last and its cached value."""
    letter = openpyxl.utils.get_column_letter(col)
    cell = sheet.cell(last + 1, col)
    rng = f"{letter}{first}:{letter}{last}"
    if dated_by is None:
        formula = f"=SUM({rng})"
    else:
        d = openpyxl.utils.get_column_letter(dated_by)
        formula = f'=SUMIF({d}{first}:{d}{last},">0",{rng})'
    if last < first:  # no rows: a plain zero
        check(cell.value == 0, f"{where}: empty total {cell.value!r}")
        return
    check(cell.value == formula, f"{where}: total {cell.value!r}, wanted {formula}")
    got = cached.cell(last + 1, col).value
    check(got is not None and abs(got - round(want, 2)) < 1e-9,
          f"{where}: cached total {got!r} != {round(want, 2)}")


def fits(sheet, table_rows, where):
    """Every column at least as wide as the longest text or figure of its tables."""
    for r in table_rows:
        for cell in sheet[r]:
            if cell.value is None or (isinstance(cell.value, str) and cell.value.startswith("=")):
                continue
            width = sheet.column_dimensions[cell.column_letter].width or 0
            if isinstance(cell.value, datetime.datetime):
                size = 10
            elif isinstance(cell.value, float):
                size = len(f"{cell.value:.2f}")
            else:
                size = len(str(cell.value))
            check(width >= min(size, 58),
                  f"{where}: column {cell.column_letter} width {width} < {size} for {cell.value!r}")


REGISTER_KEYS = {"Папка": "folder", "Номер": "number", "Дата": "date", "Партия": "party",
                 "Заказчик": "customer", "Скв.": "well", "Месторождение": "oilfield",
                 "Задача": "task", "Часы": "hours", "ГИС": "gis", "Заряды": "charges"}


def check_register(folder, name, *period):
    where = f"register {name}"
    rows = json.loads(run(folder, "register", *period, "--json"))
    book, cached = workbook(folder, os.path.join(SCRATCH, f"register-{name}.xlsx"), "register", *period)
    check(book.sheetnames == ["Реестр"], f"{where}: sheets {book.sheetnames}")
    sheet, values = book.worksheets[0], cached.worksheets[0]
    check(sheet.freeze_panes == "A2", f"{where}: frozen at {sheet.freeze_panes}")
    captions = [c.value for c in sheet[1]]
    date_col = captions.index("Дата") + 1
    for i, record in enumerate(rows):
        r = i + 2
        for col, caption in enumerate(captions, 1):
            cell = sheet.cell(r, col)
            key = REGISTER_KEYS.get(caption)
            at = f"{where} {cell.coordinate}"
            if key is None:
                continue  # the state column, text only
            value = record[key]
            if key == "date" and record["valid"]:
                check(cell.value == act_date(value), f"{at}: {cell.value!r} != date {value}")
                check(cell.number_format == "dd.mm.yyyy", f"{at}: format {cell.number_format}")
            elif isinstance(value, str):
                text_cell(cell, value, at)
            else:
                number_cell(cell, value, at, True)
    last = len(rows) + 1
    total = last + 1
    check(sheet.cell(total, 1).value == "Итого", f"{where}: total line {sheet.cell(total, 1).value!r}")
    acts = sum(1 for r in rows if r["valid"])
    check(sheet.cell(total, 2).value == f"актов: {acts}", f"{where}: {sheet.cell(total, 2).value!r}")
    for key in ("hours", "gis", "charges"):
        col = next(c for c, k in enumerate(captions, 1) if REGISTER_KEYS.get(k) == key)
        want = sum(r[key] for r in rows if r["valid"])
        total_cell(sheet, values, col, 2, last, want, f"{where} {key}", dated_by=date_col)
    check(sheet.max_row == total, f"{where}: {sheet.max_row} rows, wanted {total}")
    fits(sheet, range(1, total + 1), where)
    return rows


def table(sheet, values, header_row, items, keys, where, two_decimals):
    """A table whose caption row is `header_row`; returns the row after its total."""
    check(sheet.cell(header_row, 1).value in ("Код", "Таб.N"),
          f"{where}: no caption row at {header_row}: {sheet.cell(header_row, 1).value!r}")
    first = header_row + 1
    for i, item in enumerate(items):
        for col, key in enumerate(keys, 1):
            cell = sheet.cell(first + i, col)
            at = f"{where} {cell.coordinate}"
            if isinstance(item[key], str):
                text_cell(cell, item[key], at)
            else:
                number_cell(cell, item[key], at, two_decimals[col - 1])
    last = first + len(items) - 1
    check(sheet.cell(last + 1, 1).value == "Итого", f"{where}: no total line at {last + 1}")
    return first, last


def check_timesheet(folder, name, period):
    where = f"timesheet {name}"
    data = json.loads(run(folder, "timesheet", *period, "--json"))
    book, cached = workbook(folder, os.path.join(SCRATCH, f"timesheet-{name}.xlsx"), "timesheet", *period)
    check(book.sheetnames == ["Табель"], f"{where}: sheets {book.sheetnames}")
    sheet, values = book.worksheets[0], cached.worksheets[0]
    check(sheet.cell(1, 1).value.startswith("Табель списочного состава с "), f"{where}: title")
    check(sheet.freeze_panes == "A4", f"{where}: frozen at {sheet.freeze_panes}")
    keys = ["number", "name", "position", "acts", "well", "travel", "base", "night", "rk"]
    people = data["people"]
    first, last = table(sheet, values, 3, people, keys, where, [0, 0, 0, 0, 1, 1, 1, 1, 1])
    for col, key in enumerate(keys, 1):
        if col >= 5:
            total_cell(sheet, values, col, first, last, sum(p[key] for p in people), f"{where} {key}")
    undated = [c.value for c in sheet["A"] if isinstance(c.value, str) and c.value.startswith("Без даты")]
    check(undated == [f"Без даты (не учтены): {data['undated']}"], f"{where}: {undated}")
    fits(sheet, range(3, last + 2), where)
    return data


def check_works_sheet(sheet, values, summary, where, title):
    check(sheet.freeze_panes == "A5", f"{where}: frozen at {sheet.freeze_panes}")
    check(sheet.cell(2, 1).value == title, f"{where}: {sheet.cell(2, 1).value!r} != {title!r}")
    row = 4
    rows = []
    for part, amount in (("gis", "total"), ("pvr", "quantity")):
        if part not in summary:
            continue
        items = summary[part]
        first, last = table(sheet, values, row, items, ["code", "name", "unit", "rows", amount],
                            f"{where} {part}", [0, 0, 0, 0, 1])
        total_cell(sheet, values, 4, first, last, sum(i["rows"] for i in items), f"{where} {part} rows")
        total_cell(sheet, values, 5, first, last, sum(i[amount] for i in items), f"{where} {part}")
        rows += range(first - 1, last + 2)
        row = last + 3
    fits(sheet, rows, where)


def check_works(folder, name, period):
    where = f"works {name}"
    data = json.loads(run(folder, "works", *period, "--json"))
    book, cached = workbook(folder, os.path.join(SCRATCH, f"works-{name}.xlsx"), "works", *period)
    customers = data["customers"]
    apart = data["unknown_gis"] or data["unknown_pvr"]
    wanted = ["Все заказчики"] + [c["customer"] or "(не указан)" for c in customers]
    if apart:
        wanted.append("Не в формах")
    check(book.sheetnames == wanted, f"{where}: sheets {book.sheetnames} != {wanted}")
    acts = sum(c["acts"] for c in customers)
    check_works_sheet(book["Все заказчики"], cached["Все заказчики"], data, f"{where} overall",
                      f"Всего по заказчикам, актов: {acts}")
    for c, sheet_name in zip(customers, wanted[1:]):
        check_works_sheet(book[sheet_name], cached[sheet_name], c, f"{where} {sheet_name}",
                          f"Заказчик: {c['customer'] or '(не указан)'}, актов: {c['acts']}")
    if apart:
        parts = {}
        if data["unknown_gis"]:
            parts["gis"] = data["unknown_gis"]
        if data["unknown_pvr"]:
            parts["pvr"] = data["unknown_pvr"]
        sheet = book["Не в формах"]
        check_works_sheet(sheet, cached["Не в формах"], parts, f"{where} apart", sheet.cell(2, 1).value)
        check(sheet.cell(2, 1).value.startswith("Внимание: строки не вошли"), f"{where}: apart title")
    # The overall sums are the sums of the customers'.
    for part, amount in (("gis", "total"), ("pvr", "quantity")):
        overall = round(sum(i[amount] for i in data[part]), 2)
        split = round(sum(i[amount] for c in customers for i in c[part]), 2)
        check(overall == split, f"{where}: {part} overall {overall} != per customer {split}")
    return data


os.makedirs(SCRATCH, exist_ok=True)
# Two registers: the fixture of odd folders, and a month as a head keeps it
# (two-digit years, decimal commas, unknown codes, a crew typed two ways).
folders = {}
for name, acts in (("odd", "Acts"), ("2026", "Acts2026")):
    folder = os.path.join(SCRATCH, f"program-{name}")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(os.path.join(DATA, acts), os.path.join(folder, "Acts"), symlinks=True)
    folders[name] = folder

rows = check_register(folders["odd"], "odd")
check(any(not r["valid"] for r in rows) and any(r["valid"] for r in rows),
      "the odd register has dated and undated lines")
check_register(folders["odd"], "odd-period", "--from", "01.12.2015", "--to", "14.12.2015")
check_register(folders["2026"], "2026")
december_2015 = ("--from", "01.12.2015", "--to", "31.12.2015")
december_2026 = ("--from", "01.12.2026", "--to", "31.12.2026")
t = check_timesheet(folders["2026"], "2026", december_2026)
check(len(t["people"]) > 1, "the 2026 timesheet has people")
check_timesheet(folders["odd"], "odd", december_2015)
w = check_works(folders["odd"], "odd", december_2015)
check(len(w["customers"]) > 1 and w["unknown_gis"], "the odd works have customers and rows apart")
check_works(folders["2026"], "2026", december_2026)
# An empty period: tables without rows, totals zero.
check_timesheet(folders["odd"], "empty", ("--from", "01.01.2000", "--to", "31.01.2000"))
check_works(folders["odd"], "empty", ("--from", "01.01.2000", "--to", "31.01.2000"))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("xlsx_check: every cell matches the JSON")
