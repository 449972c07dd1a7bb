# The documents that the append tests export into, as other programs write them, and a reader
# of every body block with its formatting:
#   append_docs.py python-docx FOLDER   centred.docx, runs.docx, empty.docx and table.docx
#   append_docs.py flat-odf FOLDER      the same four as flat ODF texts (.fodt), which
#                                       LibreOffice converts into .docx
#   append_docs.py dump FILE...         for each file "F|file", then one line per body block:
#       P|alignment|style|text|runs     runs as text:flags (b, i, u, size in points, colour, font)
#       T|rows|columns|cell texts
# Each document opens with a plain paragraph and ends as its name says: a centred paragraph, a
# paragraph of runs in several formats, an empty paragraph, a table.
import sys
from pathlib import Path

import docx
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.oxml.ns import qn
from docx.shared import Pt, RGBColor
from docx.table import Table
from docx.text.paragraph import Paragraph

# The document reader of the word processor's tests, for the flags of a run.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "office" / "word"))
import docx_dump  # noqa: E402

KINDS = ("centred", "runs", "empty", "table")


def python_docx(folder):
    for kind in KINDS:
        d = docx.Document()
        d.add_paragraph("Quarterly report")
        if kind == "centred":
            d.add_paragraph("Centred signature line").alignment = WD_ALIGN_PARAGRAPH.CENTER
        elif kind == "runs":
            p = d.add_paragraph()
            p.add_run("Bold ").bold = True
            italic = p.add_run("italic red ")
            italic.italic = True
            italic.font.color.rgb = RGBColor(0xC0, 0x00, 0x00)
            big = p.add_run("large underlined")
            big.underline = True
            big.font.size = Pt(16)
            big.font.name = "Liberation Serif"
        elif kind == "empty":
            d.add_paragraph("Closing words")
            d.add_paragraph("")
        else:
            table = d.add_table(rows=2, cols=2)
            for r in range(2):
                for c in range(2):
                    table.cell(r, c).text = "k%d%d" % (r + 1, c + 1)
        d.save(str(Path(folder) / (kind + ".docx")))


FODT_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
 <style:style style:name="P1" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
 <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="T2" style:family="text"><style:text-properties fo:font-style="italic" fo:color="#c00000"/></style:style>
 <style:style style:name="T3" style:family="text"><style:text-properties style:text-underline-style="solid"
   style:text-underline-width="auto" style:text-underline-color="font-color" fo:font-size="16pt"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p>Quarterly report</text:p>
"""

FODT_ENDS = {
    "centred": '<text:p text:style-name="P1">Centred signature line</text:p>',
    "runs": '<text:p><text:span text:style-name="T1">Bold </text:span><text:span text:style-name="T2">italic red '
            '</text:span><text:span text:style-name="T3">large underlined</text:span></text:p>',
    "empty": "<text:p>Closing words</text:p><text:p/>",
    "table": '<table:table table:name="Figures"><table:table-column table:number-columns-repeated="2"/>'
             + "".join("<table:table-row>" + "".join('<table:table-cell office:value-type="string"><text:p>k%d%d'
                                                     "</text:p></table:table-cell>" % (r, c) for c in (1, 2))
                       + "</table:table-row>" for r in (1, 2))
             + "</table:table>",
}


def flat_odf(folder):
    for kind in KINDS:
        text = FODT_HEAD + FODT_ENDS[kind] + "\n</office:text></office:body></office:document>\n"
        (Path(folder) / (kind + ".fodt")).write_text(text, encoding="utf-8")


def alignment(paragraph):
    jc = paragraph._p.find(qn("w:pPr") + "/" + qn("w:jc"))
    return "-" if jc is None else jc.get(qn("w:val"))


def run_flags(run):
    size = run.font.size
    return ",".join(f for f in (docx_dump.run_flags(run), "%gpt" % size.pt if size is not None else "") if f)


def dump(files):
    for path in files:
        print("F|" + path)
        document = docx.Document(path)
        for child in document.element.body.iterchildren():
            if child.tag == qn("w:p"):
                p = Paragraph(child, document)
                runs = ";".join("%s:%s" % (r.text, run_flags(r)) for r in p.runs if r.text)
                print("P|%s|%s|%s|%s" % (alignment(p), p.style.name if p.style is not None else "-", p.text, runs))
            elif child.tag == qn("w:tbl"):
                t = Table(child, document)
                texts = ",".join(cell.text for row in t.rows for cell in row.cells)
                print("T|%d|%d|%s" % (len(t.rows), len(t.columns), texts))


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2:])
    else:
        {"python-docx": python_docx, "flat-odf": flat_odf}[sys.argv[1]](sys.argv[2])
