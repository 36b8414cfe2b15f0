#!/usr/bin/env python3
"""Draws the button bar's arrows into res/bar_arrows.bmp (24579).

Three 10 x 10 images side by side on the mask colour 0x800080: a menu that opens
upwards (arrow up), one that opens downwards (arrow down), and a checked button
(a check mark). Dark grey, to sit on the bar's light background.

Run from anywhere: python3 tools/bar_arrows.py
"""
import os

from bitmap_art import MASK, cells, write_bmp

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
INK = (60, 60, 60)
SIZE = 10


def arrow_down(x, y):
    # A triangle 7 wide at row 3, narrowing to a point at row 6.
    row = y - 3
    return INK if 0 <= row <= 3 and 1 + row <= x <= 7 - row else MASK


def arrow_up(x, y):
    return arrow_down(x, 9 - y)


CHECK = {(1, 5), (2, 6), (3, 7), (4, 6), (5, 5), (6, 4), (7, 3), (8, 2)}


def check(x, y):
    return INK if (x, y) in CHECK or (x, y - 1) in CHECK else MASK


PAINTERS = [arrow_up, arrow_down, check]


def main():
    write_bmp(os.path.join(RES, "bar_arrows.bmp"), SIZE * len(PAINTERS), SIZE,
              cells(PAINTERS, SIZE))


if __name__ == "__main__":
    main()
