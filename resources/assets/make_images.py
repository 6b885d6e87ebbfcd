#!/usr/bin/env python3
"""Writes the catalogue's stand-in artwork (images/NAME@2x.png and images/NAME@3x.png).

Every image the presentation code names by asset name is drawn here from a few anti-aliased
signed-distance shapes: icons are a glyph on an optional disc, backdrops are soft gradients,
"SessionSample" is a small stage diagram. Run again to regenerate; needs only the standard
library (and the kit's stand-in script beside it for the PNG writer and shapes)."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "TovrelKit"))
from make_standin_images import write_png, coverage, circle, ring, bar  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")

PURPLE = (0.45, 0.33, 0.93)
PINK = (1.0, 0.31, 0.55)
BLUE = (0.40, 0.75, 1.0)
WHITE = (1.0, 1.0, 1.0)
ORANGE = (1.0, 0.62, 0.26)
NIGHT = (0.11, 0.08, 0.23)


def polygon(points):
    """Signed distance to a closed polygon (negative inside)."""
    def d(x, y):
        best, inside = 1e9, False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey or 1)))
            best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                inside = not inside
        return -best if inside else best
    return d


def segment(x0, y0, x1, y1, width):
    def d(x, y):
        ex, ey = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * ex + (y - y0) * ey) / (ex * ex + ey * ey or 1)))
        return math.hypot(x - x0 - ex * t, y - y0 - ey * t) - width / 2
    return d


def cut(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def arc(cx, cy, r, width, start, end):
    """A stroke of `width` along the circle of radius r from `start` to `end` degrees (clockwise
    from three o'clock, y down), with round ends."""
    a0, a1 = math.radians(start), math.radians(end)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]

    def d(x, y):
        a = math.atan2(y - cy, x - cx)
        while a < a0:
            a += 2 * math.pi
        if a <= a1:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2
    return d


def bell_body(cx, top, bottom, half):
    """A bell from its crown at `top` to its rim at `bottom`, `half` wide at the rim, with its clapper."""
    body = union(circle(cx, top + half * 0.75, half * 0.72),
                 polygon([(cx - half * 0.72, top + half * 0.75), (cx + half * 0.72, top + half * 0.75),
                          (cx + half * 0.9, bottom - 1.6), (cx - half * 0.9, bottom - 1.6)]),
                 bar(cx - half, bottom - 2.2, cx + half, bottom, 1))
    return union(body, circle(cx, bottom + 1.7, 1.6), circle(cx, top - 0.4, 1.1))


# ---- Glyphs on a 24-unit grid -----------------------------------------------------------------

def heart():
    return union(circle(8, 9, 4.6), circle(16, 9, 4.6), polygon([(3.8, 11), (20.2, 11), (12, 20.5)]))


def star_shape(cx, cy, outer, inner, points=5):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def glyph(kind):
    if kind == "heart":
        return heart()
    if kind == "heart-up":
        return cut(heart(), polygon([(12, 7.5), (15.5, 12.5), (8.5, 12.5)]))
    if kind == "heart-down":
        return cut(heart(), polygon([(12, 15.5), (15.5, 10.5), (8.5, 10.5)]))
    if kind == "heart-mid":
        return cut(heart(), bar(7.5, 10.5, 16.5, 13, 1))
    if kind == "wave":
        return union(*(bar(2 + i * 4, 12 - h / 2, 4.5 + i * 4, 12 + h / 2, 1.2)
                       for i, h in enumerate((6, 13, 19, 11, 15, 7))))
    if kind == "pause":
        return union(bar(6.5, 5, 10.5, 19, 1.2), bar(13.5, 5, 17.5, 19, 1.2))
    if kind == "play":
        return polygon([(8, 5), (19, 12), (8, 19)])
    if kind == "stop":
        return bar(6.5, 6.5, 17.5, 17.5, 2)
    if kind == "alarm":
        return union(ring(12, 13, 7, 2.2), segment(12, 13, 12, 9, 2), segment(12, 13, 14.8, 14.6, 2),
                     segment(4.3, 6.3, 7, 3.9, 2.2), segment(19.7, 6.3, 17, 3.9, 2.2))
    if kind == "no-alarm":
        return union(cut(glyph("alarm"), segment(4, 4, 20, 20, 5)), segment(4.5, 4.5, 19.5, 19.5, 2))
    if kind == "bolt":
        return polygon([(14, 2.5), (5.5, 13.5), (11, 13.5), (9.5, 21.5), (18.5, 10), (13, 10)])
    if kind == "bell":
        return union(polygon([(5, 17), (6.5, 9), (9, 5.5), (15, 5.5), (17.5, 9), (19, 17)]), circle(12, 19, 2))
    if kind == "zzz":
        return union(segment(4, 11, 10, 11, 2), segment(10, 11, 4, 18, 2), segment(4, 18, 10, 18, 2),
                     segment(13, 5, 19, 5, 1.8), segment(19, 5, 13, 11, 1.8), segment(13, 11, 19, 11, 1.8))
    if kind == "note":
        return union(circle(8.5, 17.5, 3.5), segment(11.3, 17, 11.3, 4, 2.2), polygon([(10.5, 3.5), (18, 6.5), (18, 9), (10.5, 7.5)]))
    if kind == "moon":
        return cut(circle(11.5, 12.5, 8.5), circle(16.5, 8.5, 6.8))
    if kind == "star":
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            r = 9.5 if i % 2 == 0 else 4
            pts.append((12 + r * math.cos(a), 12.8 + r * math.sin(a)))
        return polygon(pts)
    if kind == "bulb":
        return union(circle(12, 10, 6.5), bar(9, 15, 15, 20.5, 1.5))
    if kind == "chart":
        return union(bar(4, 13, 8, 20, 1), bar(10, 8, 14, 20, 1), bar(16, 4, 20, 20, 1))
    if kind == "flag":
        return union(segment(6, 4, 6, 21, 2), polygon([(6, 4), (19, 8), (6, 12.5)]))
    if kind == "clock":
        return union(ring(12, 12, 8, 2.2), segment(12, 12, 12, 7.5, 2), segment(12, 12, 15.5, 13.5, 2))
    if kind == "chevron":
        return union(segment(9, 5, 16, 12, 2.6), segment(16, 12, 9, 19, 2.6))
    if kind == "reorder":
        return union(bar(4, 7, 20, 9, 1), bar(4, 11, 20, 13, 1), bar(4, 15, 20, 17, 1))
    if kind == "phone":
        return cut(bar(7, 2.5, 17, 21.5, 2.5), bar(8.8, 5, 15.2, 18, 0.8))
    if kind == "hand":
        return union(bar(6, 10, 18, 21, 3), bar(7, 5, 9.5, 12, 1.2), bar(10.5, 3, 13, 12, 1.2), bar(14, 4.5, 16.5, 12, 1.2))
    if kind == "drop":
        return union(circle(12, 14.5, 6), polygon([(12, 3), (17.2, 11.5), (6.8, 11.5)]))
    if kind == "lungs":
        return union(circle(8, 14, 5), circle(16, 14, 5), bar(11, 4, 13, 12, 1))
    if kind == "eye":
        return union(cut(union(circle(12, 19, 10.5)) if False else polygon([(2, 12), (7, 7), (17, 7), (22, 12), (17, 17), (7, 17)]),
                         circle(12, 12, 4.5)), circle(12, 12, 2.5))
    if kind == "bell-ringing":
        # The bell with sound on both sides: the state icon of a ringing alarm (drawn as a template).
        return union(bell_body(12, 5, 17.5, 6), arc(12, 11, 9.2, 1.6, -35, 35), arc(12, 11, 9.2, 1.6, 145, 215))
    if kind == "bell-snooze":
        # A smaller bell with a "z" above it: the state icon of a snoozed alarm (drawn as a template).
        z = union(segment(14.5, 3, 20, 3, 1.8), segment(20, 3, 14.5, 9, 1.8), segment(14.5, 9, 20, 9, 1.8))
        return union(bell_body(9.5, 8.5, 19, 5.2), z)
    if kind == "tovrel-mark":
        # The brand's crescent with a small star beside it.
        return union(cut(circle(11, 12.5, 7.5), circle(15.2, 9.2, 6)), star_shape(17.2, 15.2, 2.6, 1.1))
    if kind == "tovrel":
        return union(ring(12, 12, 9.5, 2), cut(circle(11, 12.8, 6), circle(14.6, 9.6, 4.6)))
    raise ValueError(kind)


def icon(name, size, kind, color, disc=None, inset=1.0):
    """A glyph of `kind` in `color`, on a disc of colour `disc` when given, at size points."""
    g = glyph(kind)
    for scale in (2, 3):
        px = size * scale
        unit = 24.0 / px / inset

        def pixel(x, y):
            gx, gy = (x - px / 2) * unit + 12, (y - px / 2) * unit + 12
            a_glyph = coverage(g(gx, gy) / unit)
            if disc is None:
                return (*color, a_glyph)
            a_disc = coverage(math.hypot(x - px / 2, y - px / 2) - px / 2 + 0.5)
            col = [disc[i] * (1 - a_glyph) + color[i] * a_glyph for i in range(3)]
            return (*col, max(a_disc, a_glyph * a_disc))
        write_png(os.path.join(HERE, "%s@%dx.png" % (name, scale)), px, px, pixel)


def backdrop(name, w, h, top, bottom, glow=None):
    for scale in (2, 3):
        pw, ph = w * scale, h * scale

        def pixel(x, y):
            t = y / ph
            c = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
            if glow:
                gx, gy, gc = glow
                k = max(0.0, 1 - math.hypot(x / pw - gx, y / ph - gy) / 0.7) ** 2 * 0.6
                c = [c[i] * (1 - k) + gc[i] * k for i in range(3)]
            return (*c, 1.0)
        write_png(os.path.join(HERE, "%s@%dx.png" % (name, scale)), pw, ph, pixel)


def banner(name, w, h, kind, color, disc):
    """A full-width illustration of w x h points: the icon's disc and glyph in the middle of a clear canvas.

    Drawn at the proportions the views lay it out in, so it is neither stretched nor blurred, and clear
    around the disc so it sits on the light and the dark background alike."""
    g = glyph(kind)
    for scale in (2, 3):
        pw, ph = w * scale, h * scale
        d = ph * 0.62
        unit = 24.0 / d / 0.55

        def pixel(x, y):
            r = math.hypot(x - pw / 2, y - ph / 2)
            if r > d / 2 + 1:
                return (*disc, 0.0)
            a_disc = coverage(r - d / 2 + 0.5)
            a_glyph = coverage(g((x - pw / 2) * unit + 12, (y - ph / 2) * unit + 12) / unit)
            return (*[disc[i] * (1 - a_glyph) + color[i] * a_glyph for i in range(3)], a_disc)
        write_png(os.path.join(HERE, "%s@%dx.png" % (name, scale)), pw, ph, pixel)


def session_sample():
    """A night's stage diagram: awake, REM, light and deep bands in their colours."""
    stages = [(0, 0.04), (2, 0.1), (3, 0.18), (2, 0.26), (1, 0.31), (2, 0.4), (3, 0.47), (2, 0.55),
              (1, 0.62), (2, 0.7), (3, 0.74), (2, 0.82), (1, 0.9), (0, 0.94), (2, 1.0)]
    colors = [ORANGE, (0.93, 0.26, 0.6), (0.45, 0.8, 0.55), (0.3, 0.6, 1.0)]
    w, h = 300, 90
    for scale in (2, 3):
        pw, ph = w * scale, h * scale

        def pixel(x, y):
            u = x / pw
            start = 0.0
            for level, end in stages:
                if u < end:
                    top = 0.06 + level * 0.235
                    v = y / ph
                    if top <= v <= top + 0.17:
                        return (*colors[level], 1.0)
                    return (0, 0, 0, 0)
                start = end
            return (0, 0, 0, 0)
        write_png(os.path.join(HERE, "SessionSample@%dx.png" % scale), pw, ph, pixel)


def main():
    os.makedirs(HERE, exist_ok=True)
    # Report widget figures.
    for prefix in ("Heart", "HeartRate"):
        icon(prefix + "AverageIcon", 12, "heart-mid", PINK)
        icon(prefix + "MaxIcon", 12, "heart-up", PINK)
        icon(prefix + "MinIcon", 12, "heart-down", PINK)
    icon("SoundRecordingsIcon", 12, "wave", BLUE)
    session_sample()
    # Start-sleep widget and its presets.
    icon("alarm_icon", 24, "alarm", WHITE, PURPLE, 0.62)
    icon("duration_preset_icon", 24, "bolt", WHITE, PURPLE, 0.62)
    icon("no_alarm_icon", 24, "no-alarm", WHITE, PURPLE, 0.62)
    icon("paused_icon", 24, "pause", WHITE, PURPLE, 0.62)
    icon("icon_start_alarm", 44, "play", WHITE, PURPLE, 0.5)
    icon("icon_start_alarm_rectangular", 32, "play", WHITE, PURPLE, 0.5)
    # Live activity.
    icon("padded_alarm_icon", 24, "alarm", WHITE, PURPLE, 0.5)
    icon("padded_duration_icon", 24, "bolt", WHITE, PURPLE, 0.5)
    icon("padded_no_alarm_icon", 24, "no-alarm", WHITE, PURPLE, 0.5)
    for name in ("paused_session", "paused_duration_session", "paused_time_session"):
        icon(name, 24, "pause", WHITE, (0.35, 0.35, 0.42), 0.55)
    icon("stop_duration_session", 22, "stop", WHITE, PINK, 0.55)
    icon("stop_alarm_session", 22, "stop", WHITE, PINK, 0.55)
    icon("liveActivity_duration_icon", 24, "bolt", PURPLE)
    icon("purple_alarm_icon", 24, "alarm", PURPLE)
    icon("live_activity_no_alarm_icon", 24, "no-alarm", PURPLE)
    icon("duration_icon", 24, "bolt", PURPLE)
    icon("duration_bell", 16, "bell", ORANGE)
    icon("alarm_bell", 16, "bell", ORANGE)
    # Alarm and sleep-aid views.
    # The scheduled alarm's brand mark (in colour) and its state icons (templates, tinted by the view).
    icon("tovrelLogoMark", 32, "tovrel-mark", WHITE, PURPLE, 0.78)
    icon("iconAlarmBell", 32, "bell-ringing", WHITE)
    icon("iconAlarmSnooze", 32, "bell-snooze", WHITE)
    icon("standby_sleepAid", 40, "note", WHITE, PURPLE, 0.55)
    icon("start_sleep_aid", 32, "play", WHITE, PURPLE, 0.55)
    icon("stop_sleep_aid", 32, "stop", WHITE, PURPLE, 0.55)
    icon("select_sleep_aid", 32, "note", WHITE, (0.3, 0.3, 0.38), 0.55)
    # Notifications.
    icon("report_icon", 24, "chart", WHITE, PURPLE, 0.6)
    icon("insight_icon", 24, "bulb", WHITE, (0.95, 0.55, 0.2), 0.6)
    icon("challenge_icon", 24, "flag", WHITE, (0.2, 0.7, 0.55), 0.6)
    icon("icon_discover_category_tip_detail", 24, "star", WHITE, (0.3, 0.55, 0.95), 0.6)
    # Full-width illustrations under the insight and challenge texts, at their layout proportions.
    banner("optimal_bedtime_icon", 179, 78, "moon", WHITE, PURPLE)
    banner("discover_challenge_chronotype_initial", 359, 175, "clock", WHITE, (0.2, 0.7, 0.55))
    backdrop("background_mood_selection", 320, 200, (0.98, 0.72, 0.45), (0.52, 0.35, 0.8), (0.8, 0.15, (1, 0.9, 0.6)))
    backdrop("NotificationContentBackgroundImage", 320, 180, (0.2, 0.12, 0.42), NIGHT)
    backdrop("report_background", 320, 200, (0.24, 0.16, 0.5), NIGHT)
    for month in range(1, 13):
        hue = month / 12.0
        top = (0.2 + 0.15 * math.sin(hue * 6.28), 0.14 + 0.08 * math.cos(hue * 6.28), 0.45)
        backdrop("report_background%d" % month, 320, 200, top, NIGHT, (0.75, 0.2, (0.55, 0.45, 0.95)))
    # Watch report rows.
    rows = {"timeAsleep": ("moon", PURPLE), "timeToSleep": ("clock", PURPLE), "awakenings": ("eye", PURPLE),
            "awakeTime": ("eye", ORANGE), "remTime": ("zzz", (0.93, 0.26, 0.6)),
            "lightSleepTime": ("moon", (0.45, 0.8, 0.55)), "deepSleepTime": ("moon", (0.3, 0.6, 1.0)),
            "hrAVG": ("heart-mid", PINK), "hrMax": ("heart-up", PINK), "hrMin": ("heart-down", PINK),
            "hrVariability": ("heart", PINK), "hrDip": ("heart-down", PINK), "o2Level": ("drop", BLUE),
            "respiratoryRate": ("lungs", BLUE), "audioLevelAVG": ("wave", (0.3, 0.6, 1.0)),
            "numberOfAudios": ("wave", (0.3, 0.6, 1.0))}
    for raw, (kind, color) in rows.items():
        icon("watch-report-" + raw, 16, kind, color)
    # Data-source marks and list chrome.
    icon("icon-source-tovrel-auto-ah", 24, "tovrel", WHITE, PURPLE, 0.7)
    icon("icon-source-tovrel-manual-ah", 24, "hand", WHITE, PURPLE, 0.6)
    icon("icon-source-tovrel-manual", 24, "hand", WHITE, (0.3, 0.3, 0.38), 0.6)
    icon("icon-source-system-ah", 24, "heart", WHITE, PINK, 0.6)
    icon("icon-reorder-handle", 24, "reorder", (0.56, 0.56, 0.6))
    icon("chevron-right", 16, "chevron", (0.56, 0.56, 0.6))


if __name__ == "__main__":
    main()
