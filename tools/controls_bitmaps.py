#!/usr/bin/env python3
"""Draws the pictures of the buttons, check boxes and image buttons into res/.

checkboxes.bmp (24694): nine 16 x 16 boxes in colour on the mask colour 0x800080:
    hot, disabled and enabled, each off, on and third state.
button_arrows.bmp (24675): down and up arrow, 16 x 8 each, white on black (the
    button recolours black to its face and white to its text).
images.bmp (24633): 48 pictures of 32 x 32: eight symbols in colour on the mask
    colour (info, warning, done, stop, page, folder, star, calendar), then empty
    cells up to 43, the receipt slip of the lists' rows (tools/list_row_icons.py).
images_flat.bmp (24701): the same symbols white on black (a grey template that
    the themed load recolours), then the same empty cells and receipt slip.
toolbar.bmp (24576): the eight symbols at 24 x 24, in colour on the mask colour.

Run from anywhere: python3 tools/controls_bitmaps.py
"""
import math
import os

import list_row_icons
from bitmap_art import MASK, cells, coverage, grey, write_bmp

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")


# Check boxes ---------------------------------------------------------------

def box(border, fill, mark, state):
    def paint(x, y):
        if x < 1 or x > 14 or y < 1 or y > 14:
            return MASK
        # Cut corners make the square look a little rounded.
        if (x, y) in ((1, 1), (14, 1), (1, 14), (14, 14)):
            return MASK
        if x == 1 or x == 14 or y == 1 or y == 14:
            return border
        if state == 1:
            # A check mark: a short stroke down to (6, 11), a long one up to (12, 4).
            on_short = 3 <= x <= 6 and abs((y - 8) - (x - 3)) <= 1
            on_long = 6 <= x <= 12 and abs((y - 11) + (x - 6) * 7 / 6) <= 1.1
            if on_short or on_long:
                return mark
        if state == 2 and 4 <= x <= 11 and 4 <= y <= 11:
            return mark
        return fill
    return paint


def checkboxes():
    hot = ((0, 120, 215), (255, 255, 255), (0, 84, 153))
    disabled = ((200, 200, 200), (240, 240, 240), (160, 160, 160))
    enabled = ((112, 112, 112), (255, 255, 255), (40, 40, 40))
    painters = [box(b, f, m, s) for (b, f, m) in (hot, disabled, enabled) for s in range(3)]
    write_bmp(os.path.join(RES, "checkboxes.bmp"), 144, 16, cells(painters, 16))


# Button arrows -------------------------------------------------------------

def arrow(up):
    def paint(x, y):
        # A triangle 8 wide and 4 high in the middle of the 16 x 8 cell.
        row = (y - 2) if not up else (5 - y)
        if 0 <= row <= 3 and 4 + row <= x <= 11 - row:
            return (255, 255, 255)
        return (0, 0, 0)
    return paint


def button_arrows():
    write_bmp(os.path.join(RES, "button_arrows.bmp"), 32, 8, cells([arrow(False), arrow(True)], 16))


# Symbols -------------------------------------------------------------------
# Each symbol answers, for a point in a unit cell (0..1 both ways, y down),
# the name of the part it lies in or None.

def circle_part(u, v, r=0.44):
    return math.hypot(u - 0.5, v - 0.5) < r


def info(u, v):
    if not circle_part(u, v):
        return None
    if 0.45 < u < 0.55 and (0.42 < v < 0.74 or 0.25 < v < 0.34):
        return "detail"
    return "body"


def warning(u, v):
    # A triangle with its point at the top.
    if not (0.12 < v < 0.88):
        return None
    half = (v - 0.12) / 0.76 * 0.42
    if abs(u - 0.5) > half:
        return None
    if 0.46 < u < 0.54 and (0.36 < v < 0.64 or 0.70 < v < 0.78):
        return "detail"
    return "body"


def done(u, v):
    if not circle_part(u, v):
        return None
    # A check mark.
    d1 = abs((v - 0.52) - (u - 0.28)) < 0.06 and 0.28 < u < 0.45
    d2 = abs((v - 0.69) + (u - 0.45) * 1.3) < 0.06 and 0.43 < u < 0.74
    return "detail" if d1 or d2 else "body"


def stop(u, v):
    if not circle_part(u, v):
        return None
    d1 = abs((u - 0.5) - (v - 0.5)) < 0.06 and abs(u - 0.5) < 0.2
    d2 = abs((u - 0.5) + (v - 0.5)) < 0.06 and abs(u - 0.5) < 0.2
    return "detail" if d1 or d2 else "body"


def page(u, v):
    if not (0.2 < u < 0.8 and 0.1 < v < 0.9):
        return None
    if u + (0.9 - v) > 1.5 and False:
        return None
    if u > 0.62 and v < 0.28 and (u - 0.62) > (v - 0.1):
        return None  # the folded corner
    edge = u < 0.25 or u > 0.75 or v < 0.15 or v > 0.85
    if edge:
        return "edge"
    if 0.32 < u < 0.68 and any(abs(v - t) < 0.025 for t in (0.4, 0.52, 0.64, 0.76)):
        return "detail"
    return "body"


def folder(u, v):
    tab = 0.12 < u < 0.45 and 0.2 < v < 0.3
    body = 0.12 < u < 0.88 and 0.28 < v < 0.82
    if not (tab or body):
        return None
    if body and 0.12 < u < 0.88 and 0.36 < v < 0.40:
        return "detail"
    return "body"


def star(u, v):
    x, y = u - 0.5, v - 0.53
    ang = math.atan2(y, x)
    r = math.hypot(x, y)
    # Five points: the radius of the outline swings between 0.19 and 0.44.
    k = (math.cos(5 * (ang + math.pi / 2)) + 1) / 2
    return "body" if r < 0.19 + 0.25 * k ** 2 else None


def calendar(u, v):
    if not (0.14 < u < 0.86 and 0.16 < v < 0.86):
        return None
    if v < 0.34:
        return "head"
    if u < 0.18 or u > 0.82 or v > 0.82:
        return "edge"
    cx = (u - 0.22) / 0.56 * 4
    cy = (v - 0.40) / 0.38 * 3
    if 0 <= cx < 4 and 0 <= cy < 3 and (cx % 1) < 0.6 and (cy % 1) < 0.6:
        return "detail"
    return "body"


SYMBOLS = [
    (info, {"body": (0, 102, 204), "detail": (255, 255, 255)}),
    (warning, {"body": (240, 180, 0), "detail": (40, 40, 40)}),
    (done, {"body": (40, 150, 60), "detail": (255, 255, 255)}),
    (stop, {"body": (200, 40, 40), "detail": (255, 255, 255)}),
    (page, {"body": (255, 255, 255), "edge": (110, 110, 110), "detail": (150, 150, 150)}),
    (folder, {"body": (230, 180, 60), "detail": (200, 150, 40)}),
    (star, {"body": (250, 190, 20)}),
    (calendar, {"head": (200, 40, 40), "body": (255, 255, 255), "edge": (110, 110, 110),
                "detail": (120, 120, 120)}),
]


def coloured(symbol, colours, size):
    def paint(x, y):
        part = symbol((x + 0.5) / size, (y + 0.5) / size)
        return MASK if part is None else colours[part]
    return paint


def template(symbol, size):
    # White where the symbol's body is; its details are cut out again.
    def solid(px, py):
        part = symbol(px / size, py / size)
        return part is not None and part != "detail"
    return lambda x, y: grey(coverage(solid, x, y))


def symbols():
    n = len(SYMBOLS)
    # The lists take their row picture 43 from these strips when their rows are
    # taller than 16 pixels; it is a picture in colour in both.
    slip = list_row_icons.receipt_slip(32)
    cell = lambda x, y: slip[y][x]
    empty = lambda x, y: MASK
    rows = [empty] * (list_row_icons.RECEIPT - n) + [cell] + [empty] * (list_row_icons.CELLS - list_row_icons.RECEIPT - 1)
    count = list_row_icons.CELLS
    write_bmp(os.path.join(RES, "images.bmp"), 32 * count, 32,
              cells([coloured(s, c, 32) for s, c in SYMBOLS] + rows, 32))
    write_bmp(os.path.join(RES, "images_flat.bmp"), 32 * count, 32,
              cells([template(s, 32) for s, _ in SYMBOLS] + rows, 32))
    write_bmp(os.path.join(RES, "toolbar.bmp"), 24 * n, 24, cells([coloured(s, c, 24) for s, c in SYMBOLS], 24))


if __name__ == "__main__":
    checkboxes()
    button_arrows()
    symbols()
