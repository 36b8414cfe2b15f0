"""Draws the program's desktop icon, res/tolvane4.png: a receipt slip with a
serrated lower edge, ruled lines and a stamp circle, on a transparent ground.

Run: python3 tools/app_icon.py (writes the file beside the resource scripts).
"""
import math
import os
import struct
import zlib

SIZE = 256
SS = 3


def inside_slip(x, y):
    left, right, top, bottom = 52, 204, 28, 228
    if x < left or x > right or y < top:
        return False
    # The torn lower edge: a zigzag of teeth 19 pixels wide.
    tooth = 19.0
    phase = ((x - left) % tooth) / tooth
    edge = bottom - 10 * (1 - abs(2 * phase - 1))
    return y <= edge


def colour_at(x, y):
    """(r, g, b, coverage) of the top shape at a sample point."""
    if not inside_slip(x, y):
        return None
    # A grey outline keeps the white slip visible on a white desktop.
    for dx, dy in ((-4, 0), (4, 0), (0, -4), (0, 4)):
        if not inside_slip(x + dx, y + dy):
            return (0x8C, 0x8C, 0x8C)
    # Header band in the program's accent blue.
    if 28 <= y <= 70:
        return (0x24, 0x70, 0xAE)
    # Ruled lines.
    for ly in (100, 128, 156):
        if ly <= y <= ly + 5 and 70 <= x <= 186:
            return (0xAD, 0xAD, 0xAD)
    # The stamp: a ring in red.
    d = math.hypot(x - 150, y - 192)
    if 17 <= d <= 24:
        return (0xC0, 0x20, 0x20)
    return (0xFF, 0xFF, 0xFF)


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            acc = [0, 0, 0]
            hits = 0
            for i in range(SS):
                for j in range(SS):
                    c = colour_at(px + (i + 0.5) / SS, py + (j + 0.5) / SS)
                    if c is not None:
                        hits += 1
                        for k in range(3):
                            acc[k] += c[k]
            if hits:
                row += bytes((acc[0] // hits, acc[1] // hits, acc[2] // hits, 255 * hits // (SS * SS)))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + r for r in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(here, "..", "res", "tolvane4.png"), render())
