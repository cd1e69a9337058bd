#!/usr/bin/env python3
"""Draws the installer's skin: bitmaps, icon and hand cursor.

Everything is drawn here with the Python standard library and written as
BMP, ICO and CUR files directly. Only the lettering is rasterised by
ImageMagick (`convert`) from the free URW Gothic and DejaVu faces, so the
script needs it; the build does not, because the outputs are committed.

Run from anywhere: python3 resources/art/make-art.py [output-folder]

Rules the pictures follow:
- Pure white (255, 255, 255) is the transparent key of button faces and of
  the completion banner, so those use it only where the background shall
  show; the banner holds none at all.
- Button and badge edges are blended with the background pixels that lie
  under them in the dialog, so their anti-aliasing matches exactly.
- Text that the dialog draws itself lands on light ground (black text, blue
  link) or, for the status line, on the dark bottom strip (white text).
"""

import math
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else HERE

FONT_DIRS = ["/usr/share/fonts/opentype/urw-base35", "/usr/share/fonts/truetype/dejavu"]
TITLE_FONT = "URWGothic-Demi.otf"
LIGHT_FONT = "URWGothic-Book.otf"
TEXT_FONT = "DejaVuSans.ttf"
BOLD_FONT = "DejaVuSans-Bold.ttf"

# Palette
SLATE = (27, 38, 64)
SLATE_MID = (33, 62, 92)
TEAL = (26, 112, 118)
TEAL_BRIGHT = (40, 166, 154)
TEAL_DEEP = (24, 128, 120)
MINT = (168, 226, 216)
PAPER_TOP = (247, 249, 251)
PAPER_BOTTOM = (236, 241, 245)
INK = (27, 38, 64)
MUTED = (104, 118, 140)
HAIRLINE = (217, 224, 231)
NEAR_WHITE = (254, 254, 254)
KEY = (255, 255, 255)

W, H = 600, 320           # background and client area
HERO = (0, 0, 272, 224)   # dark title panel, top left
STRIP_TOP = 292           # dark bottom strip under the buttons and status line


# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(colour) for _ in range(w * h)]

    def get(self, x, y):
        return self.px[y * self.w + x]

    def set(self, x, y, c):
        self.px[y * self.w + x] = [c[0], c[1], c[2]]

    def blend(self, x, y, c, a):
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        if a >= 1:
            p[0], p[1], p[2] = c[0], c[1], c[2]
        else:
            for i in range(3):
                p[i] += (c[i] - p[i]) * a

    def crop(self, x0, y0, w, h):
        out = Canvas(w, h)
        for y in range(h):
            for x in range(w):
                out.set(x, y, self.get(x0 + x, y0 + y))
        return out

    def rgb_bytes(self):
        return [tuple(max(0, min(255, int(round(v)))) for v in p) for p in self.px]


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def smooth(t):
    t = clamp01(t)
    return t * t * (3 - 2 * t)


# ---------------------------------------------------------------- shapes

def sd_round_rect(x, y, rect, r):
    x0, y0, x1, y1 = rect
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def sd_segment(x, y, ax, ay, bx, by):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy or 1))
    return math.hypot(px - dx * t, py - dy * t)


def sd_polygon(x, y, pts):
    """Signed distance to a convex or concave polygon (negative inside)."""
    d = min(sd_segment(x, y, *pts[i], *pts[(i + 1) % len(pts)]) for i in range(len(pts)))
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return -d if inside else d


def fill_sdf(cv, sdf, colour, box=None, alpha=1.0):
    """Fills where sdf < 0, with one pixel of anti-aliasing at the edge.
    Pixel centres sit at +0.5."""
    x0, y0, x1, y1 = box or (0, 0, cv.w, cv.h)
    for y in range(max(0, int(y0)), min(cv.h, int(math.ceil(y1)))):
        for x in range(max(0, int(x0)), min(cv.w, int(math.ceil(x1)))):
            a = clamp01(0.5 - sdf(x + 0.5, y + 0.5))
            if a > 0:
                cv.blend(x, y, colour, a * alpha)


def stroke_sdf(cv, sdf, colour, width, box=None, alpha=1.0):
    fill_sdf(cv, lambda x, y: abs(sdf(x, y)) - width / 2, colour, box, alpha)


# ---------------------------------------------------------------- lettering

_text_cache = {}


def font_path(name):
    for d in FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.exists(p):
            return p
    sys.exit("make-art: font %s not found (install fonts-urw-base35 and fonts-dejavu-core)" % name)


def text_mask(text, font, size, spacing=0.0):
    """Coverage (0..1) of the text's ink, trimmed to its ink box, as (w, h, rows).
    """
    key = (text, font, size, spacing)
    if key in _text_cache:
        return _text_cache[key]
    cmd = ["convert", "-background", "black", "-fill", "white", "-font", font_path(font),
           "-pointsize", str(size), "-kerning", str(spacing), "label:" + text,
           "-trim", "+repage", "-depth", "8", "pgm:-"]
    try:
        raw = subprocess.run(cmd, check=True, capture_output=True).stdout
    except FileNotFoundError:
        sys.exit("make-art: ImageMagick's convert is needed for the lettering")
    # PGM P5: four whitespace-separated header fields, one whitespace byte,
    # then the samples (which may themselves look like whitespace).
    fields, at = [], 0
    while len(fields) < 4:
        while raw[at:at + 1].isspace():
            at += 1
        start = at
        while not raw[at:at + 1].isspace():
            at += 1
        fields.append(raw[start:at])
    w, h, maxval = int(fields[1]), int(fields[2]), int(fields[3])
    data = raw[at + 1:at + 1 + w * h]
    rows = [[data[y * w + x] / maxval for x in range(w)] for y in range(h)]
    result = (w, h, rows)
    _text_cache[key] = result
    return result


def text_width(text, font, size, spacing=0.0):
    return text_mask(text, font, size, spacing)[0]


def draw_text(cv, x, y, text, font, size, colour, spacing=0.0, anchor="left", alpha=1.0):
    """Places the ink box's top-left at (x, y) ("left"), or centres it on x."""
    w, h, rows = text_mask(text, font, size, spacing)
    if anchor == "centre":
        x = x - w / 2
    x, y = int(round(x)), int(round(y))
    for j in range(h):
        row = rows[j]
        for i in range(w):
            if row[i] > 0:
                cv.blend(x + i, y + j, colour, row[i] * alpha)
    return w, h


# ---------------------------------------------------------------- pattern

def hash01(*v):
    h = 2166136261
    for n in v:
        h = ((h ^ (n & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
        h ^= h >> 13
    return (h & 0xFFFF) / 65535.0


TRI = 38.0                      # side of the tessellation's triangles
TRI_H = TRI * math.sqrt(3) / 2


def triangle_at(x, y):
    """Which triangle of an equilateral lattice holds (x, y)."""
    b = y / TRI_H
    a = x / TRI - b * 0.5
    ia, ib = math.floor(a), math.floor(b)
    upper = 1 if (a - ia) + (b - ib) > 1 else 0
    return ia, ib, upper


def tessellated(cv, box, base, jitter, supersample=3, seed=0):
    """Paints box with base(x, y) lit per triangle by +-jitter."""
    x0, y0, x1, y1 = box
    n = supersample
    for y in range(y0, y1):
        for x in range(x0, x1):
            acc = [0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    fx, fy = x + (sx + 0.5) / n, y + (sy + 0.5) / n
                    ia, ib, up = triangle_at(fx + 11, fy + 7)
                    t = (hash01(ia, ib, up, seed) - 0.5) * 2 * jitter
                    c = base(fx, fy)
                    c = mix(c, (255, 255, 255), t) if t > 0 else mix(c, (0, 0, 0), -t)
                    for i in range(3):
                        acc[i] += c[i]
            cv.set(x, y, [v / (n * n) for v in acc])


def hero_colour(w, h):
    """Slate in the top left, teal toward the bottom right, a soft glow."""
    def base(x, y):
        t = smooth((x / w) * 0.45 + (y / h) * 0.75)
        c = mix(SLATE, TEAL, t)
        glow = math.exp(-(((x - w * 0.15) / (w * 0.6)) ** 2 + ((y + h * 0.1) / (h * 0.6)) ** 2))
        return mix(c, SLATE_MID, glow * 0.35)
    return base


def logo_mark(cv, cx, cy, r, light=(236, 246, 246), alpha=1.0):
    """A hexagon cut into six triangles in three tints: the tessellation."""
    tints = [light, mix(light, MINT, 0.55), mix(light, TEAL_BRIGHT, 0.55)]
    corners = [(cx + r * math.cos(math.radians(60 * k - 90)),
                cy + r * math.sin(math.radians(60 * k - 90))) for k in range(6)]
    gap = max(0.6, r * 0.06)
    for k in range(6):
        a, b = corners[k], corners[(k + 1) % 6]
        tri = [(cx, cy), a, b]
        box = (min(p[0] for p in tri) - 2, min(p[1] for p in tri) - 2,
               max(p[0] for p in tri) + 2, max(p[1] for p in tri) + 2)
        fill_sdf(cv, lambda x, y, t=tri: sd_polygon(x, y, t) + gap / 2, tints[k % 3], box, alpha)


# ---------------------------------------------------------------- pictures

def background():
    cv = Canvas(W, H)
    # Paper: a very light, calm vertical gradient where the dialog writes.
    for y in range(H):
        c = mix(PAPER_TOP, PAPER_BOTTOM, y / H)
        for x in range(W):
            cv.set(x, y, c)

    # Title panel with the tessellation, rounded at its free corner.
    hx0, hy0, hx1, hy1 = HERO
    panel = Canvas(hx1, hy1)
    tessellated(panel, (0, 0, hx1, hy1), hero_colour(hx1, hy1), 0.045, seed=3)
    corner = 18
    for y in range(hy1):
        for x in range(hx1):
            a = clamp01(0.5 - sd_round_rect(x + 0.5, y + 0.5, (-40, -40, hx1, hy1), corner))
            cv.blend(x, y, panel.get(x, y), a)

    logo_mark(cv, 44, 50, 18)
    draw_text(cv, 72, 34, "qTessel", TITLE_FONT, 34, NEAR_WHITE)
    draw_text(cv, 26, 90, "Filter Setup", LIGHT_FONT, 19, MINT)
    stroke_sdf(cv, lambda x, y: sd_segment(x, y, 26, 124, 70, 124), TEAL_BRIGHT, 2, (20, 118, 80, 130))
    draw_text(cv, 26, 140, "Tessellation filter for", TEXT_FONT, 9, (196, 214, 226))
    draw_text(cv, 26, 155, "Photoshop-compatible hosts", TEXT_FONT, 9, (196, 214, 226))
    draw_text(cv, 26, 196, "VARNHOLT", BOLD_FONT, 7, (150, 178, 196), spacing=2.2)

    # Component column on the right; the dialog draws the checkbox at
    # (290, 100) and its caption at (310, 100).
    draw_text(cv, 290, 74, "COMPONENTS", BOLD_FONT, 7, TEAL_DEEP, spacing=1.6)
    for x in range(290, 582):
        cv.blend(x, 88, HAIRLINE, 1)
    draw_text(cv, 310, 118, "Tessellation filter, 32-bit and 64-bit builds", TEXT_FONT, 8, MUTED)

    # Destination: the prompt is drawn at (20, 238), the drop-down at (16, 260).
    for x in range(20, 582):
        cv.blend(x, 229, HAIRLINE, 1)

    # Bottom strip: status line (white text) and buttons.
    for y in range(STRIP_TOP, H):
        c = mix(SLATE, (22, 31, 52), (y - STRIP_TOP) / (H - STRIP_TOP))
        for x in range(W):
            cv.set(x, y, c)
    for x in range(W):
        t = x / W
        cv.set(x, STRIP_TOP, mix(mix(SLATE, TEAL_BRIGHT, 0.55), mix(SLATE, TEAL, 0.6), t))
    return cv


def keyed_face(bg, pos, size, paint):
    """A face for a white-keyed blit. paint(cv, ink) draws the face: once on
    the background patch under the face in its colours, once on black with
    every colour replaced by white to learn what it covers. Uncovered pixels
    become the key; covered ones are kept off pure white."""
    x0, y0 = pos
    w, h = size
    cv = bg.crop(x0, y0, w, h)
    paint(cv, lambda c: c)
    cover = Canvas(w, h)
    paint(cover, lambda c: (255, 255, 255))
    out = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            if cover.get(x, y)[0] < 20:
                out.set(x, y, KEY)
            else:
                p = [max(0, min(255, int(round(v)))) for v in cv.get(x, y)]
                if p == [255, 255, 255]:
                    p = list(NEAR_WHITE)
                out.set(x, y, p)
    return out


def button(bg, pos, size, label, primary):
    w, h = size
    # INSTALL ends two pixels before CANCEL starts: an inset keeps them apart.
    rect = (2.5, 0.5, w - 2.5, h - 0.5)
    radius = (h - 1) / 2
    shape = lambda x, y: sd_round_rect(x, y, rect, radius)
    font, pt, sp = BOLD_FONT, 6.5, 0.9

    def paint(cv, ink):
        if primary:
            for y in range(h):
                c = ink(mix(TEAL_BRIGHT, TEAL_DEEP, y / h))
                for x in range(w):
                    cv.blend(x, y, c, clamp01(0.5 - shape(x + 0.5, y + 0.5)))
            text_colour = NEAR_WHITE
        else:
            # A ring only: the strip shows through its inside.
            stroke_sdf(cv, shape, ink((112, 134, 164)), 1.0)
            text_colour = (214, 224, 236)
        tw, th, _ = text_mask(label, font, pt, sp)
        draw_text(cv, (w - tw) / 2, (h - th) / 2, label, font, pt, ink(text_colour), spacing=sp)

    return keyed_face(bg, pos, size, paint)


def badge(bg, pos, text):
    w, h = 20, 19
    rect = (0.5, 0.5, w - 0.5, h - 0.5)
    shape = lambda x, y: sd_round_rect(x, y, rect, 4.5)

    def paint(cv, ink):
        for y in range(h):
            c = ink(mix((44, 70, 106), SLATE, y / h))
            for x in range(w):
                cv.blend(x, y, c, clamp01(0.5 - shape(x + 0.5, y + 0.5)))
        tw, th, _ = text_mask(text, BOLD_FONT, 8.5)
        draw_text(cv, (w - tw) / 2, (h - th) / 2, text, BOLD_FONT, 8.5, ink((236, 246, 246)))

    return keyed_face(bg, pos, (w, h), paint)


def checkbox(bg, pos):
    """Four 13 x 13 frames: unticked, unticked pressed, ticked, ticked pressed.
    Drawn opaque, so each frame carries the ground around its box."""
    s = 13
    strip = Canvas(4 * s, s)
    patch = bg.crop(pos[0], pos[1], s, s)
    rect = (0.5, 0.5, s - 0.5, s - 0.5)
    shape = lambda x, y: sd_round_rect(x, y, rect, 3)
    tick = [(3.4, 6.8), (5.6, 9.0), (9.8, 4.0)]

    def tick_sdf(x, y):
        return min(sd_segment(x, y, *tick[0], *tick[1]), sd_segment(x, y, *tick[1], *tick[2])) - 0.85

    looks = [
        ((252, 253, 254), (138, 152, 172), None),
        ((222, 240, 238), TEAL_BRIGHT, None),
        (TEAL_BRIGHT, TEAL_DEEP, NEAR_WHITE),
        (TEAL_DEEP, (18, 96, 92), (226, 244, 240)),
    ]
    for f, (fill, ring, mark) in enumerate(looks):
        cv = Canvas(s, s)
        for y in range(s):
            for x in range(s):
                cv.set(x, y, patch.get(x, y))
        fill_sdf(cv, shape, fill)
        stroke_sdf(cv, shape, ring, 1.0)
        if mark:
            fill_sdf(cv, tick_sdf, mark)
        for y in range(s):
            for x in range(s):
                strip.set(f * s + x, y, cv.get(x, y))
    return strip


def banner(bg):
    w, h = 600, 298
    cv = Canvas(w, h)

    def base(x, y):
        t = smooth((x / w) * 0.55 + (y / h) * 0.6)
        c = mix(SLATE, TEAL, t)
        glow = math.exp(-(((x - 300) / 260) ** 2 + ((y - 110) / 130) ** 2))
        return mix(c, (38, 92, 112), glow * 0.45)

    tessellated(cv, (0, 0, w, STRIP_TOP), base, 0.035, supersample=2, seed=5)
    for y in range(STRIP_TOP, h):
        for x in range(w):
            cv.set(x, y, bg.get(x, y))

    cx, cy, r = 300, 92, 34
    fill_sdf(cv, lambda x, y: math.hypot(x - cx, y - cy) - r - 7, (255, 255, 255),
             (cx - 48, cy - 48, cx + 48, cy + 48), alpha=0.08)
    fill_sdf(cv, lambda x, y: math.hypot(x - cx, y - cy) - r, TEAL_BRIGHT,
             (cx - 40, cy - 40, cx + 40, cy + 40))
    tick = [(cx - 14, cy + 1), (cx - 4, cy + 11), (cx + 15, cy - 10)]
    fill_sdf(cv, lambda x, y: min(sd_segment(x, y, *tick[0], *tick[1]),
                                  sd_segment(x, y, *tick[1], *tick[2])) - 3.2,
             NEAR_WHITE, (cx - 24, cy - 24, cx + 24, cy + 24))

    draw_text(cv, 300, 146, "Installation complete", TITLE_FONT, 30, NEAR_WHITE, anchor="centre")
    draw_text(cv, 300, 192, "qTessel is installed and ready to use.", TEXT_FONT, 11,
              (214, 236, 234), anchor="centre")
    draw_text(cv, 300, 212, "Restart your image editor to find it under Filter > Varnholt.",
              TEXT_FONT, 9, (170, 200, 210), anchor="centre")
    logo_mark(cv, 300 - 40, 262, 9, alpha=0.9)
    draw_text(cv, 300 - 24, 256, "qTessel", TITLE_FONT, 14, (226, 240, 242))

    for p in cv.px:
        for i in range(3):
            p[i] = max(0.0, min(254.0, p[i]))
    return cv


# ---------------------------------------------------------------- icon, cursor

def supersampled_rgba(n, ss, colour_at):
    """Straight RGBA rows (top first) of an n x n image whose every pixel
    averages ss x ss samples; colour_at(x, y, sx, sy) gives the colour of a
    sample, or None where the image is transparent."""
    rgba = []
    for y in range(n):
        row = []
        for x in range(n):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    c = colour_at(x, y, sx, sy)
                    if c is None:
                        continue
                    for i in range(3):
                        acc[i] += c[i]
                    acc[3] += 255
            cnt = ss * ss
            a = acc[3] / cnt
            if a > 0:
                row.append(tuple(int(round(acc[i] / cnt * 255 / a)) for i in range(3)) + (int(round(a)),))
            else:
                row.append((0, 0, 0, 0))
        rgba.append(row)
    return rgba


def icon_image(n):
    """The logo on a rounded tile, as straight RGBA rows (top first)."""
    ss = 4
    big = n * ss
    radius = big * 0.22
    tile = (0, 0, big, big)

    def colour_at(x, y, sx, sy):
        fx, fy = x * ss + sx + 0.5, y * ss + sy + 0.5
        inside = sd_round_rect(fx, fy, tile, radius) < 0
        if not inside:
            return None
        c = hero_colour(big, big)(fx, fy)
        # hexagon of six triangles
        cx = cy = big / 2
        rr = big * 0.34
        ang = math.atan2(fy - cy, fx - cx)
        k = int(((math.degrees(ang) + 90) % 360) // 60)
        corners = [(cx + rr * math.cos(math.radians(60 * j - 90)),
                    cy + rr * math.sin(math.radians(60 * j - 90))) for j in (k, k + 1)]
        tri = [(cx, cy), corners[0], corners[1]]
        gap = big * (0.025 if n >= 32 else 0.0)
        if sd_polygon(fx, fy, tri) < -gap / 2:
            c = [(236, 246, 246), mix((236, 246, 246), MINT, 0.55),
                 mix((236, 246, 246), TEAL_BRIGHT, 0.55)][k % 3]
        return c

    return supersampled_rgba(n, ss, colour_at)


def hand_cursor():
    """A pointing hand, 32 x 32, white with a dark outline; the tip of the
    index finger is the hot spot."""
    n, ss = 32, 4
    parts = [
        lambda x, y: sd_segment(x, y, 10.5, 3.5, 10.5, 16) - 2.6,            # index finger
        lambda x, y: sd_segment(x, y, 15.6, 12.5, 15.6, 17) - 2.4,           # middle
        lambda x, y: sd_segment(x, y, 20.2, 13.8, 20.2, 18) - 2.3,           # ring
        lambda x, y: sd_segment(x, y, 24.4, 15.4, 24.4, 19) - 2.1,           # little
        lambda x, y: sd_round_rect(x, y, (8.2, 15.5, 26.5, 28.5), 4.5),      # palm
        lambda x, y: sd_segment(x, y, 4.6, 17.2, 9.5, 23.5) - 2.4,           # thumb
    ]
    crease = [(13.1, 13.5, 13.1, 17.0), (17.9, 14.5, 17.9, 17.5), (22.3, 16.0, 22.3, 18.5)]

    def sdf(x, y):
        return min(p(x, y) for p in parts)

    def colour_at(x, y, sx, sy):
        fx, fy = x + (sx + 0.5) / ss, y + (sy + 0.5) / ss
        d = sdf(fx, fy)
        if d < -1.1:
            dc = min(sd_segment(fx, fy, *c) for c in crease)
            c = (20, 24, 32) if dc < 0.45 else (255, 255, 255)
        elif d < 0.1:
            c = (20, 24, 32)
        else:
            return None
        return c

    hot = (10, 1)
    return supersampled_rgba(n, ss, colour_at), hot


# ---------------------------------------------------------------- writers

def bmp24(cv):
    rows = []
    pad = (4 - (cv.w * 3) % 4) % 4
    px = cv.rgb_bytes()
    for y in range(cv.h - 1, -1, -1):
        r = bytearray()
        for x in range(cv.w):
            p = px[y * cv.w + x]
            r += bytes((p[2], p[1], p[0]))
        rows.append(bytes(r) + b"\0" * pad)
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


# The two large pictures are smooth gradients with few distinct hues, so a
# palette of 256 picked per picture plus run-length coding shrinks them some
# twentyfold without visible loss. No dithering: it would break the runs.

def median_cut(counts, n):
    """Up to n colours for a {colour: count} histogram: the box with the
    largest weighted spread is split at its weighted median, each box gives
    its weighted mean."""
    def spread(box):
        total = sum(counts[c] for c in box)
        best = (0.0, 0)
        for i in range(3):
            mean = sum(c[i] * counts[c] for c in box) / total
            var = sum((c[i] - mean) ** 2 * counts[c] for c in box)
            best = max(best, (var, i))
        return best

    boxes = [(list(counts), spread(list(counts)))]
    while len(boxes) < n:
        k = max(range(len(boxes)), key=lambda j: boxes[j][1][0])
        box, (var, axis) = boxes[k]
        if var <= 0 or len(box) < 2:
            break
        box.sort(key=lambda c: c[axis])
        half, acc, cut = sum(counts[c] for c in box) / 2, 0, 1
        for j, c in enumerate(box[:-1]):
            acc += counts[c]
            cut = j + 1
            if acc >= half:
                break
        lo, hi = box[:cut], box[cut:]
        boxes[k] = (lo, spread(lo))
        boxes.append((hi, spread(hi)))
    palette = []
    for box, _ in boxes:
        total = sum(counts[c] for c in box)
        palette.append(tuple(int(round(sum(c[i] * counts[c] for c in box) / total)) for i in range(3)))
    return palette


def nearest_map(colours, palette):
    """{colour: palette index} with the nearest entry (squared RGB distance).
    The palette is searched outward from the entry nearest in red."""
    order = sorted(range(len(palette)), key=lambda i: palette[i][0])
    reds = [palette[i][0] for i in order]
    out = {}
    for c in colours:
        lo = min(range(len(reds)), key=lambda j: abs(reds[j] - c[0]))
        best, best_d = order[lo], None
        left, right = lo, lo + 1
        while left >= 0 or right < len(order):
            for j in (left, right):
                if 0 <= j < len(order):
                    p = palette[order[j]]
                    d = (p[0] - c[0]) ** 2 + (p[1] - c[1]) ** 2 + (p[2] - c[2]) ** 2
                    if best_d is None or d < best_d:
                        best, best_d = order[j], d
            left -= 1
            right += 1
            dl = (c[0] - reds[left]) ** 2 if left >= 0 else None
            dr = (reds[right] - c[0]) ** 2 if right < len(order) else None
            if (dl is None or dl > best_d) and (dr is None or dr > best_d):
                break
        out[c] = best
    return out


def quantise(cv, n=256, rounds=4):
    """(palette, indices) for the canvas: median cut refined by a few rounds
    of k-means over the distinct colours, each pixel mapped to the nearest."""
    px = cv.rgb_bytes()
    counts = {}
    for p in px:
        counts[p] = counts.get(p, 0) + 1
    palette = median_cut(counts, n)
    for _ in range(rounds):
        lookup = nearest_map(counts, palette)
        sums = [[0, 0, 0, 0] for _ in palette]
        for c, m in counts.items():
            s = sums[lookup[c]]
            s[0] += c[0] * m
            s[1] += c[1] * m
            s[2] += c[2] * m
            s[3] += m
        palette = [tuple(int(round(s[i] / s[3])) for i in range(3)) if s[3] else palette[j]
                   for j, s in enumerate(sums)]
    lookup = nearest_map(counts, palette)
    return palette, [lookup[p] for p in px]


def rle8_row(row):
    """One row in RLE8: runs of three or more as (count, index), the rest
    in absolute mode (0, n, n indices, padded to a word) or, for one or two
    leftovers, as runs of one."""
    out = bytearray()
    literal = []

    def flush():
        at = 0
        while len(literal) - at >= 3:
            n = min(255, len(literal) - at)
            if len(literal) - at - n in (1, 2) and n > 3:
                n -= 3  # leave a chunk long enough for absolute mode
            out.extend((0, n))
            out.extend(literal[at:at + n])
            if n & 1:
                out.append(0)
            at += n
        for v in literal[at:]:
            out.extend((1, v))
        literal.clear()

    x = 0
    while x < len(row):
        end = x
        while end < len(row) and row[end] == row[x] and end - x < 255:
            end += 1
        if end - x >= 3:
            flush()
            out.extend((end - x, row[x]))
        else:
            literal.extend(row[x:end])
        x = end
    flush()
    return out


def bmp_rle8(cv):
    """An 8-bit BI_RLE8 BMP with a palette of its own, rows bottom-up, each
    ended by an end-of-line code, the last by end-of-bitmap."""
    palette, idx = quantise(cv)
    data = bytearray()
    for y in range(cv.h - 1, -1, -1):
        data += rle8_row(idx[y * cv.w:(y + 1) * cv.w])
        data += b"\0\1" if y == 0 else b"\0\0"
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    off = 54 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h, 1, 8, 1, len(data), 2835, 2835,
                       len(palette), 0)
    return header + info + pal + bytes(data), palette, idx


def dib32(rgba):
    """A 32-bit icon/cursor image: header (height doubled), BGRA bottom-up,
    then the 1-bit AND mask (set where fully transparent)."""
    n = len(rgba)
    xor = bytearray()
    for y in range(n - 1, -1, -1):
        for r, g, b, a in rgba[y]:
            xor += bytes((b, g, r, a))
    stride = ((n + 31) // 32) * 4
    mask = bytearray()
    for y in range(n - 1, -1, -1):
        row = bytearray(stride)
        for x, p in enumerate(rgba[y]):
            if p[3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    info = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + bytes(xor) + bytes(mask)


def icon_file(images, kind=1, hotspot=None):
    """ICO (kind 1) or CUR (kind 2) from (size, payload bytes) pairs."""
    head = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, blob in images:
        dim = 0 if size >= 256 else size
        if kind == 2:
            a, b = hotspot
        else:
            a, b = 1, 32
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, a, b, len(blob), offset)
        offset += len(blob)
        blobs += blob
    return head + entries + blobs


def save(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
    print("make-art: wrote", name, len(data), "bytes")


def main():
    os.makedirs(OUT, exist_ok=True)
    data, palette, idx = bmp_rle8(background())
    save("background.bmp", data)
    # Faces and the checkbox carry the ground they sit on: take it as the
    # dialog will show it, from the reduced palette.
    bg = Canvas(W, H)
    bg.px = [list(palette[k]) for k in idx]
    save("checkbox.bmp", bmp24(checkbox(bg, (290, 100))))
    save("cancel.bmp", bmp24(button(bg, (537, 299), (58, 19), "CANCEL", False)))
    save("install.bmp", bmp24(button(bg, (475, 299), (60, 19), "INSTALL", True)))
    save("finish.bmp", bmp24(button(bg, (535, 299), (60, 19), "FINISH", True)))
    save("badge32.bmp", bmp24(badge(bg, (480, 236), "32")))
    save("badge64.bmp", bmp24(badge(bg, (510, 236), "64")))
    data, palette, _ = bmp_rle8(banner(bg))
    if KEY in palette:
        sys.exit("make-art: the banner's palette holds the key colour")
    save("banner.bmp", data)
    icons = []
    for n in (16, 32, 48):
        img = icon_image(n)
        icons.append((n, dib32(img)))
    save("qtessel.ico", icon_file(icons, 1))
    hand, hot = hand_cursor()
    save("hand.cur", icon_file([(32, dib32(hand))], 2, hot))


if __name__ == "__main__":
    main()
