#!/usr/bin/python3
"""Writes qt/IconFont/Lumivex.ttf, the standard window's icon font.

Each icon is one private-use character (U+F001 to U+F01E) drawn from
rectangles, discs and polygons on a 1000-unit square. Needs python3-fonttools;
the build uses the committed font file and does not run this.
"""
import math
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM = 1000


def poly(pen, points, hole=False):
    # TrueType fills clockwise outlines; a hole runs the other way.
    pts = list(points)
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]))
    clockwise = area < 0
    if clockwise == hole:
        pts.reverse()
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()


def rect(pen, x0, y0, x1, y1, hole=False):
    poly(pen, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], hole)


def frame(pen, x0, y0, x1, y1, t):
    rect(pen, x0, y0, x1, y1)
    rect(pen, x0 + t, y0 + t, x1 - t, y1 - t, hole=True)


def disc(pen, cx, cy, r, hole=False, n=32):
    poly(pen, [(round(cx + r * math.cos(2 * math.pi * i / n)), round(cy + r * math.sin(2 * math.pi * i / n)))
               for i in range(n)], hole)


def ring(pen, cx, cy, r, t):
    disc(pen, cx, cy, r)
    disc(pen, cx, cy, r - t, hole=True)


def arc_band(pen, cx, cy, r, t, a0, a1, n=16):
    outer = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)), cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
    inner = [(cx + (r - t) * math.cos(math.radians(a1 - (a1 - a0) * i / n)), cy + (r - t) * math.sin(math.radians(a1 - (a1 - a0) * i / n))) for i in range(n + 1)]
    poly(pen, [(round(x), round(y)) for x, y in outer + inner])


def keys(pen, x0, y0, cols, rows, size, gap):
    for r in range(rows):
        for c in range(cols):
            x = x0 + c * (size + gap)
            y = y0 + r * (size + gap)
            rect(pen, x, y, x + size, y + size)


def light(p):       # bulb
    disc(p, 500, 560, 260)
    rect(p, 400, 160, 600, 320)
    rect(p, 430, 90, 570, 140)


def supported(p):   # list with ticks
    for i, y in enumerate((180, 430, 680)):
        rect(p, 120, y, 260, y + 140)
        rect(p, 330, y + 30, 880, y + 110)


def cooler(p):      # fan in a frame
    frame(p, 100, 100, 900, 900, 60)
    disc(p, 500, 500, 90)
    for a in (0, 90, 180, 270):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        pts = [(500 + 110 * ca - 60 * sa, 500 + 110 * sa + 60 * ca), (500 + 330 * ca - 120 * sa, 500 + 330 * sa + 120 * ca),
               (500 + 340 * ca + 40 * sa, 500 + 340 * sa - 40 * ca), (500 + 110 * ca + 40 * sa, 500 + 110 * sa - 40 * ca)]
        poly(p, [(round(x), round(y)) for x, y in pts])


def dram(p):        # memory stick with chips and pins
    frame(p, 60, 300, 940, 700, 50)
    for x in (150, 360, 570, 780):
        rect(p, x, 400, x + 110, 600)
    for x in range(100, 900, 80):
        rect(p, x, 220, x + 40, 300)


def storage(p):     # drive with a platter
    frame(p, 160, 80, 840, 920, 60)
    ring(p, 500, 560, 220, 60)
    rect(p, 250, 170, 420, 230)


def plugins(p):     # jigsaw shape
    rect(p, 180, 180, 720, 720)
    disc(p, 450, 790, 110)
    disc(p, 790, 450, 110)


def gamepad(p):
    poly(p, [(80, 320), (920, 320), (860, 720), (660, 720), (580, 600), (420, 600), (340, 720), (140, 720)])
    rect(p, 220, 480, 400, 540, hole=True)
    rect(p, 280, 420, 340, 600, hole=True)
    disc(p, 690, 520, 45, hole=True)
    disc(p, 790, 450, 45, hole=True)


def gpu(p):         # card with two fans
    frame(p, 60, 260, 940, 760, 50)
    ring(p, 300, 510, 170, 50)
    ring(p, 700, 510, 170, 50)
    rect(p, 120, 160, 520, 260)


def headset(p):
    arc_band(p, 500, 450, 380, 70, 0, 180)
    rect(p, 90, 200, 260, 500)
    rect(p, 740, 200, 910, 500)


def headset_stand(p):
    arc_band(p, 500, 640, 260, 60, 0, 180)
    rect(p, 470, 160, 530, 640)
    rect(p, 250, 80, 750, 160)


def about(p):       # "i" in a circle
    ring(p, 500, 500, 420, 70)
    rect(p, 450, 220, 550, 560)
    disc(p, 500, 700, 60)


def keyboard(p):
    frame(p, 40, 250, 960, 750, 40)
    keys(p, 120, 520, 8, 2, 70, 40)
    rect(p, 230, 330, 770, 420)


def keypad(p):
    frame(p, 180, 120, 820, 880, 40)
    keys(p, 270, 210, 3, 4, 110, 45)


def led_strip(p):
    rect(p, 40, 440, 960, 560)
    for x in range(130, 960, 185):
        disc(p, x, 500, 40, hole=True)


def motherboard(p):
    frame(p, 100, 100, 900, 900, 50)
    rect(p, 220, 500, 480, 760)
    for y in (220, 300, 380):
        rect(p, 560, y, 800, y + 40)
    rect(p, 560, 520, 800, 780)


def microphone(p):
    disc(p, 500, 680, 150)
    rect(p, 350, 480, 650, 680)
    disc(p, 500, 480, 150)
    arc_band(p, 500, 500, 250, 50, 180, 360)
    rect(p, 475, 100, 525, 260)
    rect(p, 330, 60, 670, 110)


def mouse(p):
    poly(p, [(300, 120), (700, 120), (760, 320), (760, 650), (640, 880), (360, 880), (240, 650), (240, 320)])
    rect(p, 480, 600, 520, 880, hole=True)
    rect(p, 240, 580, 760, 620, hole=True)


def mousemat(p):
    frame(p, 60, 260, 940, 740, 40)
    poly(p, [(560, 360), (700, 360), (720, 460), (700, 620), (560, 620), (540, 460)])


def speaker(p):
    poly(p, [(120, 380), (320, 380), (600, 140), (600, 860), (320, 620), (120, 620)])
    arc_band(p, 600, 500, 220, 50, -60, 60)
    arc_band(p, 600, 500, 340, 50, -60, 60)


def general(p):     # gear
    pts = []
    for i in range(16):
        a = 2 * math.pi * i / 16
        r = 420 if i % 2 == 0 else 330
        pts.append((round(500 + r * math.cos(a)), round(500 + r * math.sin(a))))
    poly(p, pts)
    disc(p, 500, 500, 140, hole=True)


def case(p):        # tower
    frame(p, 250, 60, 750, 940, 50)
    ring(p, 500, 330, 130, 40)
    rect(p, 350, 700, 650, 760)


def log_console(p):
    frame(p, 60, 120, 940, 880, 50)
    rect(p, 60, 720, 940, 880)
    for y in (220, 340, 460, 580):
        rect(p, 160, y, 160 + (700 if y % 240 else 460), y + 60)


def smbus(p):       # chip with pins
    rect(p, 260, 260, 740, 740)
    for v in range(300, 720, 120):
        rect(p, v, 140, v + 60, 260)
        rect(p, v, 740, v + 60, 860)
        rect(p, 140, v, 260, v + 60)
        rect(p, 740, v, 860, v + 60)


def unknown(p):     # circle with a question mark
    ring(p, 500, 500, 420, 70)
    arc_band(p, 500, 590, 170, 70, -90, 200)
    rect(p, 465, 300, 535, 440)
    disc(p, 500, 210, 50)


def virtual(p):     # dashed square
    for i in range(4):
        x = 100 + i * 210
        rect(p, x, 100, x + 130, 170)
        rect(p, x, 830, x + 130, 900)
        rect(p, 100, x, 170, x + 130)
        rect(p, 830, x, 900, x + 130)
    disc(p, 500, 500, 160)


def accessory(p):   # star
    pts = []
    for i in range(10):
        a = math.pi / 2 + 2 * math.pi * i / 10
        r = 430 if i % 2 == 0 else 180
        pts.append((round(500 + r * math.cos(a)), round(500 + r * math.sin(a))))
    poly(p, pts)


def laptop(p):
    frame(p, 180, 360, 820, 860, 50)
    poly(p, [(60, 180), (940, 180), (880, 320), (120, 320)])


def monitor(p):
    frame(p, 60, 300, 940, 900, 50)
    rect(p, 460, 180, 540, 300)
    rect(p, 300, 100, 700, 180)


GLYPHS = {
    0xF001: light, 0xF002: supported, 0xF003: cooler, 0xF005: dram, 0xF006: storage, 0xF007: plugins,
    0xF008: gamepad, 0xF009: gpu, 0xF00A: headset, 0xF00B: headset_stand, 0xF00C: about, 0xF00D: keyboard,
    0xF00E: keypad, 0xF00F: led_strip, 0xF010: motherboard, 0xF011: microphone, 0xF012: mouse,
    0xF013: mousemat, 0xF014: speaker, 0xF015: general, 0xF016: case, 0xF018: log_console, 0xF019: smbus,
    0xF01A: unknown, 0xF01B: virtual, 0xF01C: accessory, 0xF01D: laptop, 0xF01E: monitor,
}


def build(path):
    names = [".notdef"] + ["icon%04X" % code for code in sorted(GLYPHS)]
    glyphs = {}
    pen = TTGlyphPen(None)
    rect(pen, 100, 0, 900, 800)
    rect(pen, 160, 60, 840, 740, hole=True)
    glyphs[".notdef"] = pen.glyph()
    for code in sorted(GLYPHS):
        pen = TTGlyphPen(None)
        GLYPHS[code](pen)
        glyphs["icon%04X" % code] = pen.glyph()
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({code: "icon%04X" % code for code in GLYPHS})
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (EM, 0) for name in names})
    fb.setupHorizontalHeader(ascent=900, descent=-100)
    fb.setupNameTable({"familyName": "Lumivex Icons", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=900, sTypoDescender=-100, usWinAscent=900, usWinDescent=100)
    fb.setupPost()
    fb.save(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "qt", "IconFont", "Lumivex.ttf")
    build(out)
