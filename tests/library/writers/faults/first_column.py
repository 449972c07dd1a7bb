"""Prints one column of what an export wrote (the first unless told), one value a line, read by
an independent reader: python-docx for a document (every table's cells of that column, tables
in order), openpyxl for a workbook (that column of sheet "Data"), sqlite3 for a database (column
A, B, ... of table "T").

usage: first_column.py word|excel|access FILE [COLUMN]   (COLUMN counts from 0)
"""
import sys


def main(kind, path, column=0):
    if kind == "word":
        import docx
        from docx.table import _Cell
        # Straight to each row's first cell: the reader's rows work out the whole grid each.
        for table in docx.Document(path).tables:
            for tr in table._tbl.tr_lst:
                print(_Cell(tr.tc_lst[column], table).text)
    elif kind == "excel":
        import openpyxl
        sheet = openpyxl.load_workbook(path)["Data"]
        for (value,) in sheet.iter_rows(min_col=column + 1, max_col=column + 1, values_only=True):
            print("" if value is None else value)
    else:
        import sqlite3
        with sqlite3.connect("file:%s?mode=rw" % path, uri=True) as db:
            for (value,) in db.execute('SELECT "%s" FROM "T" ORDER BY rowid' % chr(ord("A") + column)):
                print(value)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 0)
