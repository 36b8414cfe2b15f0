#!/usr/bin/env python3
"""Draws the image strip of the bitmap combo and list tests: five 16 by 16
pictures side by side (a red dot, a green square, a blue triangle, an orange
ring, a grey bar) on the mask colour 0x800080, as a 24-bit BMP."""
import sys

from bitmap_art import MASK, write_bmp

SIZE = 16
COUNT = 5


def picture(index, x, y):
    cx = cy = 7.5
    dx, dy = x - cx, y - cy
    if index == 0 and dx * dx + dy * dy <= 36:
        return (214, 48, 49)
    if index == 1 and 2 <= x <= 13 and 2 <= y <= 13:
        return (46, 160, 67) if (x in (2, 13) or y in (2, 13)) else (120, 200, 120)
    if index == 2 and 2 <= y <= 13 and abs(dx) <= (y - 1) / 2:
        return (36, 112, 174)
    if index == 3 and 16 <= dx * dx + dy * dy <= 49:
        return (230, 140, 20)
    if index == 4 and 6 <= y <= 9 and 1 <= x <= 14:
        return (90, 90, 90)
    return MASK


def main(path):
    write_bmp(path, SIZE * COUNT, SIZE, lambda x, y: picture(x // SIZE, x % SIZE, y))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'bitmap_combo.bmp')
