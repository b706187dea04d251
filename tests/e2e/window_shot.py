#!/usr/bin/env python3
"""Checks the mixdesk window in a screenshot of the X screen (an XWD file, such as the
frame buffer file Xvfb keeps with -fbdir).

Usage: window_shot.py SHOT.xwd X,Y UNIFONT.hex ROW:COLUMN:TEXT ...

X,Y is where the window's inside begins on the screen.

Each ROW:COLUMN:TEXT says that the text (UTF-8) shows in white at that text position
(1-based, 8x16 cells, the 640x400 screen scaled by 2 in a 1280x800 window): every
pixel of every cell it covers is white where the Unifont glyph has a dot and black
elsewhere. ROW:COLUMN:- says the row is black from that column on. Exits 1 with
the first difference, 0 when all match.
"""
import struct
import sys

SCALE = 2
CELL_WIDTH, CELL_HEIGHT = 8, 16
WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def read_xwd(path, origin_x, origin_y):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    colours = fields[19]
    if bits_per_pixel != 32 or depth < 24:
        sys.exit(f"unexpected XWD format: depth {depth}, {bits_per_pixel} bits per pixel")
    start = header_size + colours * 12
    order = "<" if byte_order == 0 else ">"

    def pixel(x, y):
        offset = start + (origin_y + y) * bytes_per_line + (origin_x + x) * 4
        (value,) = struct.unpack_from(order + "I", data, offset)
        return tuple((value & mask) >> (mask & -mask).bit_length() - 1 for mask in masks)

    return width - origin_x, height - origin_y, pixel


def read_font(path):
    font = {}
    for line in open(path, encoding="ascii"):
        code, _, bits = line.strip().partition(":")
        font[int(code, 16)] = bits
    return font


def glyph_rows(font, char):
    bits = font[ord(char)]
    digits = len(bits) // 16
    return [int(bits[i * digits:(i + 1) * digits], 16) for i in range(16)], digits * 4


def check_text(pixel, font, row, column, text):
    left = (column - 1) * CELL_WIDTH
    for char in text:
        rows, width = glyph_rows(font, char)
        for line in range(CELL_HEIGHT):
            for x in range(width):
                dot = rows[line] >> (width - 1 - x) & 1
                px = ((left + x) * SCALE, ((row - 1) * CELL_HEIGHT + line) * SCALE)
                want = WHITE if dot else BLACK
                got = pixel(*px)
                if got != want:
                    return f"row {row} {char!r}: pixel {px} is {got}, not {want}"
        left += width
    return None


def check_blank(pixel, row, column):
    for y in range((row - 1) * CELL_HEIGHT * SCALE, row * CELL_HEIGHT * SCALE):
        for x in range((column - 1) * CELL_WIDTH * SCALE, 640 * SCALE, 3):
            if pixel(x, y) != BLACK:
                return f"row {row} not blank: pixel {(x, y)} is {pixel(x, y)}"
    return None


def main():
    origin_x, origin_y = (int(v) for v in sys.argv[2].split(","))
    width, height, pixel = read_xwd(sys.argv[1], origin_x, origin_y)
    if width < 640 * SCALE or height < 400 * SCALE:
        print(f"the screen ends {width}x{height} after the window's origin")
        return 1
    font = read_font(sys.argv[3])
    for item in sys.argv[4:]:
        row, column, text = item.split(":", 2)
        if text == "-":
            problem = check_blank(pixel, int(row), int(column))
        else:
            problem = check_text(pixel, font, int(row), int(column), text)
        if problem:
            print(problem)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
