"""Workbooks made by openpyxl for the spreadsheet writer's tests.

make_xlsx.py merge FILE     sheets "Other" (a value and a formula) and "Data" (10 used rows)
make_xlsx.py case FILE      sheets "Other" and "DATA" (10 used rows)
make_xlsx.py template FILE  a template (.xltx) whose sheet "Cover" holds a title
"""
import sys

import openpyxl


def main(kind, path):
    book = openpyxl.Workbook()
    other = book.active
    if kind == "template":
        other.title = "Cover"
        other["A1"] = "Quarterly figures"
        book.template = True
        book.save(path)
        return
    other.title = "Other"
    other["A1"] = 21
    other["A2"] = "=A1*2"
    data = book.create_sheet("Data" if kind == "merge" else "DATA")
    for r in range(1, 11):
        data.cell(row=r, column=1, value=f"old {r}")
    book.save(path)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
