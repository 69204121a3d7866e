#!/usr/bin/env python3
"""Contrast of the weapon bar's looks on 540 x 960 window shots (the README's figures).

Usage: weapon-bar-contrast.py SHOT:CELL:NAME ...   e.g. docs/screenshot-weapon-affordable.png:1:affordable
CELL counts the bar's buttons from 0 (the bat). For each look it prints the mean colour and WCAG
relative luminance of the price band and of the whole button, then, against the first look named,
the WCAG contrast ratio of the two and the CIE76 colour difference (Delta E) of their mean colours.
Needs ImageMagick's convert to read the PNGs.
"""
import subprocess
import sys

# The bar in window pixels (half the 1080 x 1920 reference layout): seven 70 x 75 cells 5 apart,
# the first at x 10, bottoms at y 790; the price band is the cell's bottom 3..27 pixels.
CELL_X0, CELL_STEP, CELL_W, CELL_BOTTOM, CELL_H = 10, 75, 70, 790, 75
# The band's inside, clear of its edges and of the pulse's few pixels of growth.
BAND = (6, 62, 766, 784)


def pixels(png, x0, x1, y0, y1):
    out = subprocess.run(["convert", png, "-crop", f"{x1 - x0}x{y1 - y0}+{x0}+{y0}", "+repage",
                          "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return [tuple(out[i:i + 3]) for i in range(0, len(out), 3)]


def linear(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def luminance(rgb):
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def lab(rgb):
    r, g, b = (linear(c) for c in rgb)
    xyz = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b, \
        (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = [t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116 for t in xyz]
    return 116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])


def mean(px):
    return tuple(sum(p[i] for p in px) / len(px) for i in range(3))


def ratio(a, b):
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)


def delta_e(a, b):
    return sum((x - y) ** 2 for x, y in zip(lab(a), lab(b))) ** 0.5


def measure(png, cell):
    x = CELL_X0 + CELL_STEP * cell
    band = mean(pixels(png, x + BAND[0], x + BAND[1], BAND[2], BAND[3]))
    button = mean(pixels(png, x, x + CELL_W, CELL_BOTTOM - CELL_H, CELL_BOTTOM))
    return band, button


def main(args):
    if not args:
        sys.exit(__doc__)
    looks = []
    for arg in args:
        png, cell, name = arg.rsplit(":", 2)
        looks.append((name, *measure(png, int(cell))))
    base = looks[0]
    print(f"{'look':<12} {'band rgb':<16} {'band L':>7} {'button L':>9}   vs {base[0]}: band ratio, dE; button ratio, dE")
    for name, band, button in looks:
        rgb = "#%02X%02X%02X" % tuple(round(c) for c in band)
        line = f"{name:<12} {rgb:<16} {luminance(band):7.3f} {luminance(button):9.3f}"
        if name != base[0]:
            line += (f"   {ratio(luminance(band), luminance(base[1])):.2f}:1, {delta_e(band, base[1]):.0f};"
                     f" {ratio(luminance(button), luminance(base[2])):.2f}:1, {delta_e(button, base[2]):.0f}")
        print(line)


if __name__ == "__main__":
    main(sys.argv[1:])
