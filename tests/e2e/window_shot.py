#!/usr/bin/env python3
"""Checks the mixdesk window in a screenshot of the X screen (an XWD file, such as the
frame buffer file Xvfb keeps with -fbdir).

Usage: window_shot.py [--place X,Y,WIDTH,HEIGHT] SHOT.xwd X,Y UNIFONT.hex ROW:COLUMN:TEXT ...

X,Y is where the window's inside begins on the screen. The 640x400 picture lies in
the window at --place (from the window's top left; 0,0,1280,800 when not given: scaled
by 2 in a 1280x800 window), each screen pixel there showing the picture's pixel its
position falls on (nearest neighbour), and black around it.

Each ROW:COLUMN:TEXT says that the text (UTF-8) shows in white at that text position
(1-based, 8x16 cells): every screen pixel of every cell it covers is white where the
Unifont glyph has a dot and black elsewhere. ROW:COLUMN:- says the row is black from
that column on. With --place, the window outside the picture is checked black too.
Exits 1 with the first difference, 0 when all match.
"""
import struct
import sys

PICTURE_WIDTH, PICTURE_HEIGHT = 640, 400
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


class Place:
    """The screen pixels that show each picture pixel."""

    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def columns(self, picture_x):
        """The window columns showing picture column picture_x."""
        first = -(-picture_x * self.width // PICTURE_WIDTH)
        end = -(-(picture_x + 1) * self.width // PICTURE_WIDTH)
        return range(self.x + first, self.x + end)

    def rows(self, picture_y):
        first = -(-picture_y * self.height // PICTURE_HEIGHT)
        end = -(-(picture_y + 1) * self.height // PICTURE_HEIGHT)
        return range(self.y + first, self.y + end)


def check_text(pixel, place, font, row, column, text):
    left = (column - 1) * CELL_WIDTH
    for char in text:
        rows, width = glyph_rows(font, char)
        for line in range(CELL_HEIGHT):
            for x in range(width):
                dot = rows[line] >> (width - 1 - x) & 1
                want = WHITE if dot else BLACK
                for sy in place.rows((row - 1) * CELL_HEIGHT + line):
                    for sx in place.columns(left + x):
                        got = pixel(sx, sy)
                        if got != want:
                            return f"row {row} {char!r}: pixel {(sx, sy)} is {got}, not {want}"
        left += width
    return None


def check_blank(pixel, place, row, column):
    top = place.rows((row - 1) * CELL_HEIGHT).start
    bottom = place.rows(row * CELL_HEIGHT - 1).stop
    for y in range(top, bottom):
        for x in range(place.columns((column - 1) * CELL_WIDTH).start, place.x + place.width, 3):
            if pixel(x, y) != BLACK:
                return f"row {row} not blank: pixel {(x, y)} is {pixel(x, y)}"
    return None


def check_border(pixel, place, width, height):
    """The window outside the picture is black."""
    for y in range(0, height, 5):
        for x in range(0, width, 5):
            inside = place.x <= x < place.x + place.width and place.y <= y < place.y + place.height
            if not inside and pixel(x, y) != BLACK:
                return f"outside the picture, pixel {(x, y)} is {pixel(x, y)}"
    return None


def main():
    args = sys.argv[1:]
    given_place = None
    if args[0] == "--place":
        given_place = [int(v) for v in args[1].split(",")]
        args = args[2:]
    place = Place(*(given_place or (0, 0, 2 * PICTURE_WIDTH, 2 * PICTURE_HEIGHT)))
    origin_x, origin_y = (int(v) for v in args[1].split(","))
    width, height, pixel = read_xwd(args[0], origin_x, origin_y)
    if width < place.x + place.width or height < place.y + place.height:
        print(f"the screen ends {width}x{height} after the window's origin")
        return 1
    font = read_font(args[2])
    for item in args[3:]:
        row, column, text = item.split(":", 2)
        if text == "-":
            problem = check_blank(pixel, place, int(row), int(column))
        else:
            problem = check_text(pixel, place, font, int(row), int(column), text)
        if problem:
            print(problem)
            return 1
    if given_place:
        window_width, window_height = place.x * 2 + place.width, place.y * 2 + place.height
        problem = check_border(pixel, place, window_width, window_height)
        if problem:
            print(problem)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
