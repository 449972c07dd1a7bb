# Prints what python-docx reads from a program's document, one line per item, for the
# end-to-end tests to compare:
#   P|text                                         a body paragraph
#   T|rows|columns                                 a body table
#   C|row|column|text|alignment|picture            a cell; picture: "-" or
#                                                  WxH,top-left colour,bottom-right colour
# The picture's size and colours are read from the image stored in the package (PNG, as the
# word processor keeps bitmaps), decoded here with zlib alone.
import struct
import sys
import zlib

import docx
from docx.oxml.ns import qn
from docx.table import Table
from docx.text.paragraph import Paragraph


def png_pixels(blob):
    # Width, height and a pixel reader of an 8-bit RGB or RGBA PNG that is not interlaced.
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat = 8, b""
    while pos < len(blob):
        length, kind = struct.unpack(">I4s", blob[pos:pos + 8])
        data = blob[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", data)
        elif kind == b"IDAT":
            idat += data
        pos += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("unsupported PNG")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 255
        rows.append(line)
        previous = line

    def pixel(x, y):
        r, g, b = rows[y][x * bpp:x * bpp + 3]
        return "%02X%02X%02X" % (r, g, b)

    return width, height, pixel


def picture(cell, document):
    blips = cell._tc.findall(".//" + qn("a:blip"))
    if not blips:
        return "-"
    part = document.part.related_parts[blips[0].get(qn("r:embed"))]
    width, height, pixel = png_pixels(part.blob)
    return "%dx%d,%s,%s" % (width, height, pixel(0, 0), pixel(width - 1, height - 1))


def alignment(paragraph):
    value = paragraph.alignment
    return "-" if value is None else str(value).split(".")[-1].split(" ")[0]


def main(path):
    document = docx.Document(path)
    for child in document.element.body.iterchildren():
        if child.tag == qn("w:p"):
            print("P|%s" % Paragraph(child, document).text)
        elif child.tag == qn("w:tbl"):
            table = Table(child, document)
            print("T|%d|%d" % (len(table.rows), len(table.columns)))
            for r, row in enumerate(table.rows):
                for c, cell in enumerate(row.cells):
                    aligns = ",".join(alignment(p) for p in cell.paragraphs)
                    print("C|%d|%d|%s|%s|%s" % (r + 1, c + 1, cell.text, aligns, picture(cell, document)))


if __name__ == "__main__":
    main(sys.argv[1])
