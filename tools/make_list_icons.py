#!/usr/bin/env python3
"""Draws the row image strips of the list tests: four images each (a blue
document, a green tick, a red cross, an orange folder) on the mask colour
0x800080, as 24-bit BMP files of 16- and 32-pixel images."""
import sys

from bitmap_art import MASK, write_bmp


def image(size, kind):
    px = [[MASK] * size for _ in range(size)]
    u = size / 16.0

    def rect(x0, y0, x1, y1, c):
        for y in range(int(y0 * u), int(y1 * u)):
            for x in range(int(x0 * u), int(x1 * u)):
                px[y][x] = c

    def disc(cx, cy, r, c):
        for y in range(size):
            for x in range(size):
                if ((x + 0.5) / u - cx) ** 2 + ((y + 0.5) / u - cy) ** 2 <= r * r:
                    px[y][x] = c

    def line(points, width, c):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            steps = int(max(abs(bx - ax), abs(by - ay)) * u * 4) + 1
            for i in range(steps + 1):
                t = i / steps
                x, y = ax + (bx - ax) * t, ay + (by - ay) * t
                for yy in range(size):
                    for xx in range(size):
                        if ((xx + 0.5) / u - x) ** 2 + ((yy + 0.5) / u - y) ** 2 <= width * width / 4:
                            px[yy][xx] = c

    if kind == 0:  # document
        rect(3, 1, 13, 15, (0x2E, 0x5C, 0xB8))
        rect(4, 2, 12, 14, (0xF4, 0xF8, 0xFF))
        for y in (5, 8, 11):
            rect(5, y, 11, y + 1, (0x2E, 0x5C, 0xB8))
    elif kind == 1:  # tick
        disc(8, 8, 7, (0x2E, 0x9E, 0x48))
        line([(4.5, 8.5), (7, 11), (11.5, 5)], 2.2, (0xFF, 0xFF, 0xFF))
    elif kind == 2:  # cross
        disc(8, 8, 7, (0xC8, 0x30, 0x30))
        line([(5, 5), (11, 11)], 2.2, (0xFF, 0xFF, 0xFF))
        line([(11, 5), (5, 11)], 2.2, (0xFF, 0xFF, 0xFF))
    else:  # folder
        rect(1, 3, 7, 5, (0xD8, 0x8A, 0x1C))
        rect(1, 5, 15, 14, (0xF0, 0xA8, 0x30))
    return px


def write_strip(path, size, count):
    images = [image(size, k) for k in range(count)]
    write_bmp(path, size * count, size, lambda x, y: images[x // size][y][x % size])


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    write_strip(folder + "/list_icons16.bmp", 16, 4)
    write_strip(folder + "/list_icons32.bmp", 32, 4)
