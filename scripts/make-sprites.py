#!/usr/bin/env python3
"""Draws the interface sprites into assets/sprites/ as RGBA PNGs: the coin, the padlock, the frame of
the current weapon, an owned and a for-sale icon of every weapon of the bar, the hint's finger, the
settings gear with its sound and vibration toggles, and the gem of the game record's money; and the
web page's app icons into app/web/icons/ (or the second argument). Standard library only: shapes are signed distance
functions, each pixel covered by how far its centre lies inside, so edges come out smooth without
supersampling. The output is committed; the same script writes the same bytes every time."""

import math
import os
import struct
import sys
import zlib

# The weapon bar's cells are 140 x 150 reference pixels; the icons keep that shape.
ICON_W, ICON_H = 120, 128
COIN = 128
FINGER_W, FINGER_H = 128, 160


def hex_rgba(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def shape(self, sdf, fill, bbox=None, grow=0.0):
        """Paints `fill` (a colour, or a function of x, y giving one) over the pixels inside `sdf`,
        grown outwards by `grow` pixels (outlines are the same shape grown and painted first)."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0 - grow - 2)), max(0, int(y0 - grow - 2))
        x1, y1 = min(self.w, int(x1 + grow + 3)), min(self.h, int(y1 + grow + 3))
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx, cy = x + 0.5, y + 0.5
                cover = min(1.0, max(0.0, 0.5 - (sdf(cx, cy) - grow)))
                if cover <= 0.0:
                    continue
                colour = fill(cx, cy) if callable(fill) else fill
                self._over(x, y, colour, cover)

    def outlined(self, sdf, fill, outline, width, bbox=None):
        self.shape(sdf, outline, bbox, grow=width)
        self.shape(sdf, fill, bbox)

    def _over(self, x, y, colour, cover):
        r, g, b, a = colour
        a *= cover
        dst = self.px[y * self.w + x]
        out_a = a + dst[3] * (1 - a)
        if out_a <= 0:
            return
        for i, c in enumerate((r, g, b)):
            dst[i] = (c * a + dst[i] * dst[3] * (1 - a)) / out_a
        dst[3] = out_a

    def png(self):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                rows.extend(int(min(1.0, max(0.0, v)) * 255 + 0.5) for v in self.px[y * self.w + x])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
                chunk(b"IEND", b""))


# Signed distances, in pixels; negative inside.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded_box(cx, cy, hw, hh, radius=0.0, angle=0.0):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def d(x, y):
        lx, ly = (x - cx) * ca + (y - cy) * sa, -(x - cx) * sa + (y - cy) * ca
        qx, qy = abs(lx) - hw + radius, abs(ly) - hh + radius
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius

    return d


def capsule(ax, ay, bx, by, ra, rb=None):
    """A segment from a to b, ra thick at a and rb at b (tapering in between)."""
    rb = ra if rb is None else rb
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def d(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - (ra + (rb - ra) * t)

    return d


def polygon(points):
    def d(x, y):
        best, inside = float("inf"), False
        for i, (ax, ay) in enumerate(points):
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -best if inside else best

    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def bbox_of(points, pad=0):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


def rotate(points, cx, cy, angle):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in points]


def vertical(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, max(0.0, min(1.0, (y - y0) / (y1 - y0))))


INK = hex_rgba("#2B2233")  # the outline of every weapon
STEEL = hex_rgba("#DCE4EE")
STEEL_DARK = hex_rgba("#9AA8BA")
WOOD = hex_rgba("#C98A4B")
WOOD_DARK = hex_rgba("#8E5A2B")
GRIP = hex_rgba("#3A3F4B")


# The weapons, drawn into a box (x, y, size) so the for-sale icon can draw them smaller and higher.
# Each lies on the diagonal from bottom left (handle) to top right, as icons usually hold them.
def draw_bat(c, ox, oy, s):
    def p(u, v):
        return ox + u * s, oy + v * s

    ax, ay = p(0.16, 0.84)
    bx, by = p(0.76, 0.24)
    line = 0.035 * s
    body = capsule(ax, ay, bx, by, 0.045 * s, 0.11 * s)
    box = bbox_of([p(0, 0), p(1, 1)])
    c.outlined(body, vertical(hex_rgba("#E0A868"), WOOD, oy + 0.2 * s, oy + 0.9 * s), INK, line, box)
    knob = circle(*p(0.13, 0.87), 0.07 * s)
    c.outlined(knob, WOOD_DARK, INK, line, box)
    c.shape(capsule(*p(0.17, 0.83), *p(0.32, 0.68), 0.05 * s, 0.06 * s), GRIP, box)
    c.shape(capsule(*p(0.47, 0.48), *p(0.72, 0.23), 0.018 * s, 0.03 * s), hex_rgba("#F6CF97", 0.9), box)


def draw_axe(c, ox, oy, s):
    # Local frame: u along the handle from its end (bottom left) to its top (top right), v across it
    # towards the top left, where the blade is; both in units of the handle's length.
    base, length = (ox + 0.2 * s, oy + 0.88 * s), 0.86 * s
    du, dv = (length / math.sqrt(2), -length / math.sqrt(2)), (-length / math.sqrt(2), -length / math.sqrt(2))

    def p(u, v):
        return base[0] + du[0] * u + dv[0] * v, base[1] + du[1] * u + dv[1] * v

    box = bbox_of([(ox, oy), (ox + s, oy + s)])
    line = 0.035 * s
    c.outlined(capsule(*p(0.0, 0.0), *p(0.98, 0.0), 0.05 * s), WOOD, INK, line, box)
    c.shape(capsule(*p(0.05, 0.0), *p(0.8, 0.0), 0.015 * s), hex_rgba("#E2AE74"), box)
    # The cutting edge: an arc bulging away from the handle.
    edge = [(0.84 + 0.34 * math.sin(math.radians(a)), 0.02 + 0.34 * math.cos(math.radians(a)))
            for a in range(40, -41, -10)]
    head = [(0.74, -0.10), (0.96, -0.10), (0.96, 0.07)] + edge + [(0.74, 0.07)]
    pts = [p(u, v) for u, v in head]
    steel = vertical(hex_rgba("#F4F8FC"), STEEL_DARK, oy, oy + 0.55 * s)
    c.outlined(polygon(pts), steel, INK, line, bbox_of(pts))
    bright = [p(0.84 + 0.34 * math.sin(math.radians(a)), 0.02 + 0.34 * math.cos(math.radians(a)))
              for a in range(40, -41, -10)]
    inner = [p(0.84 + 0.26 * math.sin(math.radians(a)), 0.02 + 0.26 * math.cos(math.radians(a)))
             for a in range(-34, 35, 10)]
    c.shape(polygon(bright + inner), hex_rgba("#FFFFFF", 0.9), bbox_of(pts))
    c.shape(rounded_box(*p(0.85, -0.015), 0.02 * s, 0.02 * s, 0.0, 45), hex_rgba("#6B778A"), bbox_of(pts))
    c.shape(circle(*p(0.0, 0.0), 0.045 * s), WOOD_DARK, box)


def draw_knife(c, ox, oy, s):
    def p(u, v):
        return ox + u * s, oy + v * s

    line = 0.035 * s
    # The blade along u from the guard, v across it; laid onto the diagonal.
    blade = [(0.0, -0.075), (0.50, -0.075), (0.62, -0.02), (0.68, 0.0), (0.55, 0.06), (0.0, 0.075)]
    pts = [p(0.40 + u * 0.72 - v * 0.72, 0.60 - u * 0.72 - v * 0.72) for u, v in blade]
    c.outlined(polygon(pts), vertical(hex_rgba("#FFFFFF"), STEEL, oy, oy + 0.6 * s), INK, line, bbox_of(pts))
    bevel = [pts[0], pts[1], pts[2], pts[3], p(0.40 + 0.58 * 0.72, 0.60 - 0.58 * 0.72)]
    c.shape(polygon(bevel), STEEL_DARK, bbox_of(pts))
    c.outlined(capsule(*p(0.36, 0.64), *p(0.44, 0.56), 0.11 * s, 0.11 * s), hex_rgba("#5C6474"), INK, line,
               bbox_of([p(0.2, 0.4), p(0.6, 0.8)]))
    handle = capsule(*p(0.14, 0.86), *p(0.36, 0.64), 0.065 * s)
    c.outlined(handle, hex_rgba("#B8432F"), INK, line, bbox_of([p(0, 0.5), p(0.5, 1)]))
    for u in (0.2, 0.29):
        c.shape(circle(*p(u, 0.98 - u), 0.02 * s), hex_rgba("#F2D27A"), bbox_of([p(0, 0.5), p(0.5, 1)]))


def draw_cleaver(c, ox, oy, s):
    def p(u, v):
        return ox + u * s, oy + v * s

    line = 0.035 * s
    # A wide rectangular blade, square to the handle; rotated onto the diagonal about the icon centre.
    blade = rotate([p(0.42, 0.20), p(0.92, 0.20), p(0.92, 0.56), p(0.42, 0.56)], *p(0.5, 0.5), -45)
    shape = subtract(polygon(blade), circle(*rotate([p(0.83, 0.30)], *p(0.5, 0.5), -45)[0], 0.045 * s))
    c.outlined(shape, vertical(hex_rgba("#F7FAFD"), STEEL_DARK, oy + 0.05 * s, oy + 0.7 * s), INK, line,
               bbox_of(blade))
    spine = rotate([p(0.42, 0.20), p(0.92, 0.20), p(0.92, 0.27), p(0.42, 0.27)], *p(0.5, 0.5), -45)
    c.shape(subtract(polygon(spine), circle(*rotate([p(0.83, 0.30)], *p(0.5, 0.5), -45)[0], 0.08 * s)),
            STEEL_DARK, bbox_of(blade))
    a, b = rotate([p(0.08, 0.38), p(0.44, 0.38)], *p(0.5, 0.5), -45)
    c.outlined(capsule(*a, *b, 0.065 * s), hex_rgba("#4A3A2E"), INK, line, bbox_of([a, b], 0.1 * s))
    for u in (0.18, 0.3):
        c.shape(circle(*rotate([p(u, 0.38)], *p(0.5, 0.5), -45)[0], 0.02 * s), hex_rgba("#E5E9EF"),
                bbox_of([a, b], 0.1 * s))


def star(cx, cy, outer, inner, points, angle=0.0):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        t = math.radians(angle) + math.pi * i / points
        pts.append((cx + r * math.sin(t), cy - r * math.cos(t)))
    return pts


def draw_shuriken(c, ox, oy, s):
    cx, cy = ox + 0.5 * s, oy + 0.5 * s
    line = 0.035 * s
    pts = star(cx, cy, 0.44 * s, 0.13 * s, 4, 15)
    shape = subtract(polygon(pts), circle(cx, cy, 0.06 * s))
    c.outlined(shape, vertical(hex_rgba("#F4F8FC"), STEEL_DARK, cy - 0.4 * s, cy + 0.4 * s), INK, line,
               bbox_of(pts))
    # One lit side on every blade.
    for i in range(4):
        tip, left = pts[2 * i], pts[2 * i - 1]
        c.shape(polygon([tip, left, (cx, cy)]), hex_rgba("#FFFFFF", 0.55), bbox_of(pts))
    c.outlined(subtract(circle(cx, cy, 0.1 * s), circle(cx, cy, 0.06 * s)), STEEL_DARK, INK, 0.02 * s,
               bbox_of(pts))


def draw_shuriken_big(c, ox, oy, s):
    cx, cy = ox + 0.5 * s, oy + 0.5 * s
    line = 0.035 * s
    pts = star(cx, cy, 0.47 * s, 0.2 * s, 8, 0)
    shape = subtract(polygon(pts), circle(cx, cy, 0.07 * s))
    c.outlined(shape, vertical(hex_rgba("#E9EEF4"), hex_rgba("#7F8DA1"), cy - 0.45 * s, cy + 0.45 * s), INK,
               line, bbox_of(pts))
    for i in range(8):
        tip, left = pts[2 * i], pts[2 * i - 1]
        c.shape(polygon([tip, left, (cx, cy)]), hex_rgba("#FFFFFF", 0.45), bbox_of(pts))
    ring = subtract(circle(cx, cy, 0.17 * s), circle(cx, cy, 0.07 * s))
    c.outlined(ring, hex_rgba("#E0463C"), INK, 0.025 * s, bbox_of(pts))
    c.shape(subtract(circle(cx - 0.03 * s, cy - 0.03 * s, 0.11 * s), circle(cx, cy, 0.09 * s)),
            hex_rgba("#FF8C7A", 0.9), bbox_of(pts))


def draw_revolver(c, ox, oy, s):
    def p(u, v):
        return ox + u * s, oy + v * s

    line = 0.035 * s
    box = bbox_of([p(0, 0), p(1, 1)])
    dark = hex_rgba("#56607A")
    metal = vertical(hex_rgba("#C9D3E0"), hex_rgba("#7D8AA3"), oy + 0.25 * s, oy + 0.55 * s)
    # Grip first, under the frame; barrel pointing right, slightly raised.
    grip = polygon([p(0.16, 0.46), p(0.36, 0.46), p(0.34, 0.60), p(0.30, 0.86), p(0.12, 0.86), p(0.10, 0.76),
                    p(0.18, 0.58)])
    c.outlined(grip, vertical(hex_rgba("#B86B3A"), hex_rgba("#7E4322"), oy + 0.45 * s, oy + 0.86 * s), INK,
               line, box)
    guard = subtract(circle(*p(0.42, 0.58), 0.1 * s), circle(*p(0.42, 0.58), 0.055 * s))
    c.outlined(subtract(guard, rounded_box(*p(0.42, 0.45), 0.2 * s, 0.12 * s)), dark, INK, line * 0.6, box)
    frame = polygon([p(0.12, 0.34), p(0.56, 0.34), p(0.56, 0.52), p(0.30, 0.52), p(0.16, 0.48)])
    c.outlined(frame, metal, INK, line, box)
    c.outlined(rounded_box(*p(0.70, 0.38), 0.24 * s, 0.055 * s, 0.02 * s), metal, INK, line, box)
    c.outlined(rounded_box(*p(0.46, 0.43), 0.11 * s, 0.1 * s, 0.04 * s), dark, INK, line, box)
    for u in (0.40, 0.52):
        c.shape(rounded_box(*p(u, 0.43), 0.018 * s, 0.07 * s, 0.015 * s), hex_rgba("#2F3648"), box)
    c.outlined(rounded_box(*p(0.14, 0.31), 0.04 * s, 0.035 * s, 0.01 * s), dark, INK, line * 0.6, box)
    c.shape(rounded_box(*p(0.90, 0.31), 0.02 * s, 0.025 * s), INK, box)
    c.shape(rounded_box(*p(0.72, 0.355), 0.2 * s, 0.012 * s, 0.01 * s), hex_rgba("#FFFFFF", 0.7), box)


WEAPONS = [
    ("BaseballBit", draw_bat),
    ("Axe", draw_axe),
    ("Knife", draw_knife),
    ("Cleaver", draw_cleaver),
    ("Shuriken", draw_shuriken),
    ("ShurikenBig", draw_shuriken_big),
    ("Revolver", draw_revolver),
]

CORNER = 24  # matches the bar button's rounded corners


def backdrop(c, top, bottom):
    face = rounded_box(c.w / 2, c.h / 2, c.w / 2, c.h / 2, CORNER)
    c.shape(face, vertical(top, bottom, 0, c.h))
    # A soft light disc behind the weapon.
    c.shape(circle(c.w / 2, c.h * 0.44, c.w * 0.4), hex_rgba("#FFFFFF", 0.18))
    c.shape(subtract(face, rounded_box(c.w / 2, c.h / 2, c.w / 2 - 4, c.h / 2 - 4, CORNER - 4)),
            hex_rgba("#FFFFFF", 0.35))


def owned_icon(draw):
    c = Canvas(ICON_W, ICON_H)
    backdrop(c, hex_rgba("#7FD8FF"), hex_rgba("#2F8CEB"))
    size = ICON_W * 0.86
    draw(c, (ICON_W - size) / 2, (ICON_H - size) / 2, size)
    return c


def sale_icon(draw):
    c = Canvas(ICON_W, ICON_H)
    backdrop(c, hex_rgba("#5B3C8C"), hex_rgba("#2A1D4A"))
    size = ICON_W * 0.62
    draw(c, (ICON_W - size) / 2, 8, size)
    # The price tag along the bottom: the game writes the price on it.
    tag_top = ICON_H - 44
    tag = polygon([(14, tag_top), (ICON_W - 8, tag_top), (ICON_W - 8, ICON_H - 8), (14, ICON_H - 8),
                   (4, ICON_H - 26)])
    c.shape(tag, hex_rgba("#F2B233"), bbox_of([(0, tag_top), (ICON_W, ICON_H)]), grow=2)
    c.shape(tag, vertical(hex_rgba("#3C2A12"), hex_rgba("#22180A"), tag_top, ICON_H - 8),
            bbox_of([(0, tag_top), (ICON_W, ICON_H)]))
    c.shape(circle(14, ICON_H - 26, 4), hex_rgba("#F2B233"), (8, ICON_H - 32, 20, ICON_H - 20))
    return c


def lock_icon():
    c = Canvas(ICON_W, ICON_H)
    face = rounded_box(c.w / 2, c.h / 2, c.w / 2, c.h / 2, CORNER)
    c.shape(face, vertical(hex_rgba("#6B7380"), hex_rgba("#474E59"), 0, c.h))
    c.shape(subtract(face, rounded_box(c.w / 2, c.h / 2, c.w / 2 - 4, c.h / 2 - 4, CORNER - 4)),
            hex_rgba("#FFFFFF", 0.18))
    cx, cy = c.w / 2, c.h * 0.5
    shadow = hex_rgba("#000000", 0.25)
    shackle = subtract(subtract(circle(cx, cy - 14, 24), circle(cx, cy - 14, 14)),
                       rounded_box(cx, cy + 10, 30, 24))
    legs = union(rounded_box(cx - 19, cy - 6, 5, 10), rounded_box(cx + 19, cy - 6, 5, 10))
    body = rounded_box(cx, cy + 16, 32, 24, 8)
    for shape in (shackle, legs):
        c.shape(lambda x, y, s=shape: s(x - 2, y - 3), shadow)
    c.shape(union(shackle, legs), vertical(hex_rgba("#F4F6F9"), hex_rgba("#B9C1CC"), cy - 40, cy))
    c.shape(lambda x, y: body(x - 2, y - 3), shadow)
    c.shape(body, vertical(hex_rgba("#FFD45C"), hex_rgba("#E59A1E"), cy - 8, cy + 40))
    c.shape(rounded_box(cx, cy + 1, 28, 3, 3), hex_rgba("#FFFFFF", 0.45))
    c.shape(union(circle(cx, cy + 12, 6), polygon([(cx - 4, cy + 14), (cx + 4, cy + 14), (cx + 6, cy + 28),
                                                   (cx - 6, cy + 28)])), hex_rgba("#5A3A0C"))
    return c


def selected_ring():
    """The frame the weapon bar lays over the current weapon's button: a bright ring just inside
    the button's edge with a dark rim on both sides, so it shows on the blue owned face too."""
    c = Canvas(ICON_W, ICON_H)
    outer = rounded_box(c.w / 2, c.h / 2, c.w / 2 - 1, c.h / 2 - 1, CORNER)
    inner = rounded_box(c.w / 2, c.h / 2, c.w / 2 - 12, c.h / 2 - 12, CORNER - 10)
    c.shape(subtract(outer, inner), hex_rgba("#3A2600"))
    c.shape(subtract(rounded_box(c.w / 2, c.h / 2, c.w / 2 - 3, c.h / 2 - 3, CORNER - 2),
                     rounded_box(c.w / 2, c.h / 2, c.w / 2 - 10, c.h / 2 - 10, CORNER - 8)),
            vertical(hex_rgba("#FFF3A6"), hex_rgba("#FFC21A"), 0, c.h))
    return c


def coin_icon():
    c = Canvas(COIN, COIN)
    cx = cy = COIN / 2
    c.shape(circle(cx, cy + 3, 58), hex_rgba("#000000", 0.22))
    c.shape(circle(cx, cy, 58), hex_rgba("#B87412"))
    c.shape(circle(cx, cy - 2, 55), vertical(hex_rgba("#FFE27A"), hex_rgba("#F0A81F"), 10, 118))
    c.shape(subtract(circle(cx, cy, 43), circle(cx, cy, 38)), hex_rgba("#D98E14"))
    c.shape(circle(cx, cy, 38), vertical(hex_rgba("#FFD54F"), hex_rgba("#FFC12E"), 26, 102))
    # An embossed star with a shade to the lower right.
    pts = star(cx, cy + 1, 27, 11.5, 5)
    c.shape(lambda x, y: polygon(pts)(x - 2, y - 2), hex_rgba("#C27F0E"))
    c.shape(polygon(pts), hex_rgba("#FFF2B0"))
    # The shine across the upper left.
    c.shape(subtract(circle(cx, cy, 52), circle(cx + 8, cy + 10, 52)), hex_rgba("#FFFFFF", 0.55))
    return c


def gem_icon():
    """The game record's money: a cut gem, so it never reads as a second coin balance."""
    c = Canvas(COIN, COIN)
    top, girdle, tip = 22, 50, 112
    crown = [(34, top), (94, top), (118, girdle), (10, girdle)]
    pavilion = [(10, girdle), (118, girdle), (64, tip)]
    outline = hex_rgba("#2A1450")
    whole = union(polygon(crown), polygon(pavilion))
    c.shape(lambda x, y: whole(x, y - 3), hex_rgba("#000000", 0.22))
    c.shape(whole, outline, grow=4)
    c.shape(polygon(crown), vertical(hex_rgba("#E9C8FF"), hex_rgba("#B06CF0"), top, girdle))
    c.shape(polygon(pavilion), vertical(hex_rgba("#9A4FE0"), hex_rgba("#5A1FA8"), girdle, tip))
    # Facets: a bright table on the crown and a lit face on the pavilion's left.
    c.shape(polygon([(48, top + 4), (80, top + 4), (90, girdle - 3), (38, girdle - 3)]), hex_rgba("#FFFFFF", 0.35))
    c.shape(polygon([(14, girdle + 2), (44, girdle + 2), (62, tip - 8)]), hex_rgba("#FFFFFF", 0.28))
    c.shape(polygon([(84, girdle + 2), (114, girdle + 2), (66, tip - 8)]), hex_rgba("#2A0E60", 0.3))
    return c


def finger_icon():
    """A hand pointing up with its index finger, white with a dark outline: the tip is the hot spot
    (at 36% of the width, on the top edge), as the hints place it."""
    c = Canvas(FINGER_W, FINGER_H)
    skin, line = hex_rgba("#FFFFFF"), hex_rgba("#2B2B2B")
    index = capsule(46, 16, 46, 86, 13)
    folded = union(capsule(68, 78, 70, 104, 12), capsule(88, 84, 90, 108, 11), capsule(106, 92, 106, 112, 10))
    thumb = capsule(18, 112, 36, 92, 12)
    palm = rounded_box(66, 122, 42, 28, 22)
    hand = union(index, folded, thumb, palm)
    c.shape(lambda x, y: hand(x - 3, y - 4), hex_rgba("#000000", 0.25))
    c.outlined(hand, skin, line, 5)
    # Creases between the folded fingers and the nail of the index finger.
    for x in (79, 98):
        c.shape(capsule(x, 96, x, 108, 1.6), hex_rgba("#9E9E9E"))
    c.shape(rounded_box(46, 20, 6, 6, 5), hex_rgba("#F3D9CC"))
    return c


SETTING = 112  # the settings gear and its toggles are round buttons of this size


def round_button(c, top, bottom):
    cx = cy = c.w / 2
    c.shape(circle(cx, cy + 3, c.w / 2 - 3), hex_rgba("#000000", 0.25))
    c.shape(circle(cx, cy, c.w / 2 - 3), vertical(top, bottom, 0, c.h))
    c.shape(subtract(circle(cx, cy, c.w / 2 - 3), circle(cx, cy, c.w / 2 - 7)), hex_rgba("#FFFFFF", 0.35))


def gear_icon():
    c = Canvas(SETTING, SETTING)
    round_button(c, hex_rgba("#8C96A8"), hex_rgba("#4E5868"))
    cx = cy = SETTING / 2
    teeth = [rounded_box(cx, cy, 8, 34, 3, angle=a) for a in range(0, 180, 45)]
    wheel = subtract(union(circle(cx, cy, 25), *teeth), circle(cx, cy, 11))
    c.shape(lambda x, y: wheel(x - 2, y - 3), hex_rgba("#000000", 0.3))
    c.shape(wheel, vertical(hex_rgba("#FFFFFF"), hex_rgba("#D5DBE4"), cy - 34, cy + 34))
    return c


def toggle_button(on, top, bottom):
    """A toggle's round face: its own colours while on, grey while off."""
    c = Canvas(SETTING, SETTING)
    if on:
        round_button(c, hex_rgba(top), hex_rgba(bottom))
    else:
        round_button(c, hex_rgba("#9AA0AA"), hex_rgba("#5F6672"))
    return c


def off_slash(c):
    cx = cy = c.w / 2
    c.shape(capsule(cx - 30, cy - 30, cx + 30, cy + 30, 7), hex_rgba("#FFFFFF"))
    c.shape(capsule(cx - 30, cy - 30, cx + 30, cy + 30, 4), hex_rgba("#E0393E"))


def sound_icon(on):
    c = toggle_button(on, "#6FD16B", "#2E9B3A")
    cx = cy = SETTING / 2
    ink = hex_rgba("#FFFFFF")
    speaker = union(rounded_box(cx - 20, cy, 9, 11, 2),
                    polygon([(cx - 16, cy - 11), (cx + 2, cy - 26), (cx + 2, cy + 26), (cx - 16, cy + 11)]))
    c.shape(speaker, ink)
    if on:
        for r in (16, 28):
            ring = subtract(circle(cx + 2, cy, r + 3), circle(cx + 2, cy, r - 3))
            c.shape(lambda x, y, ring=ring: max(ring(x, y), -(x - cx - 8) + abs(y - cy) * 0.9), ink)
    else:
        off_slash(c)
    return c


def vibration_icon(on):
    c = toggle_button(on, "#FFB347", "#E07B12")
    cx = cy = SETTING / 2
    ink = hex_rgba("#FFFFFF")
    phone = subtract(rounded_box(cx, cy, 14, 24, 5), rounded_box(cx, cy - 2, 9, 16, 1))
    c.shape(phone, ink)
    c.shape(circle(cx, cy + 19, 2), ink)
    if on:
        for side in (-1, 1):
            for off in (22, 31):
                x = cx + side * off
                c.shape(polygon([(x, cy - 14), (x + side * 5, cy - 7), (x, cy), (x + side * 5, cy + 7),
                                 (x, cy + 14), (x + side * 2, cy + 14), (x + side * 7, cy + 7),
                                 (x + side * 2, cy), (x + side * 7, cy - 7), (x + side * 2, cy - 14)]), ink)
    else:
        off_slash(c)
    return c


def ellipse(cx, cy, rx, ry):
    # Not an exact distance, but close enough near the edge for a smooth rim.
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)


def app_icon(size, maskable):
    """The character hanging from its bar over the arena floor, on the ground's green. A maskable
    icon fills its square and keeps the picture inside the central circle a launcher may cut out;
    the others are a rounded square."""
    c = Canvas(size, size)
    k = 0.76 if maskable else 1.0

    def p(u, v):
        return size * (0.5 + (u - 0.5) * k), size * (0.5 + (v - 0.5) * k)

    def d(u):
        return u * size * k

    green = vertical(hex_rgba("#5E8C60"), hex_rgba("#426A45"), 0, size)
    if maskable:
        c.shape(lambda x, y: -1.0, green)
    else:
        c.shape(rounded_box(size / 2, size / 2, size / 2, size / 2, size * 0.2), green)
    line = d(0.014)
    c.shape(ellipse(*p(0.5, 0.72), d(0.44), d(0.17)), hex_rgba("#926A40"))
    c.shape(ellipse(*p(0.5, 0.715), d(0.41), d(0.15)), hex_rgba("#BC9B6C"))
    c.shape(subtract(ellipse(*p(0.5, 0.72), d(0.25), d(0.09)), ellipse(*p(0.5, 0.72), d(0.23), d(0.08))),
            hex_rgba("#D2C3A3"))
    c.shape(ellipse(*p(0.5, 0.765), d(0.11), d(0.03)), hex_rgba("#000000", 0.25))
    wood, bar = hex_rgba("#7A4E2C"), hex_rgba("#9A6A3C")
    for u in (0.24, 0.76):
        c.outlined(capsule(*p(u, 0.2), *p(u, 0.74), d(0.026)), wood, INK, line)
    c.outlined(capsule(*p(0.2, 0.22), *p(0.8, 0.22), d(0.024)), bar, INK, line)
    skin, shirt, trousers = hex_rgba("#F2C29B"), hex_rgba("#D8453B"), hex_rgba("#3B5BA8")
    legs = union(capsule(*p(0.465, 0.58), *p(0.43, 0.76), d(0.04), d(0.034)),
                 capsule(*p(0.535, 0.58), *p(0.57, 0.76), d(0.04), d(0.034)))
    c.outlined(legs, trousers, INK, line)
    arms = union(capsule(*p(0.445, 0.43), *p(0.40, 0.23), d(0.034), d(0.028)),
                 capsule(*p(0.555, 0.43), *p(0.60, 0.23), d(0.034), d(0.028)))
    c.outlined(arms, shirt, INK, line)
    for u in (0.40, 0.60):
        c.outlined(circle(*p(u, 0.22), d(0.032)), skin, INK, line)
    c.outlined(rounded_box(*p(0.5, 0.505), d(0.075), d(0.095), d(0.04)), shirt, INK, line)
    c.shape(rounded_box(*p(0.5, 0.575), d(0.072), d(0.022), d(0.012)), hex_rgba("#E8773B"))
    c.outlined(circle(*p(0.5, 0.345), d(0.068)), skin, INK, line)
    for u in (0.475, 0.525):
        c.shape(circle(*p(u, 0.335), d(0.011)), INK)
    c.shape(capsule(*p(0.482, 0.375), *p(0.518, 0.375), d(0.007)), INK)
    return c


def app_icons():
    return {"icon-192": app_icon(192, False), "icon-512": app_icon(512, False),
            "icon-maskable-512": app_icon(512, True), "favicon-32": app_icon(32, False)}


def write(folder, images):
    os.makedirs(folder, exist_ok=True)
    for name, canvas in images.items():
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(canvas.png())
        print(f"{name:24} {canvas.w}x{canvas.h}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sprites")
    icons = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "app", "web", "icons")
    sprites = {"coin": coin_icon(), "lock": lock_icon(), "selected": selected_ring()}
    sprites["finger"] = finger_icon()
    sprites["gem"] = gem_icon()
    for name, draw in WEAPONS:
        sprites["weapon_" + name] = owned_icon(draw)
        sprites["weapon_" + name + "_sale"] = sale_icon(draw)
    sprites["setting_gear"] = gear_icon()
    for state, on in (("on", True), ("off", False)):
        sprites["setting_sound_" + state] = sound_icon(on)
        sprites["setting_vibration_" + state] = vibration_icon(on)
    write(out, sprites)
    write(icons, app_icons())


if __name__ == "__main__":
    main()
