"""Checks the spreadsheet writer's benchmark workbook whole: every record of sheet "Customers"
as openpyxl reads it in read-only mode, and every line of LibreOffice's CSV of it, against the
cells the benchmark writes (bench/ExcelWriterCells.h). Prints "ok ROWS" or the first faults.

check_bench_workbook.py XLSX CSV ROWS
"""
import csv
import sys

import openpyxl


def cell_text(row, column):
    return [
        f"Customer {row}", "4-976 Sugarloaf Hwy", "Kapaa Kauai", "HI", f"Suite {row % 300}", str(row),
        str(row * 37 % 10007), str(1000 + row % 9000), f"{row % 1000}.50", f"{row % 77}.25",
    ][column]


def expected(row):
    # The integer columns are numbers under the format "0"; every other one is text under "@".
    return [int(cell_text(row, c)) if 5 <= c <= 7 else cell_text(row, c) for c in range(10)]


def main(xlsx, csv_file, rows):
    faults = []
    sheet = openpyxl.load_workbook(xlsx, read_only=True)["Customers"]
    read = 0
    for index, values in enumerate(sheet.iter_rows(values_only=True)):
        read += 1
        want = [f"Column{c + 1}" for c in range(10)] if index == 0 else expected(index - 1)
        got = list(values[:10])
        if got != want or any(type(g) is not type(w) for g, w in zip(got, want)):
            faults.append(f"openpyxl row {index + 1}: {got!r} for {want!r}")
        if len(faults) > 5:
            break
    if read != rows + 1:
        faults.append(f"openpyxl read {read} rows for {rows + 1}")
    with open(csv_file, newline="", encoding="utf-8") as f:
        lines = list(csv.reader(f))
    if len(lines) != rows + 1:
        faults.append(f"LibreOffice gave {len(lines)} lines for {rows + 1}")
    for index, line in enumerate(lines[1:rows + 1]):
        want = [str(v) for v in expected(index)]
        if line[:10] != want:
            faults.append(f"LibreOffice line {index + 2}: {line!r} for {want!r}")
            if len(faults) > 10:
                break
    print("\n".join(faults) if faults else f"ok {rows}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
