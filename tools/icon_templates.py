#!/usr/bin/env python3
"""Draws the grey templates of the recoloured stock icon strips as 24-bit BMPs.

    python3 tools/icon_templates.py res/

icon_templates.bmp holds pictures 0-63 (24696, and 24671 for the other UI
modes), icon_templates_2.bmp pictures 64-127 (24698 and 24692); 64 pictures of
32 by 32 pixels each (2048 by 32). They are the pictures of the menus' stock
strips (tools/menu_icons.py), made into templates for the duotone recolouring,
which maps black to the first colour and white to the second:

- black is the background: it becomes the first colour, the background the
  strip is recoloured for, which the image lists then leave out;
- white is full ink; dark and coloured parts of a stock picture become ink,
  light parts (paper, white marks) become background, so a picture reads as
  light lines on a dark bar and as dark lines on a light one;
- edges are sampled 4 x 4 per pixel and come out as greys between the ink and
  black, which the recolouring blends into the background colour.

No pixel is in the mask colour: the recolouring would turn it into a visible
grey square. Pictures 2, 27, 28, 29 and 30 are the message box's information,
user, question, stop and warning pictures (tools/dialog_bitmaps.py): a box on
a coloured panel takes its picture from this strip.
"""

import os
import sys

import dialog_bitmaps
import menu_icons
from bitmap_art import SS, Canvas, write_bmp

SIZE = menu_icons.SIZE
COUNT = menu_icons.COUNT
MESSAGE_PICTURES = (2, 27, 28, 29, 30)

# The stock pictures' outline grey is full ink; anything about as light as paper
# (and a glass or a hub) is background.
FULL_INK_LUMINANCE = 60.0
BACKGROUND_BELOW = 0.15
# Strong colours are bodies of a picture: never dimmer than this, or a yellow
# pencil or folder would fade into the bar.
COLOURED = 120
COLOURED_AT_LEAST = 0.6


def luminance(colour):
    r, g, b = colour
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ink(colour):
    """The share of ink (0 background .. 1 full) a colour of a stock picture becomes."""
    share = (255.0 - luminance(colour)) / (255.0 - FULL_INK_LUMINANCE)
    if share < BACKGROUND_BELOW:
        return 0.0
    if max(colour) - min(colour) >= COLOURED:
        share = max(share, COLOURED_AT_LEAST)
    return min(1.0, share)


def message_ink(colour):
    """The message pictures are a coloured body with a white or dark sign on it:
    the body becomes full ink, the sign is cut out of it."""
    lum = luminance(colour)
    return 0.0 if lum > 230 or lum < 50 else 1.0


class InkIcon(menu_icons.Icon):
    """A menu icon drawn as ink shares, SS x SS samples per pixel; the later shape wins."""

    def __init__(self):
        self.samples = [[0.0] * (SIZE * SS) for _ in range(SIZE * SS)]

    def fill(self, inside, c):
        share = ink(c)
        for sy in range(SIZE * SS):
            y = (sy + 0.5) / SS
            row = self.samples[sy]
            for sx in range(SIZE * SS):
                if inside((sx + 0.5) / SS, y):
                    row[sx] = share

    def shares(self):
        out = []
        for y in range(SIZE):
            row = []
            for x in range(SIZE):
                total = 0.0
                for sy in range(y * SS, (y + 1) * SS):
                    total += sum(self.samples[sy][x * SS:(x + 1) * SS])
                row.append(total / (SS * SS))
            out.append(row)
        return out


class InkCanvas(Canvas):
    """The message pictures' canvas with every colour turned into its ink share as a grey."""


    def add(self, inside, colour):
        v = message_ink(colour) * 255.0
        Canvas.add(self, inside, (v, v, v))

    def shares(self):
        # Edges blend with black: an uncovered part of a pixel is background.
        rows = self.render(blend_edge_with=(0, 0, 0))
        return [[0.0 if p == (128, 0, 128) else p[0] / 255.0 for p in row] for row in rows]


def picture_shares(index):
    if index in MESSAGE_PICTURES:
        c = InkCanvas(SIZE, SIZE)
        dialog_bitmaps.message_icon(c, index, 0)
        return c.shares()
    ic = InkIcon()
    menu_icons.draw(index, ic)
    return ic.shares()


def template(index):
    """Rows of grey pixels; the strongest ink of a picture is white, so a
    picture drawn in light colours only (a yellow star) is as bright as the rest."""
    shares = picture_shares(index)
    strongest = max(max(row) for row in shares)
    scale = 1.0 / strongest if strongest > 0 else 0.0
    rows = []
    for row in shares:
        out = []
        for s in row:
            v = max(0, min(255, int(round(s * scale * 255))))
            out.append((v, v, v))
        rows.append(out)
    return rows


def strip(first):
    pixels = [[(0, 0, 0)] * (SIZE * COUNT) for _ in range(SIZE)]
    for i in range(COUNT):
        picture = template(first + i)
        for y in range(SIZE):
            pixels[y][i * SIZE:(i + 1) * SIZE] = picture[y]
    return pixels


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "res"
    write_bmp(os.path.join(out, "icon_templates.bmp"), SIZE * COUNT, SIZE, strip(0))
    write_bmp(os.path.join(out, "icon_templates_2.bmp"), SIZE * COUNT, SIZE, strip(COUNT))


if __name__ == "__main__":
    main()
