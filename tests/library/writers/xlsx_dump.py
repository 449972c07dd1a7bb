"""What openpyxl reads from a workbook, one item per line, fields separated by "|":

S|sheet                                   each sheet, in order
C|sheet|cell|type|value|format|align|bold,italic,underline|font colour|fill|borders L,R,T,B
W|sheet|column|width|hidden|format|align|borders L,R
R|sheet|row|height
F|sheet|frozen cell
P|sheet|protected|password hash set
M|sheet|left,right,top,bottom in points|orientation
H|sheet|left header|left footer
I|sheet|anchor cell|width|height

Values print as openpyxl gives them: numbers as numbers, dates as ISO dates, texts as they are
with line breaks as \\n. The file must end in .xlsx (openpyxl insists).
"""
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def text(value):
    if value is None:
        return ""
    if hasattr(value, "isoformat"):
        return value.isoformat()
    return str(value).replace("\r", "\\r").replace("\n", "\\n")


def colour(c):
    return c.rgb if c is not None and isinstance(c.rgb, str) else ""


def side(s):
    return s.style or "" if s is not None else ""


def main(path):
    book = openpyxl.load_workbook(path)
    out = []
    for ws in book.worksheets:
        name = ws.title
        out.append(f"S|{name}")
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                f = cell.font
                fill = colour(cell.fill.fgColor) if cell.fill is not None and cell.fill.fill_type else ""
                b = cell.border
                out.append("|".join([
                    "C", name, cell.coordinate, cell.data_type, text(cell.value), cell.number_format,
                    cell.alignment.horizontal or "",
                    ",".join(["1" if f.b else "0", "1" if f.i else "0", "1" if f.u else "0"]),
                    colour(f.color), fill,
                    ",".join([side(b.left), side(b.right), side(b.top), side(b.bottom)]),
                ]))
        for letter, dim in sorted(ws.column_dimensions.items()):
            out.append("|".join([
                "W", name, letter, str(dim.width), "1" if dim.hidden else "0", dim.number_format,
                dim.alignment.horizontal or "", ",".join([side(dim.border.left), side(dim.border.right)]),
            ]))
        for r, dim in sorted(ws.row_dimensions.items()):
            if dim.height is not None:
                out.append(f"R|{name}|{r}|{dim.height}")
        if ws.freeze_panes:
            out.append(f"F|{name}|{ws.freeze_panes}")
        p = ws.protection
        hashed = p.password or p.hashValue
        out.append(f"P|{name}|{1 if p.sheet else 0}|{1 if hashed else 0}")
        m = ws.page_margins
        margins = ",".join(f"{round(v * 72, 2):g}" for v in (m.left, m.right, m.top, m.bottom))
        out.append(f"M|{name}|{margins}|{ws.page_setup.orientation or ''}")
        out.append(f"H|{name}|{text(ws.oddHeader.left.text)}|{text(ws.oddFooter.left.text)}")
        for image in ws._images:
            start = image.anchor._from
            cell = f"{get_column_letter(start.col + 1)}{start.row + 1}"
            out.append(f"I|{name}|{cell}|{image.width}|{image.height}")
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
