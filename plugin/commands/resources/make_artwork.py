#!/usr/bin/env python3
"""Draws the plugin's toolbar artwork: Pixelgram.ico (QRICON: 48, 32 and 16 pixels, 32-bit with
alpha) and toolbar.bmp (QRBITMAP: 16 x 16, 24-bit). Run it from anywhere; it writes beside itself.
The picture is a white tile with a small seven-by-seven symbol in navy: three finder squares and a
few data modules, each module two pixels of the 16-pixel master, scaled up without smoothing."""
import os
import struct

SYMBOL = [
    "###.###",
    "#.#.#.#",
    "###.###",
    "..#.#..",
    "###..##",
    "#.#.#..",
    "###.#.#",
]
NAVY = (0x1F, 0x2F, 0x6B)   # red, green, blue
WHITE = (0xFF, 0xFF, 0xFF)
BORDER = (0xB0, 0xB8, 0xD0)


def master():
    """16 x 16 pixels of (r, g, b, alpha), top row first."""
    px = [[WHITE + (255,) for _ in range(16)] for _ in range(16)]
    for i in range(16):  # a thin frame so the tile reads on white toolbars too
        for x, y in ((i, 0), (i, 15), (0, i), (15, i)):
            px[y][x] = BORDER + (255,)
    for x, y in ((0, 0), (15, 0), (0, 15), (15, 15)):  # rounded corners
        px[y][x] = (0, 0, 0, 0)
    for r, line in enumerate(SYMBOL):
        for c, ch in enumerate(line):
            if ch == "#":
                for dy in range(2):
                    for dx in range(2):
                        px[1 + 2 * r + dy][1 + 2 * c + dx] = NAVY + (255,)
    return px


def scaled(px, size):
    f = size // 16
    return [[px[y // f][x // f] for x in range(size)] for y in range(size)]


def icon_image(px):
    size = len(px)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(px) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(px):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + xor + bytes(mask)


def write_icon(path, images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for px in images:
        blob = icon_image(px)
        size = len(px)
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


def write_bitmap(path, px):
    size = len(px)
    stride = (size * 3 + 3) // 4 * 4
    rows = b""
    for row in reversed(px):
        line = b"".join(bytes((b, g, r)) if a else bytes((0xFF, 0xFF, 0xFF)) for (r, g, b, a) in row)
        rows += line + bytes(stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(head + info + rows)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    m = master()
    write_icon(os.path.join(here, "Pixelgram.ico"), [scaled(m, 48), scaled(m, 32), m])
    write_bitmap(os.path.join(here, "toolbar.bmp"), m)
