"""What a workbook holds besides its plain cells, one fact per line, as openpyxl (and, for the
drawings, the package itself) reads it; a merge must keep every fact of the file it opened.

active|sheet                         the sheet the workbook opens on
selected|sheet                       each sheet whose tab is selected
sheet|name|state
cell|sheet|coordinate|value|bold|fill RGB    every cell with a value (data_only: cached results)
name|name|value                      defined names
merged|sheet|range
validation|sheet|ranges|type|formula
conditional|sheet|range|type|operator|formula
comment|sheet|cell|text
drawing|sheet|kind|name              each anchored object: pic, graphicFrame (a chart), sp (a shape)
part|name                            charts and media parts
"""
import posixpath
import sys
import xml.etree.ElementTree as ET
import zipfile

import openpyxl

R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
PKG = "{http://schemas.openxmlformats.org/package/2006/relationships}"
XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"


def rels(z, part):
    name = posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")
    if name not in z.namelist():
        return {}
    root = ET.fromstring(z.read(name))
    folder = posixpath.dirname(part)
    out = {}
    for rel in root.iter(PKG + "Relationship"):
        target = rel.get("Target")
        out[rel.get("Id")] = target[1:] if target.startswith("/") else posixpath.normpath(posixpath.join(folder, target))
    return out


def drawings(path):
    out = []
    with zipfile.ZipFile(path) as z:
        book = ET.fromstring(z.read("xl/workbook.xml"))
        book_rels = rels(z, "xl/workbook.xml")
        for sheet in book.iter(MAIN + "sheet"):
            part = book_rels[sheet.get(R + "id")]
            root = ET.fromstring(z.read(part))
            for drawing in root.iter(MAIN + "drawing"):
                target = rels(z, part)[drawing.get(R + "id")]
                for anchor in ET.fromstring(z.read(target)):
                    for child in anchor:
                        kind = child.tag.replace(XDR, "")
                        if kind in ("pic", "graphicFrame", "sp", "grpSp", "cxnSp"):
                            names = [e.get("name") for e in child.iter() if e.tag.endswith("}cNvPr")]
                            out.append(f"drawing|{sheet.get('name')}|{kind}|{names[0] if names else ''}")
        for name in z.namelist():
            if name.startswith("xl/charts/") or name.startswith("xl/media/"):
                out.append(f"part|{name}")
    return out


def main(path):
    book = openpyxl.load_workbook(path, data_only=True)
    out = [f"active|{book.active.title}"]
    for ws in book.worksheets:
        if ws.sheet_view.tabSelected:
            out.append(f"selected|{ws.title}")
        out.append(f"sheet|{ws.title}|{ws.sheet_state}")
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                # The colour without its alpha byte, which readers ignore in a fill (openpyxl writes
                # 00, LibreOffice and the stand-in FF).
                fill = cell.fill.fgColor.rgb[-6:] if cell.fill is not None and cell.fill.fill_type else ""
                out.append(f"cell|{ws.title}|{cell.coordinate}|{cell.value}|{1 if cell.font.b else 0}|{fill}")
                if cell.comment is not None:
                    out.append(f"comment|{ws.title}|{cell.coordinate}|{cell.comment.text.strip()}")
        for merged in ws.merged_cells.ranges:
            out.append(f"merged|{ws.title}|{merged.coord}")
        for v in ws.data_validations.dataValidation:
            out.append(f"validation|{ws.title}|{v.sqref}|{v.type}|{v.formula1}")
        for cf in ws.conditional_formatting:
            for rule in cf.rules:
                out.append(f"conditional|{ws.title}|{cf.sqref}|{rule.type}|{rule.operator}|{','.join(rule.formula)}")
    for name in book.defined_names.definedName:
        out.append(f"name|{name.name}|{name.attr_text}")
    out.extend(drawings(path))
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
