#!/usr/bin/env python3
"""Writes the stand-in images a host carries for the kit (HostAssets/*.png).

The kit shows these by name from the host's asset folder; these are simple placeholders drawn with
anti-aliased shapes, so that the themes and the rings have something to show on this machine.
Run again to regenerate; needs only the Python standard library."""
import math
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "HostAssets")


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixel(x + 0.5, y + 0.5)
            rows += bytes((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(distance):
    """Anti-aliased coverage of a pixel whose centre lies `distance` outside a shape's edge."""
    return max(0.0, min(1.0, 0.5 - distance))


def icon(name, size, color, shapes):
    """An icon of `color` whose alpha is the union of signed-distance shapes."""
    def pixel(x, y):
        a = max(coverage(shape(x, y)) for shape in shapes)
        return (*color, a)
    write_png(os.path.join(HERE, name + ".png"), size, size, pixel)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def bar(x0, y0, x1, y1, r):
    def d(x, y):
        qx = abs(x - (x0 + x1) / 2) - (x1 - x0) / 2 + r
        qy = abs(y - (y0 + y1) / 2) - (y1 - y0) / 2 + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def background(name, top, bottom):
    w, h = 120, 260
    def pixel(x, y):
        t = y / h
        return (*(top[i] + (bottom[i] - top[i]) * t for i in range(3)), 1.0)
    write_png(os.path.join(HERE, name + ".png"), w, h, pixel)


def main():
    os.makedirs(HERE, exist_ok=True)
    background("purple_background", (0.25, 0.13, 0.52), (0.10, 0.05, 0.25))
    background("black_background", (0.09, 0.09, 0.10), (0.0, 0.0, 0.0))
    light, dark = (1.0, 1.0, 1.0), (0.56, 0.56, 0.60)
    for suffix, color in (("light", light), ("dark", dark)):
        icon("icon-more-" + suffix, 48, color, [circle(12, 24, 4), circle(24, 24, 4), circle(36, 24, 4)])
        icon("reOrder-" + suffix, 48, color, [bar(8, 13, 40, 17, 2), bar(8, 22, 40, 26, 2), bar(8, 31, 40, 35, 2)])
        icon("configure-" + suffix, 48, color, [bar(8, 14, 40, 17, 1.5), bar(8, 31, 40, 34, 1.5),
                                                 circle(17, 15.5, 5), circle(31, 32.5, 5)])
    # Ring icons sit on the ring's band: a crescent moon for quality, a clock for duration.
    moon_outer, moon_cut = circle(24, 24, 16), circle(32, 18, 13)
    icon("icon-sleep-ring-quality", 48, (1.0, 1.0, 1.0),
         [lambda x, y: max(moon_outer(x, y), -moon_cut(x, y))])
    icon("icon-sleep-ring-duration", 48, (0.17, 0.10, 0.37),
         [ring(24, 24, 15, 4), bar(22.5, 12, 25.5, 26, 1.5), bar(22.5, 23, 34, 26, 1.5)])


if __name__ == "__main__":
    main()
