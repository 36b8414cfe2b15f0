"""Draws the image strip of the receipt list's rows, res/list_rows.bmp (147, 48
pictures of 16 x 16 pixels). The list shows picture 43, a small receipt slip;
the other cells are left transparent (0x800080). tools/controls_bitmaps.py puts
the same slip at 32 x 32 into the large strips for lists with taller rows.

Run: python3 tools/list_row_icons.py res/
"""
import os
import sys

from bitmap_art import MASK, Canvas, write_bmp

CELLS = 48
RECEIPT = 43


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def receipt_slip(size):
    """The slip in a 16-unit design, drawn at size pixels."""
    k = size / 16.0
    c = Canvas(size, size)

    def r(x0, y0, x1, y1):
        return rect(x0 * k, y0 * k, x1 * k, y1 * k)

    c.add(r(2, 1, 14, 15), (0x8C, 0x8C, 0x8C))      # outline
    c.add(r(3, 2, 13, 14), (0xFF, 0xFF, 0xFF))      # paper
    c.add(r(3, 2, 13, 5), (0x24, 0x70, 0xAE))       # the title band in the accent blue
    for y in (7, 9, 11):
        c.add(r(5, y, 11, y + 1), (0xA0, 0xA0, 0xA0))  # lines
    return c.render()


def strip(path, size):
    slip = receipt_slip(size)

    def pixel(x, y):
        return slip[y][x % size] if x // size == RECEIPT else MASK

    write_bmp(path, CELLS * size, size, pixel)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "res"
    strip(os.path.join(folder, "list_rows.bmp"), 16)


if __name__ == "__main__":
    main()
