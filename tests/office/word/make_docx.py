# Writes the documents an independent writer makes, for the tests that open and append:
#   make_docx.py document OUT.docx PICTURE   a heading, a paragraph in a style of its own,
#                                            a 2 x 2 table, the picture, an empty paragraph
#   make_docx.py template OUT.dotx PICTURE   the same package marked as a template
#   make_docx.py a4 OUT.docx                 an empty A4 portrait page with 1-inch margins
import shutil
import sys
import tempfile
import zipfile

import docx
from docx.enum.style import WD_STYLE_TYPE
from docx.shared import Inches, Mm, Pt

TEMPLATE = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"
DOCUMENT = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"


def document(out, picture):
    d = docx.Document()
    d.add_heading("Quarterly figures", level=1)
    memo = d.styles.add_style("Memo Style", WD_STYLE_TYPE.PARAGRAPH)
    memo.font.size = Pt(9)
    d.add_paragraph("Prepared by the accounts team.", style="Memo Style")
    table = d.add_table(rows=2, cols=2)
    for r in range(2):
        for c in range(2):
            table.cell(r, c).text = "k%d%d" % (r + 1, c + 1)
    d.add_picture(picture)
    d.add_paragraph("")
    d.save(out)


def template(out, picture):
    with tempfile.NamedTemporaryFile(suffix=".docx") as plain:
        document(plain.name, picture)
        with zipfile.ZipFile(plain.name) as source, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
            for item in source.infolist():
                data = source.read(item.filename)
                if item.filename == "[Content_Types].xml":
                    data = data.replace(DOCUMENT.encode(), TEMPLATE.encode())
                target.writestr(item, data)


def a4(out):
    d = docx.Document()
    section = d.sections[0]
    section.page_width, section.page_height = Mm(210), Mm(297)
    section.left_margin = section.right_margin = Inches(1)
    d.save(out)


if __name__ == "__main__":
    {"document": document, "template": template, "a4": a4}[sys.argv[1]](*sys.argv[2:])
