# Prints what openpyxl reads from a workbook, one fact per line, for the tests to compare.
# openpyxl insists on the .xlsx extension, so the file is read through a copy of that name.
import os
import shutil
import sys
import tempfile

import openpyxl


def color(c):
    if c is None or c.type != "rgb" or c.rgb in (None, "00000000"):
        return "-"
    return c.rgb


def main(path):
    folder = tempfile.mkdtemp()
    try:
        copy = os.path.join(folder, "copy.xlsx")
        shutil.copyfile(path, copy)
        book = openpyxl.load_workbook(copy)
        for ws in book.worksheets:
            print("sheet|%s|%s|freeze=%s" % (ws.title, ws.dimensions, ws.freeze_panes))
            p = ws.protection
            print("protection|%s|%s|hash=%s|salt=%s|spin=%s" % (
                bool(p.sheet), p.algorithmName, bool(p.hashValue), bool(p.saltValue), p.spinCount))
            m = ws.page_margins
            print("margins|%g|%g|%g|%g|%s" % (m.left, m.right, m.top, m.bottom, ws.page_setup.orientation))
            print("header|%r|footer|%r" % (ws.oddHeader.left.text, ws.oddFooter.left.text))
            for key, dim in sorted(ws.column_dimensions.items()):
                print("col|%s|%s|%g|hidden=%s" % (key, dim.min, dim.width, dim.hidden))
            for key, dim in sorted(ws.row_dimensions.items()):
                if dim.height is not None or dim.hidden:
                    print("row|%s|%s|hidden=%s" % (key, dim.height, dim.hidden))
            for row in ws.iter_rows():
                for c in row:
                    if c.value is None and not c.has_style:
                        continue
                    f = c.font
                    b = c.border
                    print("cell|%s|%s|%r|%s|%s %g%s%s%s %s|fill=%s|border=%s,%s,%s,%s|align=%s" % (
                        c.coordinate, c.data_type, c.value, c.number_format, f.name, f.sz or 0,
                        " bold" if f.b else "", " italic" if f.i else "", " underline" if f.u else "",
                        color(f.color), color(c.fill.fgColor) if c.fill.fill_type == "solid" else "-",
                        b.left.style, b.right.style, b.top.style, b.bottom.style, c.alignment.horizontal))
            for image in ws._images:
                a = image.anchor
                print("image|%s|col=%d|row=%d|cx=%d|cy=%d" % (
                    type(a).__name__, a._from.col, a._from.row, a.ext.width, a.ext.height))
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main(sys.argv[1])
