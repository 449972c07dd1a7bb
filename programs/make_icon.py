#!/usr/bin/python3
# Draws the programs' window icons and prints one as the Icon.Data block of a form file:
#   programs/make_icon.py plavik|vortel
# Each icon is one 32 x 32 image of 32 bits per pixel in an .ico file; the form file keeps
# the file's bytes as hexadecimal. Run once when an icon changes; the output is pasted into
# the program's Main.dfm.
import struct
import sys

SIZE = 32


def plavik(x, y):
    # A page with a landscape picture on a blue tile.
    if 5 <= x <= 26 and 3 <= y <= 28:
        if x in (5, 26) or y in (3, 28):
            return (40, 40, 40, 255)
        if 8 <= x <= 23 and 7 <= y <= 20:
            if (x - 19) ** 2 + (y - 10) ** 2 <= 5:
                return (250, 210, 40, 255)  # sun
            if y >= 16 - abs(x - 13) // 2 and y >= 15:
                return (60, 160, 70, 255)  # hill
            return (150, 200, 245, 255)  # sky
        if y in (23, 25) and 8 <= x <= 23:
            return (120, 120, 120, 255)  # the file's name
        return (255, 255, 255, 255)
    if 1 <= x <= 30 and 1 <= y <= 30:
        return (30, 90, 170, 255)
    return (0, 0, 0, 0)


def vortel(x, y):
    # Three overlapping coloured cards, as the program draws them.
    cards = [
        (3, 4, 17, 20, (192, 116, 102)),
        (10, 9, 25, 24, (90, 170, 220)),
        (16, 14, 29, 28, (120, 200, 90)),
    ]
    for left, top, right, bottom, rgb in reversed(cards):
        if left <= x <= right and top <= y <= bottom:
            if x in (left, right) or y in (top, bottom):
                return (40, 40, 40, 255)
            if y == top + 3 and left + 2 <= x <= left + 8:
                return (20, 20, 20, 255)  # a line of text
            return rgb + (255,)
    return (0, 0, 0, 0)


def ico(pixel):
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up
        row = b""
        for x in range(SIZE):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a))
        rows.append(row)
    mask = b"\0" * (SIZE * SIZE // 8)  # the alpha channel decides
    image = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, 0, 0, 0, 0, 0) + b"".join(rows) + mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return header + entry + image


def main():
    drawings = {"plavik": plavik, "vortel": vortel}
    if len(sys.argv) != 2 or sys.argv[1] not in drawings:
        sys.exit("usage: make_icon.py plavik|vortel")
    text = ico(drawings[sys.argv[1]]).hex().upper()
    lines = [text[i:i + 64] for i in range(0, len(text), 64)]
    print("  Icon.Data = {")
    for i, line in enumerate(lines):
        print("    " + line + ("}" if i == len(lines) - 1 else ""))


if __name__ == "__main__":
    main()
