"""Shared pieces of the bitmap drawing scripts in tools/.

The scripts import this module by name; Python puts a script's own folder first
on the path, so that works from any current directory.
"""
import struct

MASK = (128, 0, 128)  # r, g, b of the transparent colour 0x800080
SS = 4  # samples per pixel and axis when a shape is supersampled


def write_bmp(path, width, height, pixels):
    """Writes a 24-bit BMP. pixels is pixel(x, y) -> (r, g, b) or rows
    pixels[y][x] = (r, g, b); y from the top either way."""
    pixel = pixels if callable(pixels) else (lambda x, y: pixels[y][x])
    row_size = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):  # BMP rows run bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def cells(painters, size):
    """One picture of painters side by side, each size wide; painter(x, y) is
    called with x inside its own cell."""
    def pixel(x, y):
        return painters[x // size](x % size, y)
    return pixel


def coverage(inside, x, y):
    """Share of the pixel (x, y) for which inside(px, py) holds, px and py in pixels."""
    hits = 0
    for i in range(SS):
        for j in range(SS):
            if inside(x + (i + 0.5) / SS, y + (j + 0.5) / SS):
                hits += 1
    return hits / (SS * SS)


def grey(v):
    """The grey of coverage v (0 black .. 1 white)."""
    c = max(0, min(255, int(round(v * 255))))
    return (c, c, c)


def polygon(points):
    """inside(x, y) of a polygon, by the even-odd rule."""
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                hit = not hit
        return hit
    return inside


class Canvas:
    """A picture of layers: each shape is a coverage function over (x, y) in pixels,
    the later shape wins; rendered with SS x SS samples per pixel."""

    def __init__(self, size_x, size_y):
        self.w = size_x
        self.h = size_y
        self.shapes = []  # (inside(x, y) -> bool, colour)

    def add(self, inside, colour):
        self.shapes.append((inside, colour))

    def render(self, blend_edge_with=None):
        """Rows of pixels. Edge pixels are blended with blend_edge_with, or without it
        kept hard: drawn when at least half covered, else left as the mask."""
        out = []
        for py in range(self.h):
            row = []
            for px in range(self.w):
                acc = [0.0, 0.0, 0.0]
                covered = 0
                for sy in range(SS):
                    for sx in range(SS):
                        x = px + (sx + 0.5) / SS
                        y = py + (sy + 0.5) / SS
                        colour = None
                        for inside, c in self.shapes:
                            if inside(x, y):
                                colour = c
                        if colour is not None:
                            covered += 1
                            for i in range(3):
                                acc[i] += colour[i]
                n = SS * SS
                if covered == 0:
                    row.append(MASK)
                    continue
                mean = [a / covered for a in acc]
                if covered < n:
                    if blend_edge_with is not None:
                        t = covered / n
                        mean = [m * t + e * (1 - t) for m, e in zip(mean, blend_edge_with)]
                    elif covered < n / 2:
                        row.append(MASK)
                        continue
                pixel = tuple(max(0, min(255, int(round(v)))) for v in mean)
                # A drawn pixel must never read as the mask colour.
                row.append(pixel if pixel != MASK else (129, 0, 128))
            out.append(row)
        return out
