# Writes the workbooks the opening tests start from, with openpyxl:
#   make_xlsx.py book <file>      two sheets, a formula, a chart and a defined name
#   make_xlsx.py template <file>  a template (.xltx content) with one styled sheet
import sys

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


if __name__ == "__main__":
    {"book": book, "template": template}[sys.argv[1]](sys.argv[2])
