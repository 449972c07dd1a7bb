# Prints how the tables and the page of each .docx file given are laid out, as python-docx
# reads them, one line per item:
#   F|file name
#   B|left right inside-vertical|top bottom inside-horizontal   1 where a table border is drawn
#   W|table width type|layout type|grid widths (twips)          "-" for what is not stated
#   S|orientation|width|height|top|bottom|left|right            the last section, in twips
import os
import sys

import docx
from docx.oxml.ns import qn

EMU_PER_TWIP = 635
NO_LINE = {"nil", "none"}


def drawn(borders, side):
    edge = borders.find(qn("w:" + side)) if borders is not None else None
    return "0" if edge is None or edge.get(qn("w:val")) in NO_LINE else "1"


def attribute(parent, child, name):
    node = parent.find(qn(child)) if parent is not None else None
    value = node.get(qn(name)) if node is not None else None
    return "-" if value is None else value


def main(paths):
    for path in paths:
        print("F|%s" % os.path.basename(path))
        document = docx.Document(path)
        for table in document.element.body.iterchildren(qn("w:tbl")):
            properties = table.find(qn("w:tblPr"))
            borders = properties.find(qn("w:tblBorders")) if properties is not None else None
            print("B|%s|%s" % ("".join(drawn(borders, s) for s in ("left", "right", "insideV")),
                               "".join(drawn(borders, s) for s in ("top", "bottom", "insideH"))))
            grid = table.find(qn("w:tblGrid"))
            widths = [c.get(qn("w:w")) for c in grid.findall(qn("w:gridCol"))] if grid is not None else []
            print("W|%s|%s|%s" % (attribute(properties, "w:tblW", "w:type"),
                                  attribute(properties, "w:tblLayout", "w:type"), ",".join(widths)))
        section = document.sections[-1]
        print("S|%s|%d|%d|%d|%d|%d|%d" % (str(section.orientation).split(".")[-1].split(" ")[0],
                                           section.page_width / EMU_PER_TWIP, section.page_height / EMU_PER_TWIP,
                                           section.top_margin / EMU_PER_TWIP, section.bottom_margin / EMU_PER_TWIP,
                                           section.left_margin / EMU_PER_TWIP, section.right_margin / EMU_PER_TWIP))


if __name__ == "__main__":
    main(sys.argv[1:])
