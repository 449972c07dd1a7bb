# Prints what python-docx reads from a .docx file, one line per item, for the tests to compare:
#   P|alignment|text                       a body paragraph
#   T|rows|columns|grid widths (twips)     a body table
#   C|row|column|text|runs|pictures        a cell: runs as b/i/u/highlight/colour/font flags
#   S|orientation|width|height|top|bottom|left|right   the last section, lengths in twips
#   X|edit|enforcement|has hash            document protection, when there is one
#   I|count|widths and heights in EMU      the inline shapes
#   Y|style names                          the styles the document defines
import sys

import docx
import docx.exceptions
from docx.oxml.ns import qn
from docx.table import Table
from docx.text.paragraph import Paragraph

EMU_PER_TWIP = 635


def alignment(paragraph):
    try:
        value = paragraph.alignment
    except docx.exceptions.InvalidXmlError:
        # A value of the later edition of the format ("start", "end"), shown as it stands.
        return paragraph._p.pPr.find(qn("w:jc")).get(qn("w:val"))
    return "-" if value is None else str(value).split(".")[-1].split(" ")[0]


def run_flags(run):
    font = run.font
    parts = []
    if run.bold:
        parts.append("b")
    if run.italic:
        parts.append("i")
    if run.underline:
        parts.append("u")
    if font.highlight_color is not None:
        parts.append("h%d" % int(font.highlight_color))
    if font.color is not None and font.color.rgb is not None:
        parts.append("c" + str(font.color.rgb))
    if font.name:
        parts.append("f" + font.name)
    return ",".join(parts)


def main(path):
    document = docx.Document(path)
    body = document.element.body
    for child in body.iterchildren():
        if child.tag == qn("w:p"):
            paragraph = Paragraph(child, document)
            print("P|%s|%s" % (alignment(paragraph), paragraph.text))
        elif child.tag == qn("w:tbl"):
            table = Table(child, document)
            grid = child.find(qn("w:tblGrid"))
            widths = [col.get(qn("w:w")) for col in grid.findall(qn("w:gridCol"))] if grid is not None else []
            print("T|%d|%d|%s" % (len(table.rows), len(table.columns), ",".join(widths)))
            for r, row in enumerate(table.rows):
                for c, cell in enumerate(row.cells):
                    runs = [run_flags(run) for p in cell.paragraphs for run in p.runs if run.text]
                    pictures = len(cell._tc.findall(".//" + qn("wp:inline")))
                    aligns = ",".join(alignment(p) for p in cell.paragraphs)
                    print("C|%d|%d|%s|%s|%s|%d" % (r + 1, c + 1, cell.text.replace("\n", "\\n"), aligns,
                                                  ";".join(runs), pictures))
    section = document.sections[-1]
    print("S|%s|%d|%d|%d|%d|%d|%d" % (str(section.orientation).split(".")[-1].split(" ")[0],
                                       section.page_width / EMU_PER_TWIP, section.page_height / EMU_PER_TWIP,
                                       section.top_margin / EMU_PER_TWIP, section.bottom_margin / EMU_PER_TWIP,
                                       section.left_margin / EMU_PER_TWIP, section.right_margin / EMU_PER_TWIP))
    protection = document.settings.element.find(qn("w:documentProtection"))
    if protection is not None:
        print("X|%s|%s|%s" % (protection.get(qn("w:edit")), protection.get(qn("w:enforcement")),
                              "hash" if protection.get(qn("w:hash")) else "-"))
    shapes = document.inline_shapes
    print("I|%d|%s" % (len(shapes), ",".join("%dx%d" % (s.width, s.height) for s in shapes)))
    names = sorted(s.name for s in document.styles if s.name)
    print("Y|%s" % ",".join(names))


if __name__ == "__main__":
    main(sys.argv[1])
