#!/usr/bin/env python3
"""Writes the live activity's images (Assets/<name>@2x.png), drawn by us from simple shapes.

Each image is a disc or a bare glyph in the preset kind's colour (sky blue: no alarm, green moss:
a duration, purple: an alarm at a time), anti-aliased from signed distances. Run again to
regenerate; needs only the Python standard library."""
import math
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Assets")
SKY, MOSS, PURPLE = (0x5A, 0xC8, 0xFA), (0x7B, 0xC6, 0x7B), (0x91, 0x66, 0xFF)
ORANGE, WHITE, DARK = (0xFF, 0xB3, 0x6B), (0xFF, 0xFF, 0xFF), (0x10, 0x10, 0x18)


def write_png(path, size, pixel):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            r, g, b, a = pixel((x + 0.5) / size, (y + 0.5) / size)
            rows += bytes((round(r), round(g), round(b), round(a * 255)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# Signed distances in the unit square (negative inside).
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(x0, y0, x1, y1):
    def d(x, y):
        dx = max(x0 - x, x - x1)
        dy = max(y0 - y, y - y1)
        return math.hypot(max(dx, 0), max(dy, 0)) + min(max(dx, dy), 0)
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def triangle(p0, p1, p2):
    # Distances to the three edge lines, turned so that the inside is negative whatever the winding.
    orientation = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0])
    sign = -1 if orientation < 0 else 1

    def d(x, y):
        def edge(a, b):
            ex, ey = b[0] - a[0], b[1] - a[1]
            return sign * ((x - a[0]) * ey - (y - a[1]) * ex) / math.hypot(ex, ey)
        return max(edge(p0, p1), edge(p1, p2), edge(p2, p0))
    return d


GLYPHS = {
    "bell": union(circle(0.5, 0.46, 0.2), box(0.28, 0.46, 0.72, 0.66), box(0.22, 0.62, 0.78, 0.68), circle(0.5, 0.74, 0.06)),
    "hourglass": union(triangle((0.3, 0.25), (0.7, 0.25), (0.5, 0.5)), triangle((0.5, 0.5), (0.3, 0.75), (0.7, 0.75)),
                       box(0.27, 0.22, 0.73, 0.27), box(0.27, 0.73, 0.73, 0.78)),
    "moon": minus(circle(0.48, 0.5, 0.25), circle(0.6, 0.42, 0.21)),
    "pause": union(box(0.36, 0.3, 0.45, 0.7), box(0.55, 0.3, 0.64, 0.7)),
    "play": triangle((0.38, 0.28), (0.38, 0.72), (0.72, 0.5)),
    "stop": box(0.33, 0.33, 0.67, 0.67),
    "plus": union(box(0.46, 0.28, 0.54, 0.72), box(0.28, 0.46, 0.72, 0.54)),
    "waves": union(*[minus(box(0.22, 0.32 + 0.14 * i, 0.78, 0.38 + 0.14 * i), circle(0.5, 2.0, 0.01)) for i in range(3)]),
}


def cover(d, size):
    return min(max(0.5 - d * size, 0.0), 1.0)


def disc_with(glyph, fill, ink, size):
    disc = circle(0.5, 0.5, 0.48)
    g = GLYPHS[glyph]

    def pixel(x, y):
        a = cover(disc(x, y), size)
        if a == 0:
            return (0, 0, 0, 0)
        t = cover(g(x, y), size)
        return tuple(fill[i] * (1 - t) + ink[i] * t for i in range(3)) + (a,)
    return pixel


def bare(glyph, ink, size):
    g = GLYPHS[glyph]
    return lambda x, y: ink + (cover(g(x, y), size),)


# name: (points, drawing)
IMAGES = {
    "padded_duration_icon": (24, lambda s: disc_with("hourglass", MOSS, DARK, s)),
    "padded_alarm_icon": (24, lambda s: disc_with("bell", PURPLE, DARK, s)),
    "padded_no_alarm_icon": (24, lambda s: disc_with("moon", SKY, DARK, s)),
    "paused_duration_session": (24, lambda s: disc_with("pause", MOSS, DARK, s)),
    "paused_time_session": (24, lambda s: disc_with("pause", PURPLE, DARK, s)),
    "paused_session": (24, lambda s: disc_with("pause", SKY, DARK, s)),
    "duration_icon": (20, lambda s: bare("hourglass", MOSS, s)),
    "liveActivity_duration_icon": (24, lambda s: bare("hourglass", MOSS, s)),
    "purple_alarm_icon": (20, lambda s: bare("bell", PURPLE, s)),
    "live_activity_no_alarm_icon": (20, lambda s: bare("moon", SKY, s)),
    "duration_bell": (16, lambda s: bare("bell", MOSS, s)),
    "alarm_bell": (16, lambda s: bare("bell", PURPLE, s)),
    "standby_sleepAid": (20, lambda s: bare("waves", WHITE, s)),
    "select_sleep_aid": (18, lambda s: disc_with("plus", WHITE, DARK, s)),
    "start_sleep_aid": (20, lambda s: disc_with("play", WHITE, DARK, s)),
    "stop_sleep_aid": (20, lambda s: disc_with("pause", WHITE, DARK, s)),
    "stop_duration_session": (22, lambda s: disc_with("stop", ORANGE, DARK, s)),
    "stop_alarm_session": (22, lambda s: disc_with("stop", ORANGE, DARK, s)),
}


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, (points, drawing) in IMAGES.items():
        size = points * 2
        write_png(os.path.join(HERE, name + "@2x.png"), size, drawing(size))


if __name__ == "__main__":
    main()
