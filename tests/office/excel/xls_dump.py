# Prints what xlrd reads from a legacy workbook, one fact a line, for the tests to compare.
# With a second argument, also whether each stream's PASSWORD record holds that password's
# 16-bit hash as openpyxl computes it. Lines "fmt|" add the formats beyond the cell line's
# (colours as RGB, wrap, alignment, rotation, font effects, every border's style and colour),
# lines "page|" what xlrd does not read: each sheet's page header and footer, printer settings
# and tab colour, from the records themselves.
import struct
import sys

import xlrd
from xlrd import compdoc
from openpyxl.utils.protection import hash_password

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
print("biff|%d" % book.biff_version)
for name in book.name_obj_list:
    result = name.result
    if result is None:
        refers = "-"
    elif result.kind in (xlrd.oREF, xlrd.oREL):
        refers = ";".join("%d!%d:%d,%d:%d" % (r.coords[0], r.coords[2], r.coords[3], r.coords[4], r.coords[5])
                          for r in result.value)
    else:
        refers = repr(result.value)
    print("name|%s|scope=%d|hidden=%d|%s" % (name.name, name.scope, name.hidden, refers))


def rgb(index):
    colour = book.colour_map.get(index)
    return "%02X%02X%02X" % colour if colour else "auto"


for sheet in book.sheets():
    print("visibility|%s|%d" % (sheet.name, sheet.visibility))
    print("defrow|%s|%s|%s" % (sheet.name, sheet.default_row_height, sheet.default_row_height_mismatch))
    for area in sorted(sheet.merged_cells):
        print("merged|%s|%d,%d,%d,%d" % ((sheet.name,) + tuple(area)))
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
            # A solid fill in the window's own background colour (65) is no fill to the eye.
            filled = xf.background.fill_pattern and xf.background.pattern_colour_index != 65
            fill = xf.background.pattern_colour_index if filled else "-"
            b = xf.border
            print("cell|%s|%s|%r|%s|%s %g%s%s%s c%d|fill=%s|border=%d,%d,%d,%d|align=%d" % (
                xlrd.cellname(r, c), {1: "s", 2: "n", 3: "d", 4: "b", 5: "e"}.get(cell.ctype, "?"), cell.value, fmt,
                font.name, font.height / 20, " bold" if font.weight >= 600 else "", " italic" if font.italic else "",
                " underline" if font.underline_type else "", font.colour_index, fill,
                b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style,
                xf.alignment.hor_align))
            a, b = xf.alignment, xf.border
            print("fmt|%s|font=%s strike=%d script=%d|fill=%s|wrap=%d vert=%d rot=%d indent=%d shrink=%d|"
                  "locked=%d hidden=%d|border=%s" % (
                xlrd.cellname(r, c), rgb(font.colour_index), font.struck_out, font.escapement,
                rgb(xf.background.pattern_colour_index) if filled else "-",
                a.text_wrapped, a.vert_align, a.rotation, a.indent_level, a.shrink_to_fit,
                xf.protection.cell_locked, xf.protection.formula_hidden,
                ",".join("%d:%s" % (getattr(b, side + "_line_style"), rgb(getattr(b, side + "_colour_index")))
                         if getattr(b, side + "_line_style") else "0" for side in ("left", "right", "top", "bottom"))))

data = open(sys.argv[1], "rb").read()
streams = [("file", data)]
if data[:8] == compdoc.SIGNATURE:
    doc = compdoc.CompDoc(data)
    streams = []
    for name in ("Workbook", "Book"):
        mem, base, size = doc.locate_named_stream(name)
        if mem is not None:
            streams.append((name, mem[base:base + size]))

# The page records of the stream xlrd reads (the first), sheet by sheet.
stream, at, sheetx, biff8 = streams[0][1], 0, -1, False
while at + 4 <= len(stream):
    rid, size = struct.unpack_from("<HH", stream, at)
    body = stream[at + 4:at + 4 + size]
    at += 4 + size
    if rid in (0x0009, 0x0209, 0x0409, 0x0809) and len(body) >= 4:
        biff8 = rid == 0x0809 and struct.unpack_from("<H", body)[0] == 0x0600
        if struct.unpack_from("<H", body, 2)[0] == 0x0010:
            sheetx += 1
    elif rid in (0x0014, 0x0015):
        text = ""
        if biff8 and len(body) >= 3:
            n, wide = struct.unpack_from("<HB", body)
            text = body[3:3 + n * (2 if wide & 1 else 1)].decode("utf-16-le" if wide & 1 else "latin-1")
        elif body:
            text = body[1:1 + body[0]].decode("cp1252")
        print("page|%d|%s|%s" % (sheetx, "header" if rid == 0x0014 else "footer", text))
    elif rid == 0x00A1:
        paper, scale, start, fitw, fith, options = struct.unpack_from("<6H", body)
        print("page|%d|setup|paper=%d scale=%d start=%d fit=%d,%d options=%04X" % (
            sheetx, paper, scale, start, fitw, fith, options))
    elif rid == 0x0862 and len(body) >= 20:
        print("page|%d|tab|%s" % (sheetx, rgb(struct.unpack_from("<I", body, 16)[0] & 0x7F)))

if len(sys.argv) > 2:
    expected = int(hash_password(sys.argv[2]), 16)
    for name, stream in streams:
        hashes, at = [], 0
        while at + 4 <= len(stream):
            rid, size = struct.unpack_from("<HH", stream, at)
            if rid == 0x0013 and size == 2:
                hashes.append(struct.unpack_from("<H", stream, at + 4)[0])
            at += 4 + size
        print("password|%s|%s" % (name, ",".join("ok" if h == expected else "%04X" % h for h in hashes) or "none"))
