"""Shared drawing helpers for the art sections: palette, paths, gradients, soft shadows, glossy
shapes, icons (star, gem, coin, energy bolt, lock) and the registry the sections add sprites to.

Everything here is deterministic: no clock, no unseeded random. Coordinates are pixels of the
sprite being drawn, origin top-left.
"""
import math
import random

import cairo

# ---------------------------------------------------------------------------------------------
# Palette (hex strings); see README.md.
INK = "#3a2446"          # the chunky outline of everything
INK_SOFT = "#5b3f66"
WHITE = "#ffffff"
CREAM = ("#fff8e4", "#f7dfab")
WOOD = ("#c98a4b", "#8e5428")
GREEN = ("#8ee85a", "#3ea82b")
ORANGE = ("#ffc54a", "#f27b1c")
BLUE = ("#6cc8ff", "#2b74dd")
RED = ("#ff7b6b", "#d7332c")
PURPLE = ("#c48bff", "#7a3fd0")
GOLD = ("#ffe66b", "#f2a10f")
GREY = ("#d9dde6", "#8d93a3")
TEAL = ("#6ff0d8", "#1aa89a")

BUTTON_COLOURS = {"Green": GREEN, "Orange": ORANGE, "Blue": BLUE, "Red": RED}


def rgb(hexcol, a=1.0):
    h = hexcol.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    a, b = rgb(c1), rgb(c2)
    return "#%02x%02x%02x" % tuple(int(round((a[i] * (1 - t) + b[i] * t) * 255)) for i in range(3))


def lighter(c, t=0.35):
    return mix(c, "#ffffff", t)


def darker(c, t=0.3):
    return mix(c, "#000000", t)


def src(cr, hexcol, a=1.0):
    cr.set_source_rgba(*rgb(hexcol, a))


# ---------------------------------------------------------------------------------------------
# Registry. Sections call sprite(...) at import time; the generator draws everything registered.
REGISTRY = {}
# Animator clip files: resource path ("Animations/Units/Unit_01") -> {"states": ..., "default": ...};
# the generator writes them as assets/<path>.json.
CLIPS = {}


class Sprite:
    def __init__(self, path, w, h, draw, border=None, pivot=None, section=""):
        self.path, self.w, self.h, self.draw = path, w, h, draw
        self.border, self.pivot, self.section = border, pivot, section


def sprite(path, w, h, border=None, pivot=None):
    """Decorator: registers draw(cr, w, h) as the sprite at resource path `path` (no extension).

    border = (left, right, top, bottom) in pixels makes it a nine-slice sprite (the generator writes
    "<path>.9.json" beside the PNG). pivot = (x, y) in 0..1 from the bottom-left is recorded there
    too when given."""
    def wrap(fn):
        add(path, w, h, fn, border, pivot)
        return fn
    return wrap


def add(path, w, h, draw, border=None, pivot=None):
    if path in REGISTRY:
        raise ValueError("sprite registered twice: " + path)
    if path.startswith("/") or ".." in path or "\\" in path or path.endswith(".png"):
        raise ValueError("bad resource path: " + path)
    REGISTRY[path] = Sprite(path, w, h, draw, border, pivot, draw.__module__)


def rng(*key):
    """A random stream seeded from a key, so every sprite's noise is stable."""
    seed = 0
    for part in key:
        for ch in str(part):
            seed = (seed * 131 + ord(ch)) % 2147483647
    return random.Random(seed)


# ---------------------------------------------------------------------------------------------
# Paths
def rrect(cr, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    cr.close_path()


def ellipse(cr, cx, cy, rx, ry):
    cr.save()
    cr.translate(cx, cy)
    cr.scale(max(rx, 0.01), max(ry, 0.01))
    cr.new_sub_path()
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()


def circle(cr, cx, cy, r):
    cr.new_sub_path()
    cr.arc(cx, cy, r, 0, 2 * math.pi)


def poly(cr, pts):
    cr.move_to(*pts[0])
    for p in pts[1:]:
        cr.line_to(*p)
    cr.close_path()


def star_points(cx, cy, R, r, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        rad = R if i % 2 == 0 else r
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return pts


def rounded_poly(cr, pts, r):
    """A closed polygon with its corners rounded by radius r."""
    n = len(pts)
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        rr = min(r, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * rr, p1[1] + v1[1] / l1 * rr)
        b = (p1[0] + v2[0] / l2 * rr, p1[1] + v2[1] / l2 * rr)
        if i == 0:
            cr.move_to(*a)
        else:
            cr.line_to(*a)
        cr.curve_to(p1[0], p1[1], p1[0], p1[1], *b)
    cr.close_path()


# ---------------------------------------------------------------------------------------------
# Paint
def vgrad(y0, y1, *stops):
    """Vertical gradient; stops are colours spread evenly or (t, colour[, alpha]) tuples."""
    g = cairo.LinearGradient(0, y0, 0, y1)
    _stops(g, stops)
    return g


def lgrad(x0, y0, x1, y1, *stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    _stops(g, stops)
    return g


def rgrad(cx, cy, r0, r1, *stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    _stops(g, stops)
    return g


def _stops(g, stops):
    n = len(stops)
    for i, s in enumerate(stops):
        if isinstance(s, tuple):
            t, c = s[0], s[1]
            a = s[2] if len(s) > 2 else 1.0
        else:
            t, c, a = (i / (n - 1) if n > 1 else 0), s, 1.0
        g.add_color_stop_rgba(t, *rgb(c, a))


def soft_shadow(cr, path, dx=0, dy=6, spread=8, alpha=0.35, colour="#1a0f24"):
    """A blurred-looking drop shadow of `path(cr)`: the shape filled, then stroked wider and wider
    at low alpha so its edge fades out over `spread` pixels."""
    cr.save()
    cr.translate(dx, dy)
    steps = 6
    for i in range(steps, 0, -1):
        path(cr)
        src(cr, colour, alpha / steps)
        cr.set_line_width(2.0 * spread * i / steps)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.stroke_preserve()
        cr.fill()
        cr.new_path()
    cr.restore()


def fill_stroke(cr, path, paint, outline=INK, width=4.0):
    path(cr)
    if isinstance(paint, str):
        src(cr, paint)
    else:
        cr.set_source(paint)
    cr.fill_preserve()
    if outline and width > 0:
        src(cr, outline)
        cr.set_line_width(width)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.stroke()
    cr.new_path()


def glossy_rrect(cr, x, y, w, h, r, colours, outline=INK, width=5.0, shadow=True, pressed=False):
    """A chunky glossy button-like rounded box: shadow, a darker base lip, gradient face, shine."""
    lip = max(4.0, h * 0.09)
    if pressed:
        y += lip * 0.7
        lip *= 0.3
    if shadow:
        soft_shadow(cr, lambda c: rrect(c, x, y + lip, w, h - lip, r), dy=3, spread=5, alpha=0.35)
    top, bottom = colours
    # lip (the face's thickness)
    fill_stroke(cr, lambda c: rrect(c, x, y + lip, w, h - lip, r), darker(bottom, 0.25), outline, width)
    # face
    face_h = h - lip
    fill_stroke(cr, lambda c: rrect(c, x, y, w, face_h, r), vgrad(y, y + face_h, lighter(top, 0.15), top, bottom),
                outline, width)
    # inner rim light
    cr.save()
    rrect(cr, x + width, y + width, w - 2 * width, face_h - 2 * width, max(1, r - width))
    src(cr, WHITE, 0.35)
    cr.set_line_width(2.0)
    cr.stroke()
    cr.restore()
    # shine
    cr.save()
    rrect(cr, x + w * 0.06, y + face_h * 0.1, w * 0.88, face_h * 0.38, r * 0.7)
    cr.set_source(vgrad(y + face_h * 0.1, y + face_h * 0.48, (0, WHITE, 0.55), (1, WHITE, 0.08)))
    cr.fill()
    cr.restore()


# ---------------------------------------------------------------------------------------------
# Icons, each drawn into the box (x, y, s, s)
def draw_star(cr, cx, cy, R, colours=GOLD, outline=INK, width=None, shadow=True, empty=False):
    width = width if width is not None else max(2.0, R * 0.12)
    pts = star_points(cx, cy, R, R * 0.5)
    path = lambda c: rounded_poly(c, pts, R * 0.12)
    if shadow:
        soft_shadow(cr, path, dy=R * 0.08, spread=R * 0.1, alpha=0.35)
    if empty:
        fill_stroke(cr, path, vgrad(cy - R, cy + R, "#8a7a98", "#5c4d6c"), outline, width)
        return
    fill_stroke(cr, path, vgrad(cy - R, cy + R, lighter(colours[0], 0.3), colours[0], colours[1]), outline, width)
    # facets: lighter upper-left half
    inner = star_points(cx, cy, R * 0.62, R * 0.31)
    cr.save()
    rounded_poly(cr, inner, R * 0.06)
    src(cr, WHITE, 0.28)
    cr.fill()
    cr.restore()
    ellipse(cr, cx - R * 0.22, cy - R * 0.3, R * 0.16, R * 0.1)
    src(cr, WHITE, 0.8)
    cr.fill()


def draw_gem(cr, cx, cy, R, colours=("#7ff3ff", "#1e8fe0"), outline=INK, shadow=True):
    w = R * 1.0
    top_y, mid_y, bot_y = cy - R * 0.7, cy - R * 0.2, cy + R * 0.85
    pts = [(cx - w * 0.55, top_y), (cx + w * 0.55, top_y), (cx + w, mid_y), (cx, bot_y), (cx - w, mid_y)]
    path = lambda c: rounded_poly(c, pts, R * 0.08)
    if shadow:
        soft_shadow(cr, path, dy=R * 0.08, spread=R * 0.1)
    fill_stroke(cr, path, vgrad(top_y, bot_y, lighter(colours[0], 0.2), colours[0], colours[1]), outline, R * 0.11)
    # facets
    cr.set_line_width(max(1.0, R * 0.045))
    src(cr, darker(colours[1], 0.15), 0.6)
    for a, b in [((cx - w * 0.55, top_y), (cx - w * 0.3, mid_y)), ((cx + w * 0.55, top_y), (cx + w * 0.3, mid_y)),
                 ((cx - w, mid_y), (cx + w, mid_y)), ((cx - w * 0.3, mid_y), (cx, bot_y)),
                 ((cx + w * 0.3, mid_y), (cx, bot_y)), ((cx - w * 0.3, mid_y), (cx, top_y)), ((cx + w * 0.3, mid_y), (cx, top_y))]:
        cr.move_to(*a)
        cr.line_to(*b)
    cr.stroke()
    poly(cr, [(cx - w * 0.55, top_y), (cx, top_y), (cx - w * 0.3, mid_y), (cx - w, mid_y)])
    src(cr, WHITE, 0.45)
    cr.fill()
    ellipse(cr, cx - w * 0.45, cy - R * 0.42, R * 0.12, R * 0.07)
    src(cr, WHITE, 0.9)
    cr.fill()


def draw_coin(cr, cx, cy, R, outline=INK, shadow=True, mark="$", squash=1.0):
    rx = R * squash
    if shadow:
        soft_shadow(cr, lambda c: ellipse(c, cx, cy, rx, R), dy=R * 0.08, spread=R * 0.1)
    # rim
    fill_stroke(cr, lambda c: ellipse(c, cx, cy, rx, R), vgrad(cy - R, cy + R, "#ffe87a", "#e08a0a"), outline, R * 0.11)
    # face
    ellipse(cr, cx, cy, rx * 0.74, R * 0.74)
    cr.set_source(vgrad(cy - R, cy + R, "#ffd33a", "#ffef9a"))
    cr.fill_preserve()
    src(cr, "#c46f06", 0.9)
    cr.set_line_width(R * 0.06)
    cr.stroke()
    if squash > 0.35 and mark:
        cr.save()
        cr.translate(cx, cy)
        cr.scale(squash, 1)
        draw_dollar(cr, 0, 0, R * 0.5)
        cr.restore()
    ellipse(cr, cx - rx * 0.4, cy - R * 0.45, max(1, rx * 0.2), R * 0.12)
    src(cr, WHITE, 0.85)
    cr.fill()


def draw_dollar(cr, cx, cy, s):
    """A chunky 'S' coin mark drawn as a thick stroked curve with a bar."""
    cr.save()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for colour, lw in (("#b05a00", s * 0.38), ("#fff3b0", s * 0.2)):
        cr.move_to(cx + s * 0.45, cy - s * 0.5)
        cr.curve_to(cx + s * 0.1, cy - s * 0.8, cx - s * 0.55, cy - s * 0.6, cx - s * 0.4, cy - s * 0.2)
        cr.curve_to(cx - s * 0.25, cy + s * 0.15, cx + s * 0.5, cy - s * 0.05, cx + s * 0.45, cy + s * 0.35)
        cr.curve_to(cx + s * 0.4, cy + s * 0.75, cx - s * 0.2, cy + s * 0.8, cx - s * 0.5, cy + s * 0.5)
        cr.move_to(cx, cy - s * 0.95)
        cr.line_to(cx, cy + s * 0.95)
        src(cr, colour)
        cr.set_line_width(lw)
        cr.stroke()
    cr.restore()


def draw_bolt(cr, cx, cy, R, colours=("#fff27a", "#ffb800"), outline=INK, shadow=True):
    pts = [(0.15, -1.0), (-0.55, 0.12), (-0.02, 0.12), (-0.22, 1.0), (0.58, -0.2), (0.05, -0.2), (0.35, -1.0)]
    pts = [(cx + x * R * 1.25, cy + y * R) for x, y in pts]
    path = lambda c: rounded_poly(c, pts, R * 0.06)
    if shadow:
        soft_shadow(cr, path, dy=R * 0.08, spread=R * 0.1)
    fill_stroke(cr, path, vgrad(cy - R, cy + R, lighter(colours[0], 0.3), colours[0], colours[1]), outline, R * 0.12)
    poly(cr, [pts[0], pts[6], (cx + 0.1 * R, cy - 0.45 * R)])
    src(cr, WHITE, 0.55)
    cr.fill()


def draw_lock(cr, cx, cy, R, colours=GREY, outline=INK, shadow=True):
    bw, bh = R * 1.35, R * 1.05
    bx, by = cx - bw / 2, cy - bh * 0.15
    # shackle
    cr.save()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.arc(cx, by, R * 0.45, math.pi, 2 * math.pi)
    src(cr, outline)
    cr.set_line_width(R * 0.36)
    cr.stroke_preserve()
    cr.set_source(vgrad(by - R * 0.5, by, "#f2f4f8", "#9aa0ae"))
    cr.set_line_width(R * 0.18)
    cr.stroke()
    cr.restore()
    path = lambda c: rrect(c, bx, by, bw, bh, R * 0.22)
    if shadow:
        soft_shadow(cr, path, dy=R * 0.08, spread=R * 0.1)
    fill_stroke(cr, path, vgrad(by, by + bh, "#ffd65a", "#e48a12"), outline, R * 0.12)
    # keyhole
    circle(cr, cx, by + bh * 0.42, R * 0.14)
    poly(cr, [(cx - R * 0.08, by + bh * 0.45), (cx + R * 0.08, by + bh * 0.45), (cx + R * 0.12, by + bh * 0.78),
              (cx - R * 0.12, by + bh * 0.78)])
    src(cr, outline)
    cr.fill()
    rrect(cr, bx + bw * 0.1, by + bh * 0.1, bw * 0.8, bh * 0.22, R * 0.1)
    src(cr, WHITE, 0.4)
    cr.fill()


def draw_heart(cr, cx, cy, R, colours=RED, outline=INK, shadow=True):
    def path(c):
        c.move_to(cx, cy + R * 0.85)
        c.curve_to(cx - R * 1.3, cy - R * 0.05, cx - R * 0.7, cy - R * 1.1, cx, cy - R * 0.45)
        c.curve_to(cx + R * 0.7, cy - R * 1.1, cx + R * 1.3, cy - R * 0.05, cx, cy + R * 0.85)
        c.close_path()
    if shadow:
        soft_shadow(cr, path, dy=R * 0.08, spread=R * 0.1)
    fill_stroke(cr, path, vgrad(cy - R, cy + R, lighter(colours[0], 0.2), colours[0], colours[1]), outline, R * 0.12)
    ellipse(cr, cx - R * 0.42, cy - R * 0.4, R * 0.18, R * 0.12)
    src(cr, WHITE, 0.8)
    cr.fill()


def badge(cr, cx, cy, R, colours, outline=INK):
    """A round glossy medallion to sit an icon on."""
    soft_shadow(cr, lambda c: circle(c, cx, cy, R), dy=R * 0.08, spread=R * 0.12)
    fill_stroke(cr, lambda c: circle(c, cx, cy, R), vgrad(cy - R, cy + R, lighter(colours[0], 0.2), colours[0], colours[1]),
                outline, max(2, R * 0.1))
    ellipse(cr, cx, cy - R * 0.45, R * 0.7, R * 0.35)
    src(cr, WHITE, 0.3)
    cr.fill()


def text(cr, s, cx, cy, size, colour=WHITE, outline=INK, weight=True, width=None, face="DejaVu Sans"):
    """Bold centred text with a thick outline (used only for digits and single glyphs in art)."""
    cr.save()
    cr.select_font_face(face, cairo.FONT_SLANT_NORMAL,
                        cairo.FONT_WEIGHT_BOLD if weight else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    ext = cr.text_extents(s)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    cr.move_to(x, y)
    cr.text_path(s)
    if outline:
        src(cr, outline)
        cr.set_line_width(width if width is not None else size * 0.18)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.stroke_preserve()
    src(cr, colour)
    cr.fill()
    cr.restore()
