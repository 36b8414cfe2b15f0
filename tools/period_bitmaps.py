#!/usr/bin/env python3
"""Draws the pictures of the period dialog's buttons as 24-bit BMPs into res/.

period_from.bmp (24618): a calendar sheet whose first day is marked, beside the
    from-date.
period_to.bmp (24619): the same sheet with its last day marked, beside the to-date.
period_months.bmp (24620): a sheet with a whole row marked and a drop-down
    triangle, the button of the month menu.

Each is 16 x 16 on the mask colour 0x800080 (transparent). Drawn pixel by pixel,
so the small pictures stay sharp.

Run from anywhere: python3 tools/period_bitmaps.py
"""
import os

from bitmap_art import MASK, write_bmp

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")

SIZE = 16
FRAME = (72, 72, 80)
PAPER = (255, 255, 255)
BAND = (196, 48, 40)       # the sheet's red top
RING = (112, 112, 120)
DAY = (150, 150, 160)      # the grid's day marks
MARK = (32, 110, 210)      # the chosen day
ARROW = (40, 40, 48)

# The day grid: 4 columns by 3 rows of 2 x 2 marks.
COLUMNS = (2, 5, 8, 11)
ROWS = (6, 9, 12)


def sheet(marked, right=13):
    """The calendar sheet in x 1..right, y 2..14; marked(col, row) picks the marked days."""
    def paint(x, y):
        if x < 1 or x > right or y < 2 or y > 14:
            return None
        if (x, y) in ((1, 2), (right, 2), (1, 14), (right, 14)):
            return None  # rounded corners
        if x == 1 or x == right or y == 14:
            return FRAME
        if y <= 4:
            return BAND if y > 2 or 1 < x < right else FRAME
        for ci, cx in enumerate(COLUMNS):
            for ri, ry in enumerate(ROWS):
                if cx <= x <= cx + 1 and ry <= y <= ry + 1:
                    return MARK if marked(ci, ri) else DAY
        return PAPER
    return paint


def rings(x, y, left_ring=4, right_ring=10):
    """The two binder rings over the band."""
    return RING if x in (left_ring, right_ring) and 0 <= y <= 3 else None


def picture(*layers):
    def pixel(x, y):
        for layer in layers:  # the first layer that paints wins
            colour = layer(x, y)
            if colour is not None:
                return colour
        return MASK
    return pixel


def triangle(x, y):
    """A drop-down triangle at the bottom right, beside the narrower sheet."""
    # Rows 8 to 10, widest at the top: 5, 3, 1 pixels centred on x = 13.
    rows = {8: 2, 9: 1, 10: 0}
    half = rows.get(y)
    if half is not None and abs(x - 13) <= half:
        return ARROW
    return None


def main():
    write_bmp(os.path.join(RES, "period_from.bmp"), SIZE, SIZE,
              picture(rings, sheet(lambda c, r: c == 0 and r == 0)))
    write_bmp(os.path.join(RES, "period_to.bmp"), SIZE, SIZE,
              picture(rings, sheet(lambda c, r: c == 3 and r == 2)))
    # The month sheet is narrower (three columns) to leave room for the triangle.
    global COLUMNS
    COLUMNS = (2, 5, 8)
    write_bmp(os.path.join(RES, "period_months.bmp"), SIZE, SIZE,
              picture(triangle, lambda x, y: rings(x, y, 3, 8), sheet(lambda c, r: r == 1, right=10)))


if __name__ == "__main__":
    main()
