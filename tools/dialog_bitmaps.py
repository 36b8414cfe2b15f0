#!/usr/bin/env python3
"""Draws the pictures of the message box and the language dialog as 24-bit BMPs.

    python3 tools/dialog_bitmaps.py res/

langflags.bmp (24584): one 16-pixel flag per language slot; language.bmp
(24581) and dateformat.bmp (24583): the pictures beside the headings of the
language dialog. The message box's pictures (message_icon: 2 information, 27
user, 28 question, 29 stop, 30 warning) are drawn into the grey template strip
24696 by tools/icon_templates.py; on a white panel the box takes the menus'
stock strip (tools/menu_icons.py). Pixels in 0x800080 (red 128, blue 128) are
transparent. Shapes are drawn with 4x4 supersampling; the outline of a picture
is kept hard, so no purple fringe shows on any background.
"""

import math
import os
import sys

from bitmap_art import Canvas, polygon, write_bmp


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in, from_deg, to_deg):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        if d > r_out * r_out or d < r_in * r_in:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        if from_deg <= to_deg:
            return from_deg <= a <= to_deg
        return a >= from_deg or a <= to_deg
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def round_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def thick_line(ax, ay, bx, by, half):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half * half
    return inside


def shifted(inside, ox):
    return lambda x, y: inside(x - ox, y)


WHITE = (255, 255, 255)
BLUE = (31, 95, 168)
BLUE_LIGHT = (74, 141, 214)
RED = (200, 38, 38)
YELLOW = (246, 190, 30)
DARK = (40, 40, 40)
GREEN = (46, 139, 87)


def message_icon(c, index, ox):
    """Draws picture index of the message strip at x offset ox (32 x 32)."""
    def add(shape, colour):
        c.add(shifted(shape, ox), colour)

    if index == 2:  # information
        add(circle(16, 16, 14.5), BLUE)
        add(circle(16, 16, 13), BLUE_LIGHT)
        add(circle(16, 9.5, 2.3), WHITE)
        add(round_rect(13.8, 13.5, 18.2, 25, 1.2), WHITE)
    elif index == 27:  # user
        add(circle(16, 16, 14.5), GREEN)
        add(circle(16, 12, 5), WHITE)
        add(lambda x, y: (x - 16) ** 2 / 81 + (y - 27) ** 2 / 64 <= 1 and y < 26.5 and circle(16, 16, 13.5)(x, y),
            WHITE)
    elif index == 28:  # question
        add(circle(16, 16, 14.5), BLUE)
        add(circle(16, 16, 13), BLUE_LIGHT)
        add(ring(16, 12, 6.3, 3.2, 300, 200), WHITE)
        add(round_rect(14.4, 15.5, 17.6, 20.5, 0.8), WHITE)
        add(circle(16, 24, 2.1), WHITE)
    elif index == 29:  # stop / error
        add(circle(16, 16, 14.5), (160, 20, 20))
        add(circle(16, 16, 13), RED)
        add(thick_line(10.5, 10.5, 21.5, 21.5, 2.1), WHITE)
        add(thick_line(21.5, 10.5, 10.5, 21.5, 2.1), WHITE)
    elif index == 30:  # warning
        add(polygon([(16, 1.5), (31, 29.5), (1, 29.5)]), (150, 110, 0))
        add(polygon([(16, 4.2), (28.6, 28), (3.4, 28)]), YELLOW)
        add(round_rect(14.3, 10.5, 17.7, 21.5, 1.2), DARK)
        add(circle(16, 24.6, 1.9), DARK)
    else:
        raise ValueError("no message picture %d" % index)


def flags(path):
    # index: de, nl, com (English), fr, es, it, pl; 16 x 16 each, flag body 14 x 10
    c = Canvas(16 * 7, 16)

    def band3_h(ox, colours):
        for i, col in enumerate(colours):
            c.add(rect(ox + 1, 3 + i * 10 / 3, ox + 15, 3 + (i + 1) * 10 / 3), col)

    def band3_v(ox, colours):
        for i, col in enumerate(colours):
            c.add(rect(ox + 1 + i * 14 / 3, 3, ox + 1 + (i + 1) * 14 / 3, 13), col)

    def frame(ox):
        c.add(rect(ox + 0.5, 2.5, ox + 15.5, 13.5), (120, 120, 120))

    for i in range(7):
        frame(16 * i)
    band3_h(0, [(20, 20, 20), (221, 0, 0), (255, 206, 0)])
    band3_h(16, [(174, 28, 40), WHITE, (33, 70, 139)])
    ox = 32  # a union flag, simplified
    c.add(rect(ox + 1, 3, ox + 15, 13), (1, 33, 105))
    c.add(thick_line(ox + 1, 3, ox + 15, 13, 1.4), WHITE)
    c.add(thick_line(ox + 15, 3, ox + 1, 13, 1.4), WHITE)
    c.add(thick_line(ox + 1, 3, ox + 15, 13, 0.6), (200, 16, 46))
    c.add(thick_line(ox + 15, 3, ox + 1, 13, 0.6), (200, 16, 46))
    c.add(rect(ox + 6.2, 3, ox + 9.8, 13), WHITE)
    c.add(rect(ox + 1, 6.2, ox + 15, 9.8), WHITE)
    c.add(rect(ox + 7, 3, ox + 9, 13), (200, 16, 46))
    c.add(rect(ox + 1, 7, ox + 15, 9), (200, 16, 46))
    band3_v(48, [(0, 35, 149), WHITE, (237, 41, 57)])
    ox = 64
    c.add(rect(ox + 1, 3, ox + 15, 13), (198, 11, 30))
    c.add(rect(ox + 1, 5.5, ox + 15, 10.5), (255, 196, 0))
    band3_v(80, [(0, 146, 70), WHITE, (206, 43, 55)])
    ox = 96
    c.add(rect(ox + 1, 3, ox + 15, 8), WHITE)
    c.add(rect(ox + 1, 8, ox + 15, 13), (220, 20, 60))
    write_bmp(path, c.w, c.h, c.render(None))


def language_picture(path):
    # two speech bubbles
    c = Canvas(32, 32)
    c.add(round_rect(1, 3, 21, 17, 3), BLUE)
    c.add(polygon([(5, 16), (10, 16), (4, 22)]), BLUE)
    c.add(round_rect(11, 11, 31, 25, 3), GREEN)
    c.add(polygon([(22, 24), (27, 24), (28, 30)]), GREEN)
    for i in range(3):
        c.add(circle(16 + i * 5, 18, 1.3), WHITE)
    c.add(rect(5, 7, 17, 8.6), WHITE)
    c.add(rect(5, 10.5, 13, 12.1), WHITE)
    write_bmp(path, c.w, c.h, c.render(None))


def date_picture(path):
    # a calendar sheet
    c = Canvas(32, 32)
    c.add(round_rect(3, 5, 29, 30, 2.5), (110, 110, 110))
    c.add(rect(4.2, 12, 27.8, 28.8), WHITE)
    c.add(round_rect(4.2, 6.2, 27.8, 12, 1.5), RED)
    c.add(round_rect(8, 2, 10.5, 9, 1.2), DARK)
    c.add(round_rect(21.5, 2, 24, 9, 1.2), DARK)
    for row in range(3):
        for col in range(4):
            colour = BLUE if (row, col) == (1, 2) else (150, 150, 150)
            c.add(rect(7 + col * 5, 14.5 + row * 4.5, 10 + col * 5, 17.5 + row * 4.5), colour)
    write_bmp(path, c.w, c.h, c.render(None))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "res"
    flags(os.path.join(folder, "langflags.bmp"))
    language_picture(os.path.join(folder, "language.bmp"))
    date_picture(os.path.join(folder, "dateformat.bmp"))


if __name__ == "__main__":
    main()
