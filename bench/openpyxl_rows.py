# openpyxl's figure for the spreadsheet benchmark: the same rows of 10 text cells appended and
# saved, timed here. Run with Debian's interpreter: /usr/bin/python3 bench/openpyxl_rows.py 100000
import os
import sys
import tempfile
import time

import openpyxl


def text(row, column):
    if column % 3 == 0:
        return "Customer %d" % row
    if column % 3 == 1:
        return "Street %d" % (row * 7 % 1000)
    return "City %d" % column


def main(rows):
    folder = tempfile.mkdtemp()
    path = os.path.join(folder, "openpyxl.xlsx")
    start = time.perf_counter()
    book = openpyxl.Workbook()
    sheet = book.active
    for r in range(1, rows + 1):
        sheet.append([text(r, c) for c in range(1, 11)])
    book.save(path)
    print("openpyxl %d rows: %.0f ms" % (rows, (time.perf_counter() - start) * 1000))
    os.remove(path)
    os.rmdir(folder)


if __name__ == "__main__":
    main(int(sys.argv[1]) if len(sys.argv) > 1 else 100000)
