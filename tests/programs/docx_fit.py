# Checks that every picture in a table cell of a document fits its cell, as the document
# stores it and as LibreOffice rendered it:
#   docx_fit.py DOCUMENT.docx RENDERED.pdf
# Prints "N pictures" and then one line per picture that does not fit (stored or rendered
# wider than its column less the cell margins, or its aspect changed); exit status 0.
import subprocess
import sys

import docx
from docx.oxml.ns import qn

EMU_PER_POINT = 12700
TOLERANCE = 1.0  # points


def margins(table):
    # The left and right cell margins in points: the table's own, else the usual 108 twips.
    left = right = 108
    mar = table._tbl.tblPr.find(qn("w:tblCellMar"))
    if mar is not None:
        for side in mar:
            name = side.tag.split("}")[1]
            if name in ("left", "start"):
                left = int(side.get(qn("w:w")))
            elif name in ("right", "end"):
                right = int(side.get(qn("w:w")))
    return (left + right) / 20.0


def stored(document):
    # (row, column, room, width, aspect kept) per picture in a cell, in document order.
    found = []
    for table in document.tables:
        widths = [int(c.get(qn("w:w"))) / 20.0 for c in table._tbl.tblGrid.findall(qn("w:gridCol"))]
        lost = margins(table)
        for r, row in enumerate(table._tbl.tr_lst, 1):
            for c, cell in enumerate(row.tc_lst, 1):
                for inline in cell.iter(qn("wp:inline")):
                    extent = inline.find(qn("wp:extent"))
                    cx, cy = int(extent.get("cx")), int(extent.get("cy"))
                    blip = inline.find(".//" + qn("a:blip"))
                    part = document.part.related_parts[blip.get(qn("r:embed"))]
                    image = docx.image.image.Image.from_blob(part.blob)
                    ratio = (cx / cy) / (image.px_width / image.px_height)
                    found.append((r, c, widths[c - 1] - lost, cx / EMU_PER_POINT, abs(ratio - 1) < 0.05))
    return found


def rendered(pdf):
    # The width in points at which each image is drawn, in drawing order.
    out = subprocess.run(["/usr/bin/pdfimages", "-list", pdf], capture_output=True, text=True, check=True).stdout
    widths = []
    for line in out.splitlines()[2:]:
        f = line.split()
        if len(f) >= 14 and f[2] == "image":
            widths.append(int(f[3]) / float(f[12]) * 72)
    return widths


def main(document_name, pdf):
    pictures = stored(docx.Document(document_name))
    drawn = rendered(pdf)
    print("%d pictures" % len(pictures))
    if len(drawn) != len(pictures):
        print("rendered %d pictures" % len(drawn))
    for i, (r, c, room, width, aspect) in enumerate(pictures):
        if width > room + TOLERANCE:
            print("cell %d,%d: stored %.1f pt wide, room %.1f pt" % (r, c, width, room))
        if not aspect:
            print("cell %d,%d: aspect changed" % (r, c))
        if i < len(drawn) and drawn[i] > room + TOLERANCE:
            print("cell %d,%d: rendered %.1f pt wide, room %.1f pt" % (r, c, drawn[i], room))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
