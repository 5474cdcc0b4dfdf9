#!/usr/bin/env python3
"""Draws the sample scene's images and writes them as PNG files next to this script, in images/; writes
the sky's preset cloud images into the folder the sky looks for beside the scene's material library file
(library/), that file itself, and the photometric light's IES file (lights/).

Only the standard library (zlib, struct): every picture and table is computed here, so the files can be
made again byte for byte with `python3 examples/scenes/make_images.py`.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# The sky takes its preset clouds from this folder below the one holding MARL_LIBRARY_FILE.
LIBRARY_FILE = os.path.join("library", "material-library.txt")
CLOUD_PRESETS = os.path.join("library", "looklib_core.qmd", "Environments", "SunAndSky", "Presets", "5")

# PNG colour type per channel count: grey, grey and alpha, RGB, RGBA.
COLOR_TYPES = {1: 0, 2: 4, 3: 2, 4: 6}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_file(name, data):
    """Writes bytes to name, relative to this script's folder."""
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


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
    write_file(name, data)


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


def brushed(x, y):
    """8-bit grey: fine streaks along x, the metal's brushing."""
    return (128 + 100 * (value_noise(x // 16, y, 1, 12) - 0.5) + 20 * (value_noise(x, y, 4, 13) - 0.5),)


def diamond_plate(x, y):
    """8-bit grey: raised diamonds in a staggered grid, the metal's relief."""
    row = y // 16
    cx = (x + 8 * (row % 2)) % 16 - 7.5
    cy = y % 16 - 7.5
    return (220,) if abs(cx) / 6 + abs(cy) / 3 <= 1 and abs(cx - cy) > 1 else (60,)


def stone_wall(x, y):
    """8-bit grey: rough blocks in courses with deep joints, the stone's relief."""
    course = y // 16
    joint = y % 16 in (0, 1) or (x + 11 * course) % 24 in (0, 1)
    return (20,) if joint else (150 + 90 * value_noise(x, y, 8, 20 + course),)


def granite(x, y):
    """8-bit RGB: grey, pink and dark grains."""
    n = value_noise(x, y, 2, 30)
    if n > 0.75:
        return (200, 150, 140)
    if n < 0.2:
        return (40, 40, 45)
    return (150 + 40 * n, 150 + 40 * n, 155 + 40 * n)


def sky_cross(x, y):
    """8-bit RGB: a horizontal cross of six 32-pixel faces, blue above and warm at the horizon."""
    face_x, face_y = x // 32, y // 32
    if face_y != 1 and face_x != 1:
        return (0, 0, 0)  # outside the cross
    up = 1.0 if face_y == 0 else 0.0 if face_y == 2 else 1 - (y % 32) / 31
    return (250 - 150 * up, 200 - 40 * up, 160 + 80 * up)


def sky_latlong(x, y):
    """8-bit RGB: a latitude-longitude sky, 2:1, blue overhead, warm at the horizon, brown ground below and
    a bright patch of sun at one longitude."""
    height = 1 - (y + 0.5) / 16.0  # 1 at the zenith, 0 at the horizon, -1 at the nadir
    if height < 0:
        return (110 + 30 * height, 90 + 25 * height, 70 + 20 * height)
    sun = max(0.0, 1 - math.hypot((x - 16) / 4.0, (y - 10) / 3.0))
    return (min(255, 250 - 150 * height + 120 * sun), min(255, 200 - 40 * height + 100 * sun),
            160 + 80 * height)


def backdrop(x, y):
    """8-bit RGB: a photograph's stand-in for the background picture, green hills under a pale sky."""
    ridge = 40 + 6 * math.sin(x / 9.0) + 3 * math.sin(x / 3.7 + 1)
    if y < ridge:
        t = y / ridge
        return (150 + 60 * t, 190 + 40 * t, 235)
    shade = 0.8 + 0.2 * value_noise(x, y, 8, 50)
    return (70 * shade, 130 * shade, 60 * shade)


def clouds(coverage, seed):
    """8-bit grey and alpha: puffs of white whose opacity grows with coverage (0 .. 1)."""

    def pixel(x, y):
        v = 0.65 * value_noise(x, y, 16, seed) + 0.35 * value_noise(x, y, 4, seed + 1)
        a = max(0.0, min(1.0, (v - (1 - coverage)) * 4))
        return (235 + 20 * v, 255 * a)

    return pixel


def ies_downlight():
    """A small type C distribution: a downlight's cosine beam, a little wider along the 90 degree plane,
    in a quadrant-symmetric table (horizontal 0 to 90)."""
    verticals = list(range(0, 181, 10))
    horizontals = [0, 45, 90]
    lines = [
        "IESNA:LM-63-2002",
        "[TEST] made for the example scene by make_images.py",
        "[LUMINAIRE] sample downlight",
        "[LAMP] one 1000 lm lamp",
        "TILT=NONE",
        # lamps, lumens per lamp, multiplier, vertical and horizontal counts, type C, metres, sizes
        "1 1000 1 %d %d 1 2 0.1 0.1 0" % (len(verticals), len(horizontals)),
        "1 1 18",
        " ".join(str(v) for v in verticals),
        " ".join(str(h) for h in horizontals),
    ]
    for h in horizontals:
        spread = 1.0 + 0.5 * math.sin(math.radians(h))
        row = []
        for v in verticals:
            c = math.cos(math.radians(v)) if v < 90 else 0.0
            row.append("%.1f" % (800 * c ** (4 / spread) + (5 if v < 120 else 0)))
        lines.append(" ".join(row))
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def main():
    write_png("images/oak.png", 64, 64, 3, 8, oak)
    write_png("images/tiles.png", 64, 64, 1, 8, tiles)
    write_png("images/concrete_bump.png", 64, 64, 1, 16, concrete_bump)
    write_png("images/concrete_variation.png", 32, 32, 2, 8, concrete_variation)
    write_png("images/logo.png", 64, 32, 4, 8, logo)
    write_png("images/speckle_tint.png", 16, 16, 3, 16, speckle_tint)
    write_png("images/brushed.png", 64, 64, 1, 8, brushed)
    write_png("images/diamond_plate.png", 32, 32, 1, 8, diamond_plate)
    write_png("images/stone_wall.png", 48, 48, 1, 8, stone_wall)
    write_png("images/granite.png", 32, 32, 3, 8, granite)
    write_png("images/sky_cross.png", 128, 96, 3, 8, sky_cross)
    write_png("images/sky_latlong.png", 64, 32, 3, 8, sky_latlong)
    write_png("images/backdrop.png", 96, 64, 3, 8, backdrop)
    for number, coverage in enumerate((0.2, 0.4, 0.6, 0.85), start=1):
        write_png(os.path.join(CLOUD_PRESETS, "Clouds%d.png" % number), 128, 64, 2, 8,
                  clouds(coverage, 40 + number))
    write_file(LIBRARY_FILE, b"The example scene's material library file. The sun-and-sky environment takes "
               b"its preset cloud images from the folder looklib_core.qmd/ beside it.\n")
    write_file("lights/downlight.ies", ies_downlight())


if __name__ == "__main__":
    main()
