#!/usr/bin/env python3
"""Draws the arrow button images and the application icon; writes them as BMP, ICO and PNG files.

The pictures are described below in a few lines of geometry; run this script after changing them.
Usage: make_images.py [OUTPUT_DIR]   (default: the folder of this script)
"""
import os
import struct
import sys
import zlib

TRANSPARENT = None

# Arrow colours: outline, body, and the lighter shading towards the left edge.
ARROW_OUTLINE = (0, 90, 0)
ARROW_BODY = (30, 160, 30)
ARROW_LIGHT = (150, 230, 150)

FACE_OUTLINE = (0, 0, 128)
FACE_FILL = (255, 255, 255)


def arrow_up(size=22, margin=2):
    """An upward arrow: a triangular head nearly as wide as the image over a narrower shaft."""
    centre = size / 2
    top, bottom = margin, size - margin
    head_base = top + (bottom - top) * 0.5
    half_width = centre - margin
    shaft_half = half_width * 0.45

    def inside(x, y):
        cx, cy = x + 0.5, y + 0.5
        if top <= cy <= head_base:
            return abs(cx - centre) <= (cy - top) / (head_base - top) * half_width
        return head_base < cy <= bottom and abs(cx - centre) <= shaft_half

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if not inside(x, y):
                row.append(TRANSPARENT)
                continue
            edge = any(not inside(x + dx, y + dy)
                       for dx in (-1, 0, 1) for dy in (-1, 0, 1) if (dx, dy) != (0, 0))
            if edge:
                row.append(ARROW_OUTLINE)
            else:
                # Light from the left: blend from the light shade to the body colour.
                t = min(1.0, max(0.0, (x - margin) / (size - 2 * margin)) * 1.6)
                row.append(tuple(round(l + (b - l) * t) for l, b in zip(ARROW_LIGHT, ARROW_BODY)))
        rows.append(row)
    return rows


def face(size=32):
    """A white round face with a dark-blue outline, square-ring eyes and nose, and a smile."""
    centre = (size - 1) / 2
    radius = size / 2 - 0.5
    rows = [[TRANSPARENT] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            d = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
            if d <= radius - 1.5:
                rows[y][x] = FACE_FILL
            elif d <= radius:
                rows[y][x] = FACE_OUTLINE
    # Eyes and nose: 3 x 3 rings around a transparent centre pixel.
    for cx, cy in ((10, 11), (21, 11), (15, 16)):
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                rows[cy + dy][cx + dx] = TRANSPARENT if dx == dy == 0 else FACE_OUTLINE
    # Smile: the lower part of a ring around a point above the mouth.
    for y in range(20, 26):
        for x in range(8, 24):
            d = ((x - 15.5) ** 2 + (y - 14.5) ** 2) ** 0.5
            if 8.6 <= d <= 10.0:
                rows[y][x] = FACE_OUTLINE
    return rows


def bmp32(rows):
    """A 32-bit BMP with a V4 header and an alpha mask, so that readers keep the transparency."""
    height, width = len(rows), len(rows[0])
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        for px in row:
            pixels += bytes((0, 0, 0, 0)) if px is TRANSPARENT else bytes((px[2], px[1], px[0], 255))
    header = struct.pack('<IiiHHIIiiII', 108, width, height, 1, 32, 3, len(pixels), 2835, 2835, 0, 0)
    header += struct.pack('<IIII', 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += b'BGRs' + bytes(36) + bytes(12)  # sRGB colour space; endpoints and gamma unused
    offset = 14 + len(header)
    return struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset) + header + pixels


def ico24(rows):
    """An ICO with one image in 24-bit colour and a 1-bit transparency mask."""
    height, width = len(rows), len(rows[0])
    colour = bytearray()
    mask = bytearray()
    mask_stride = (width + 31) // 32 * 4
    for row in reversed(rows):  # bottom-up
        for px in row:
            colour += bytes(3) if px is TRANSPARENT else bytes((px[2], px[1], px[0]))
        colour += bytes(-len(colour) % 4)
        bits = bytearray(mask_stride)
        for x, px in enumerate(row):
            if px is TRANSPARENT:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    image = struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, 24, 0, len(colour) + len(mask),
                        0, 0, 0, 0) + colour + mask
    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 24, len(image), 6 + 16)
    return directory + entry + image


def png(rows):
    """An 8-bit RGBA PNG, for toolkits and desktops that read no ICO masks."""
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for px in row:
            raw += bytes(4) if px is TRANSPARENT else bytes((*px, 255))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


# The display scales, in percent, that the Win32 window has arrow images for: the window takes the
# nearest, as a bitmap stretched when it is drawn looks blurred.
SCALES = (100, 125, 150, 200)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    files = {}
    for scale in SCALES:
        # The same drawing at the scale's size, 22 x 22 with a margin of 2 at 100 %.
        up = arrow_up(size=(22 * scale + 50) // 100, margin=(2 * scale + 50) // 100)
        suffix = '' if scale == 100 else f'_{scale}'
        files[f'arrow_up{suffix}.bmp'] = bmp32(up)
        files[f'arrow_down{suffix}.bmp'] = bmp32(list(reversed(up)))
    files['mainicon.ico'] = ico24(face())
    files['mainicon-32.png'] = png(face())
    for name, data in files.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
