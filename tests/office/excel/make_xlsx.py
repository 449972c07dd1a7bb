# Writes the workbooks the opening tests start from, with openpyxl:
#   make_xlsx.py book <file>      two sheets, a formula, a chart and a defined name
#   make_xlsx.py template <file>  a template (.xltx content) with one styled sheet
#   make_xlsx.py cached <file>    one sheet of formulas with their last values, an error and a
#                                 rich text, written by hand (openpyxl keeps no formula values)
import sys
import zipfile

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName


def book(path):
    wb = openpyxl.Workbook()
    data = wb.active
    data.title = "Data"
    data.append(["Name", "Weight"])
    for name, weight in [("Angelfish", 2), ("Barracuda", 12), ("Cod", 7)]:
        data.append([name, weight])
    data["C1"] = "Total"
    data["C2"] = "=SUM(B2:B4)"
    data["A1"].font = Font(bold=True, name="Arial")
    data.column_dimensions["A"].width = 18
    chart = BarChart()
    chart.add_data(Reference(data, min_col=2, min_row=1, max_row=4), titles_from_data=True)
    data.add_chart(chart, "E2")
    notes = wb.create_sheet("Notes")
    notes["A1"] = "kept"
    wb.defined_names.append(DefinedName("Weights", attr_text="Data!$B$2:$B$4"))
    wb.save(path)


def template(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Form"
    ws["A1"] = "From the template"
    ws["A1"].font = Font(italic=True)
    wb.template = True
    wb.save(path)


def cached(path):
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    parts = {
        "[Content_Types].xml":
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
        "_rels/.rels":
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Target="xl/workbook.xml" '
            'Type="%s/officeDocument"/></Relationships>' % rel,
        "xl/workbook.xml":
            '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Values" sheetId="1" r:id="rId1"/>'
            '</sheets></workbook>' % (main, rel),
        "xl/_rels/workbook.xml.rels":
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="%s/worksheet"/></Relationships>' % rel,
        "xl/worksheets/sheet1.xml":
            '<worksheet xmlns="%s"><sheetData><row r="1">'
            '<c r="A1"><f>1+1</f><v>2</v></c>'
            '<c r="B1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>'
            '<c r="C1" t="e"><f>1/0</f><v>#DIV/0!</v></c>'
            '<c r="D1" t="b"><f>TRUE()</f><v>1</v></c>'
            '<c r="E1" t="inlineStr"><is><r><t>ri</t></r><r><rPr><b/></rPr><t>ch</t></r></is></c>'
            '<c r="F1"><f>NOW()</f></c>'
            '</row></sheetData></worksheet>' % main,
    }
    with zipfile.ZipFile(path, "w") as z:
        for name, text in parts.items():
            z.writestr(name, text)


if __name__ == "__main__":
    {"book": book, "template": template, "cached": cached}[sys.argv[1]](sys.argv[2])
