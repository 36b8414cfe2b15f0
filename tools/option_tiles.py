#!/usr/bin/env python3
"""Draws the pictures of the options page's tiles into res/option_tiles.bmp (24700).

43 pictures of 32 x 32 side by side, in colour on the mask colour 0x800080 (the
list's load on a white background keeps them as they are). Only the cells the
tiles use are drawn; the others stay empty:
    2 takeover (a folder taking in an arrow), 4 settings and printing (printer
    with a gear), 5 PDF mail (letter with a PDF label), 11 internet update
    (globe with a download arrow), 17 language (two speech bubbles),
    29 defaults (a form with ticks), 31 backup and restore (disk with a
    circular arrow), 41 company stamp, 42 receipt title (a page with a heading).

Run from anywhere: python3 tools/option_tiles.py
"""
import math
import os

import menu_icons
from bitmap_art import MASK, write_bmp
from menu_icons import BLUE, GREEN, GREY, INK, LIGHT_BLUE, PAPER, RED, WHITE, YELLOW, Icon

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
COUNT = 43
ORANGE = (230, 120, 30)


def gear(ic, cx, cy, r, c, hole=(255, 255, 255)):
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        ic.line(cx, cy, cx + r * math.cos(a), cy + r * math.sin(a), c, r * 0.45)
    ic.disc(cx, cy, r * 0.75, c)
    ic.disc(cx, cy, r * 0.3, hole)


def settings_print():
    ic = menu_icons.draw(9)
    gear(ic, 23, 23, 8, BLUE)
    return ic


def takeover():
    ic = Icon()
    ic.poly([(2, 9), (11, 9), (14, 12), (30, 12), (30, 29), (2, 29)], INK)
    ic.poly([(4, 11), (10, 11), (13, 14), (28, 14), (28, 27), (4, 27)], YELLOW)
    ic.rect(4, 16, 28, 18, (210, 150, 20))
    # The arrow comes from above into the folder.
    ic.rect(13, 1, 19, 14, GREEN)
    ic.poly([(8, 13), (24, 13), (16, 23)], GREEN)
    return ic


PDF_LETTERS = (
    ("##.", "#.#", "##.", "#..", "#.."),
    ("##.", "#.#", "#.#", "#.#", "##."),
    ("###", "#..", "##.", "#..", "#.."),
)


def pdf_mail():
    ic = Icon()
    ic.box(1, 6, 29, 25, PAPER)
    ic.line(2, 7, 15, 17, INK, 2.5)
    ic.line(28, 7, 15, 17, INK, 2.5)
    ic.rect(14, 18, 31, 29, RED)
    # "PDF" in letters of 3 by 5 pixels.
    for k, letter in enumerate(PDF_LETTERS):
        for row, bits in enumerate(letter):
            for col in range(3):
                if bits[col] == "#":
                    ic.rect(17 + 4 * k + col, 21 + row, 18 + 4 * k + col, 22 + row, WHITE)
    return ic


def update():
    ic = Icon()
    ic.disc(14, 14, 12, BLUE)
    # Meridian and parallels of the globe.
    ic.ring(14, 14, 12, 2, (20, 80, 140))
    ic.fill(lambda x, y: abs((x - 14) ** 2 / 25 + (y - 14) ** 2 / 144 - 1) < 0.18, LIGHT_BLUE)
    ic.rect(3, 13, 25, 15, LIGHT_BLUE)
    ic.rect(14, 3, 15, 25, LIGHT_BLUE)
    ic.disc(23, 23, 8.5, WHITE)
    ic.disc(23, 23, 7.5, GREEN)
    ic.rect(21, 17, 25, 24, WHITE)
    ic.poly([(18, 23), (28, 23), (23, 29)], WHITE)
    return ic


def bubble(ic, x0, y0, x1, y1, tail, c, edge):
    ic.box(x0, y0, x1, y1, c, edge)
    ic.poly(tail, edge)


def language():
    ic = Icon()
    ic.box(1, 2, 20, 16, BLUE, (20, 80, 140))
    ic.poly([(5, 15), (11, 15), (4, 21)], (20, 80, 140))
    # "A" in the first bubble.
    ic.line(6, 13, 10.5, 4.5, WHITE, 2.2)
    ic.line(15, 13, 10.5, 4.5, WHITE, 2.2)
    ic.rect(8, 10, 13, 12, WHITE)
    ic.box(12, 13, 31, 27, PAPER, INK)
    ic.poly([(22, 26), (28, 26), (28, 31)], INK)
    for y in (17, 21):
        ic.rect(15, y, 28, y + 2, GREY)
    return ic


def defaults():
    ic = Icon()
    menu_icons.page(ic, 4, 2, 28, 30)
    for y in (9, 16, 23):
        ic.box(8, y, 13, y + 5, WHITE, INK, 1)
        ic.rect(15, y + 2, 24, y + 4, GREY)
    for y in (9, 16):
        ic.line(8.5, y + 2.5, 10.5, y + 4.2, GREEN, 1.8)
        ic.line(10.5, y + 4.2, 14, y - 0.5, GREEN, 1.8)
    return ic


def backup():
    ic = Icon()
    ic.box(2, 2, 24, 24, BLUE)
    ic.rect(7, 4, 19, 11, WHITE)
    ic.rect(15, 5, 18, 10, BLUE)
    ic.rect(6, 15, 20, 22, LIGHT_BLUE)
    ic.disc(23, 23, 8.5, WHITE)
    ic.ring(23, 23, 7, 2.5, GREEN, gap=(50, 120))
    ic.poly([(22, 13.5), (28, 16.5), (22, 20)], GREEN)
    return ic


def stamp():
    ic = Icon()
    ic.disc(16, 6, 4.5, (140, 80, 40))
    ic.rect(13, 8, 19, 17, (140, 80, 40))
    ic.box(5, 16, 27, 22, (90, 90, 90), INK)
    ic.rect(3, 21, 29, 25, INK)
    ic.rect(4, 27, 28, 30, RED)
    return ic


def title():
    ic = Icon()
    menu_icons.page(ic, 5, 2, 27, 30)
    ic.rect(9, 7, 21, 12, BLUE)
    menu_icons.text_lines(ic, 9, 22, (16, 20, 24))
    return ic


PICTURES = {2: takeover, 4: settings_print, 5: pdf_mail, 11: update, 17: language, 29: defaults,
            31: backup, 41: stamp, 42: title}


def main():
    size = menu_icons.SIZE
    pixels = [[MASK] * (size * COUNT) for _ in range(size)]
    for index, draw in PICTURES.items():
        ic = draw()
        for y in range(size):
            pixels[y][index * size:(index + 1) * size] = ic.px[y]
    write_bmp(os.path.join(RES, "option_tiles.bmp"), size * COUNT, size, pixels)


if __name__ == "__main__":
    main()
