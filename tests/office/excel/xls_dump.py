# Prints what xlrd reads from a legacy workbook, one fact a line, for the tests to compare.
# With a second argument, also whether each stream's PASSWORD record holds that password's
# 16-bit hash as openpyxl computes it.
import struct
import sys

import xlrd
from xlrd import compdoc
from openpyxl.utils.protection import hash_password

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
print("biff|%d" % book.biff_version)
for sheet in book.sheets():
    print("sheet|%s|rows=%d|cols=%d|frozen=%d,%d" % (
        sheet.name, sheet.nrows, sheet.ncols, sheet.horz_split_pos if sheet.panes_are_frozen else 0,
        sheet.vert_split_pos if sheet.panes_are_frozen else 0))
    print("selected|%s|%d" % (sheet.name, sheet.sheet_selected))
    for c, info in sorted(sheet.colinfo_map.items()):
        print("col|%d|%.2f|hidden=%d" % (c, info.width / 256, info.hidden))
    for r, info in sorted(sheet.rowinfo_map.items()):
        if not info.has_default_height:
            print("row|%d|%.2f|hidden=%d" % (r + 1, info.height / 20, info.hidden or 0))
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            fmt = book.format_map[xf.format_key].format_str
            fill = xf.background.pattern_colour_index if xf.background.fill_pattern else "-"
            b = xf.border
            print("cell|%s|%s|%r|%s|%s %g%s%s%s c%d|fill=%s|border=%d,%d,%d,%d|align=%d" % (
                xlrd.cellname(r, c), {1: "s", 2: "n", 3: "d", 4: "b", 5: "e"}.get(cell.ctype, "?"), cell.value, fmt,
                font.name, font.height / 20, " bold" if font.bold else "", " italic" if font.italic else "",
                " underline" if font.underline_type else "", font.colour_index, fill,
                b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style,
                xf.alignment.hor_align))

if len(sys.argv) > 2:
    data = open(sys.argv[1], "rb").read()
    streams = [("file", data)]
    if data[:8] == compdoc.SIGNATURE:
        doc = compdoc.CompDoc(data)
        streams = []
        for name in ("Workbook", "Book"):
            mem, base, size = doc.locate_named_stream(name)
            if mem is not None:
                streams.append((name, mem[base:base + size]))
    expected = int(hash_password(sys.argv[2]), 16)
    for name, stream in streams:
        hashes, at = [], 0
        while at + 4 <= len(stream):
            rid, size = struct.unpack_from("<HH", stream, at)
            if rid == 0x0013 and size == 2:
                hashes.append(struct.unpack_from("<H", stream, at + 4)[0])
            at += 4 + size
        print("password|%s|%s" % (name, ",".join("ok" if h == expected else "%04X" % h for h in hashes) or "none"))
