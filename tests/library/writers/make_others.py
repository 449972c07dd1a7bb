"""Workbooks of other programs that the spreadsheet writer merges into, made with openpyxl and,
with --libreoffice PROFILE, saved again by LibreOffice headless (which caches formula results).

make_others.py formulas FILE   sheets "Sum" (=SUM(Data!A1:A100) and =SUMPRODUCT(...)) and
                               "Data" (1 to 10 in A1:A10); "Sum" is the active sheet
make_others.py rich FILE       sheet "Data" with a bold filled title row, values, merged cells,
                               a data validation, a conditional format, a comment, a chart, a
                               picture and a shape; sheet "Notes"; a defined name
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Font, PatternFill
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation

SHAPE = (
    '<xdr:twoCellAnchor xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">'
    '<xdr:from><xdr:col>10</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>'
    '<xdr:to><xdr:col>12</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>6</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>'
    '<xdr:sp macro="" textlink=""><xdr:nvSpPr><xdr:cNvPr id="100" name="Kept shape"/><xdr:cNvSpPr/></xdr:nvSpPr>'
    '<xdr:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="1219200" cy="762000"/></a:xfrm>'
    '<a:prstGeom prst="ellipse"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="4472C4"/></a:solidFill></xdr:spPr>'
    '</xdr:sp><xdr:clientData/></xdr:twoCellAnchor>'
)


def formulas(path):
    book = openpyxl.Workbook()
    total = book.active
    total.title = "Sum"
    total["A1"] = "=SUM(Data!A1:A100)"
    total["A2"] = "=SUMPRODUCT(Data!A1:A100,Data!A1:A100)"
    data = book.create_sheet("Data")
    for r in range(1, 11):
        data.cell(row=r, column=1, value=r)
    book.save(path)


def png(path):
    from PIL import Image as Picture
    Picture.new("RGB", (40, 30), (200, 30, 30)).save(path)


def rich(path):
    book = openpyxl.Workbook()
    data = book.active
    data.title = "Data"
    data.append(["Name", "Weight", "Kind"])
    for name, weight in [("Angelfish", 2), ("Barracuda", 12), ("Cod", 7)]:
        data.append([name, weight, "a"])
    for cell in data[1]:
        cell.font = Font(bold=True, name="Arial")
        cell.fill = PatternFill("solid", fgColor="FFFF00")
    data["D1"] = "merged"
    data.merge_cells("D1:E1")
    validation = DataValidation(type="list", formula1='"a,b,c"', allow_blank=True)
    validation.add("C2:C4")
    data.add_data_validation(validation)
    data.conditional_formatting.add("B2:B4", CellIsRule(operator="greaterThan", formula=["5"],
                                                        fill=PatternFill("solid", fgColor="FF0000")))
    data["A1"].comment = Comment("kept comment", "someone")
    chart = BarChart()
    chart.add_data(Reference(data, min_col=2, min_row=1, max_row=4), titles_from_data=True)
    data.add_chart(chart, "G2")
    picture = os.path.join(os.path.dirname(os.path.abspath(path)), "kept-picture.png")
    png(picture)
    data.add_image(Image(picture), "G20")
    notes = book.create_sheet("Notes")
    notes["A1"] = "kept"
    book.defined_names.append(DefinedName("Weights", attr_text="Data!$B$2:$B$4"))
    book.save(path)
    os.remove(picture)
    add_shape(path)


# A shape (an ellipse) beside the chart and the picture in the first drawing, which openpyxl
# cannot make itself.
def add_shape(path):
    with zipfile.ZipFile(path) as z:
        entries = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in entries:
            if info.filename == "xl/drawings/drawing1.xml":
                text = data.decode("utf-8")
                end = text.rindex("</")
                data = (text[:end] + SHAPE + text[end:]).encode("utf-8")
            z.writestr(info, data)


def resave(path, profile):
    folder = tempfile.mkdtemp()
    try:
        source = os.path.join(folder, "source.xlsx")
        shutil.copy(path, source)
        out = os.path.join(folder, "out")
        subprocess.run(["/usr/bin/soffice", "-env:UserInstallation=file://" + profile, "--headless", "--norestore",
                        "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out, source],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copy(os.path.join(out, "source.xlsx"), path)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    kind, target = sys.argv[1], sys.argv[2]
    {"formulas": formulas, "rich": rich}[kind](target)
    if len(sys.argv) > 4 and sys.argv[3] == "--libreoffice":
        resave(target, sys.argv[4])
