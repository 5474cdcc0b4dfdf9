#!/usr/bin/env python3
"""Draws the sample scene's images and writes them as PNG files next to this script, in images/.

Only the standard library (zlib, struct): every picture is computed here, so the files can be made again
byte for byte with `python3 examples/scenes/make_images.py`.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images")

# PNG colour type per channel count: grey, grey and alpha, RGB, RGBA.
COLOR_TYPES = {1: 0, 2: 4, 3: 2, 4: 6}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(name, width, height, channels, depth, pixel):
    """pixel(x, y) gives a tuple of `channels` samples in 0 .. 2**depth - 1; row 0 is the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        for x in range(width):
            for v in pixel(x, y):
                v = max(0, min((1 << depth) - 1, int(v)))
                raw += struct.pack(">H", v) if depth == 16 else bytes([v])
    header = struct.pack(">IIBBBBB", width, height, depth, COLOR_TYPES[channels], 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def hash01(x, y, seed):
    """A repeatable value in [0, 1) for a lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


def value_noise(x, y, cell, seed):
    """Smoothly interpolated lattice noise that repeats every 64 pixels."""
    gx, gy = x / cell, y / cell
    x0, y0 = int(gx), int(gy)
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    period = 64 // cell

    def at(i, j):
        return hash01(i % period, j % period, seed)

    top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx
    bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx
    return top * (1 - fy) + bottom * fy


def oak(x, y):
    """8-bit RGB: planks with rings that wander across the grain."""
    plank = y // 16
    rings = math.sin((x + 7 * math.sin((y + plank * 11) / 5.0) + plank * 23) / 3.2)
    light = 0.72 + 0.18 * rings + 0.1 * value_noise(x, y, 8, plank)
    seam = 0.55 if y % 16 == 0 else 1.0
    return (200 * light * seam, 140 * light * seam, 82 * light * seam)


def tiles(x, y):
    """8-bit grey: square tiles with dark grout, the ceramic pattern."""
    grout = x % 16 in (0, 15) or y % 16 in (0, 15)
    return (40,) if grout else (215 + 30 * value_noise(x, y, 16, 3) - 15,)


def concrete_bump(x, y):
    """16-bit grey: heights of a fine and a coarse noise."""
    h = 0.6 * value_noise(x, y, 16, 5) + 0.4 * value_noise(x, y, 4, 6)
    return (h * 65535,)


def concrete_variation(x, y):
    """8-bit grey and alpha: patches of brightness, half covering."""
    v = value_noise(2 * x, 2 * y, 16, 9)
    return (90 + 140 * v, 128 + 100 * (v - 0.5))


def logo(x, y):
    """8-bit RGBA: a ring and a bar on a clear ground, for the decal."""
    dx, dy = x - 31.5, y - 15.5
    r = math.hypot(dx, dy)
    if 9 <= r <= 14:
        return (230, 60, 40, 255)
    if abs(dy) <= 2 and abs(dx) <= 7:
        return (250, 250, 250, 255)
    return (0, 0, 0, 0)


def speckle_tint(x, y):
    """16-bit RGB: a soft blue to green ramp, the nested input of the noise."""
    t = (x + y) / 30.0
    return (8000 + 6000 * t, 30000 + 25000 * t, 52000 - 20000 * t)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png("oak.png", 64, 64, 3, 8, oak)
    write_png("tiles.png", 64, 64, 1, 8, tiles)
    write_png("concrete_bump.png", 64, 64, 1, 16, concrete_bump)
    write_png("concrete_variation.png", 32, 32, 2, 8, concrete_variation)
    write_png("logo.png", 64, 32, 4, 8, logo)
    write_png("speckle_tint.png", 16, 16, 3, 16, speckle_tint)


if __name__ == "__main__":
    main()
