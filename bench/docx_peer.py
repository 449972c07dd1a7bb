#!/usr/bin/python3
"""The peer figures for WordWriterBench: python-docx building the same documents.

    bench/docx_peer.py table ROWS              a table of ROWS x 4 texts under a title row
    bench/docx_peer.py pictures ROWS DISTINCT  ROWS rows of a name and a BMP picture, DISTINCT
                                               different pictures in turn (0: all different)

Prints the seconds taken (build and save) and the peak memory. Run it with Debian's python3,
which has python3-docx; it writes only into a scratch folder of its own.
"""
import io
import os
import resource
import struct
import sys
import tempfile
import time

from docx import Document
from docx.shared import Pt


def bmp(size, seed):
    """A 24-bit BMP of size x size pixels in a gradient that seed tints, as the benchmark makes."""
    row_bytes = (size * 3 + 3) // 4 * 4
    header = b"BM" + struct.pack("<IIII", 54 + row_bytes * size, 0, 54, 40)
    header += struct.pack("<iiHH", size, size, 1, 24) + b"\0" * 24
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            row += bytes((seed & 0xFF, y * 255 // size, x * 255 // size))
        row += b"\0" * (row_bytes - len(row))
        rows.append(bytes(row))
    return header + b"".join(rows)


def text_value(row, column):
    return ("Customer %d" % row, "4-976 Sugarloaf Hwy", "Kapaa Kauai", "%d.50" % (row * 37 % 10007))[column]


def table(rows, path):
    doc = Document()
    t = doc.add_table(rows=1, cols=4)
    for c, name in enumerate(("Company", "Addr1", "City", "Balance")):
        t.rows[0].cells[c].text = name
    for r in range(rows):
        cells = t.add_row().cells
        for c in range(4):
            cells[c].text = text_value(r, c)
    doc.save(path)


def pictures(rows, distinct, path):
    images = []
    for i in range(rows):
        k = i % distinct if distinct > 0 else i
        images.append(bmp(50 + k % 100, k))
    doc = Document()
    t = doc.add_table(rows=1, cols=2)
    t.rows[0].cells[0].text = "Name"
    t.rows[0].cells[1].text = "Picture"
    started = time.perf_counter()
    for i in range(rows):
        cells = t.add_row().cells
        cells[0].text = "Picture %d" % i
        cells[1].paragraphs[0].add_run().add_picture(io.BytesIO(images[i]))
    doc.save(path)
    return time.perf_counter() - started


def main():
    mode = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="tabulon-docx-peer-") as folder:
        path = os.path.join(folder, "peer.docx")
        started = time.perf_counter()
        if mode == "table":
            table(int(sys.argv[2]), path)
            seconds = time.perf_counter() - started
        elif mode == "pictures":
            seconds = pictures(int(sys.argv[2]), int(sys.argv[3]), path)
        else:
            sys.exit(__doc__)
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print("%s %s: %.3f s, peak %.0f MB" % (mode, " ".join(sys.argv[2:]), seconds, peak))


if __name__ == "__main__":
    main()
