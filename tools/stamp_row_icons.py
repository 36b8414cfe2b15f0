"""Draws the image strip of the stamp list's rows, res/stamp_rows.bmp (30150,
48 pictures of 32 x 32 pixels, scaled to the rows' height): picture 26 a small
framed picture for image stamps, picture 43 the receipt slip of
tools/list_row_icons.py for text stamps; the other cells are transparent.

Run: python3 tools/stamp_row_icons.py res/
"""
import os
import sys

import list_row_icons
from bitmap_art import MASK, coverage, write_bmp

SIZE = 32
IMAGE = 26


def picture():
    """A framed landscape: sky, sun and a green hill, in a 16-unit design."""
    k = SIZE / 16.0

    def inside_frame(x, y):
        return 1 * k <= x < 15 * k and 3 * k <= y < 13 * k

    def inside_paper(x, y):
        return 2 * k <= x < 14 * k and 4 * k <= y < 12 * k

    def sun(x, y):
        return (x - 10.5 * k) ** 2 + (y - 6.5 * k) ** 2 < (1.4 * k) ** 2

    def hill(x, y):
        return (x - 6 * k) ** 2 + (y - 14.5 * k) ** 2 < (6 * k) ** 2

    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if not inside_frame(x + 0.5, y + 0.5):
                row.append(MASK)
            elif not inside_paper(x + 0.5, y + 0.5):
                row.append((0x8C, 0x8C, 0x8C))
            elif hill(x + 0.5, y + 0.5):
                row.append((0x3C, 0x9A, 0x3C))
            else:
                s = coverage(sun, x, y)
                sky = (0xBF, 0xDD, 0xF5)
                gold = (0xF2, 0xB1, 0x1E)
                row.append(tuple(int(round(sky[i] * (1 - s) + gold[i] * s)) for i in range(3)))
        rows.append(row)
    return rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "res"
    slip = list_row_icons.receipt_slip(SIZE)
    image = picture()

    def pixel(x, y):
        cell = x // SIZE
        if cell == list_row_icons.RECEIPT:
            return slip[y][x % SIZE]
        if cell == IMAGE:
            return image[y][x % SIZE]
        return MASK

    write_bmp(os.path.join(folder, "stamp_rows.bmp"), list_row_icons.CELLS * SIZE, SIZE, pixel)


if __name__ == "__main__":
    main()
