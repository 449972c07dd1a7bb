# Writes legacy workbooks of other programs for the merge tests:
#   make_xls.py xlwt <file>      a BIFF8 workbook written by python3-xlwt
#   make_xls.py features <file>  a workbook package (openpyxl) for LibreOffice and Gnumeric to
#                                convert into their own legacy files
# Both hold what a save again must keep: merged cells, a hidden sheet, the centre and right
# sections of the page header and footer, a long text, medium and thick borders, struck and
# raised text, wrapped, vertically aligned and rotated text, the paper size, a default row
# height (and in the package a print area, print titles and a tab colour).
import sys

LONG = "".join("%05d " % i for i in range(1500))  # 9,000 characters: more than one record holds


def xlwt_book(path):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    data = book.add_sheet("Data")
    plain = xlwt.easyxf("")
    framed = xlwt.easyxf("borders: left medium, right thick, top thin, bottom dashed")
    wrapped = xlwt.easyxf("align: wrap on, vert top, rotation 45")
    struck = xlwt.easyxf("font: struck_out on, colour red")
    raised = xlwt.easyxf("font: escapement superscript; pattern: pattern solid, fore_colour light_green")
    indented = xlwt.easyxf("align: indent 2, shrink_to_fit on; protection: cell_locked false, formula_hidden true")
    data.write(0, 0, "Name", framed)
    data.write(0, 1, "Count", wrapped)
    data.write(1, 0, "Angelfish", struck)
    data.write(1, 1, 2, raised)
    data.write(2, 0, LONG, plain)
    data.write(2, 1, "", plain)
    data.write(3, 0, "indented", indented)
    data.write_merge(4, 5, 0, 1, "merged", plain)
    data.header_str = b"&LLeft &P&CCentre&RRight"
    data.footer_str = b"&CPage &P of &N"
    data.paper_size_code = 9
    data.portrait = False
    data.col(0).width = 20 * 256
    hidden = book.add_sheet("Hidden")
    hidden.write(0, 0, "hidden")
    hidden.visibility = 1
    book.save(path)


def features(path):
    import openpyxl
    from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws.append(["Name", "Count", "Price"])
    for name, count, price in [("Angelfish", 2, 1.25), ("Barracuda", 12, -0.5), ("Cod", 7, 3)]:
        ws.append([name, count, price])
    ws["A6"] = LONG
    ws["A1"].font = Font(strike=True, bold=True)
    ws["B1"].font = Font(vertAlign="superscript", color="FF0000")
    ws["C1"].fill = PatternFill("solid", fgColor="FFFF00")
    ws["A2"].alignment = Alignment(wrap_text=True, vertical="top", text_rotation=45)
    ws["B2"].alignment = Alignment(vertical="center", text_rotation=90)
    ws["B3"].border = Border(left=Side(style="medium"), right=Side(style="thick"), top=Side(style="thin"),
                             bottom=Side(style="mediumDashed"))
    ws.merge_cells("A8:B9")
    ws.print_area = "A1:C5"
    ws.print_title_rows = "1:1"
    ws.sheet_properties.tabColor = "FF0000"
    ws.oddHeader.center.text = "Centre"
    ws.oddHeader.right.text = "Right &P"
    ws.oddFooter.center.text = "Page &P"
    ws.page_setup.paperSize = 9
    ws.sheet_format.defaultRowHeight = 18
    ws.sheet_format.customHeight = True
    hidden = wb.create_sheet("Hidden")
    hidden["A1"] = "hidden"
    hidden.sheet_state = "hidden"
    wb.save(path)


{"xlwt": xlwt_book, "features": features}[sys.argv[1]](sys.argv[2])
