"""Battle screen pieces of the pause dialog and the enemy card: the sound and music switches and
the stat bar icons."""
import math

import cairo

from art import kit, shell
from art.kit import INK, WHITE, src, rrect, circle, poly, fill_stroke, add

HUD = "Textures/UI/Battle/"


def _speaker(cr, cx, cy, r):
    pts = [(cx - r * 0.55, cy - r * 0.2), (cx - r * 0.3, cy - r * 0.2), (cx + r * 0.05, cy - r * 0.52),
           (cx + r * 0.05, cy + r * 0.52), (cx - r * 0.3, cy + r * 0.2), (cx - r * 0.55, cy + r * 0.2)]
    fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 3), WHITE, INK, r * 0.1)
    cr.save()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for k, rad in enumerate((0.3, 0.52)):
        for colour, lw in ((INK, r * 0.2), (WHITE, r * 0.1)):
            cr.new_sub_path()
            cr.arc(cx + r * 0.08, cy, r * rad + r * 0.05 * k, -math.radians(45), math.radians(45))
            src(cr, colour)
            cr.set_line_width(lw)
            cr.stroke()
    cr.restore()


def _note(cr, cx, cy, r):
    # Two eighth notes joined by a beam.
    heads = [(cx - r * 0.32, cy + r * 0.38), (cx + r * 0.32, cy + r * 0.28)]
    fill_stroke(cr, lambda c: poly(c, [(cx - r * 0.2, cy - r * 0.42), (cx + r * 0.46, cy - r * 0.54),
                                       (cx + r * 0.46, cy - r * 0.34), (cx - r * 0.2, cy - r * 0.22)]), WHITE, INK, r * 0.08)
    for (hx, hy), top in zip(heads, (cy - r * 0.4, cy - r * 0.5)):
        fill_stroke(cr, lambda c, hx=hx, hy=hy, top=top: rrect(c, hx + r * 0.06, top, r * 0.1, hy - top, r * 0.04), WHITE,
                    INK, r * 0.08)
        fill_stroke(cr, lambda c, hx=hx, hy=hy: kit.ellipse(c, hx, hy, r * 0.18, r * 0.14), WHITE, INK, r * 0.08)


for _name, _cols, _glyph in (("Button_Sound", kit.BLUE, _speaker), ("Button_Music", kit.PURPLE, _note)):
    add(HUD + _name, 128, 128, (lambda cols, glyph: lambda cr, w, h: shell._round_button(cr, w, h, cols, glyph))(_cols, _glyph))


def _stat_icon(glyph, colours):
    def draw(cr, w, h):
        kit.badge(cr, w / 2, h / 2, w * 0.42, colours)
        glyph(cr, w / 2, h / 2, w * 0.3)
    return draw


def _sword(cr, cx, cy, r):
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(math.radians(45))
    fill_stroke(cr, lambda c: poly(c, [(-r * 0.12, r * 0.35), (-r * 0.12, -r * 0.8), (0, -r * 1.0), (r * 0.12, -r * 0.8),
                                       (r * 0.12, r * 0.35)]), WHITE, INK, r * 0.12)
    fill_stroke(cr, lambda c: rrect(c, -r * 0.45, r * 0.3, r * 0.9, r * 0.18, r * 0.06), kit.GOLD[0], INK, r * 0.1)
    fill_stroke(cr, lambda c: rrect(c, -r * 0.1, r * 0.45, r * 0.2, r * 0.45, r * 0.06), "#8a5a2b", INK, r * 0.1)
    cr.restore()


def _boot(cr, cx, cy, r):
    fill_stroke(cr, lambda c: kit.rounded_poly(c, [(cx - r * 0.5, cy - r * 0.7), (cx + r * 0.05, cy - r * 0.7),
                                                  (cx + r * 0.05, cy + r * 0.15), (cx + r * 0.75, cy + r * 0.35),
                                                  (cx + r * 0.75, cy + r * 0.7), (cx - r * 0.5, cy + r * 0.7)], 4),
                WHITE, INK, r * 0.12)


def _clock(cr, cx, cy, r):
    fill_stroke(cr, lambda c: circle(c, cx, cy, r * 0.75), WHITE, INK, r * 0.12)
    cr.save()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.move_to(cx, cy)
    cr.line_to(cx, cy - r * 0.5)
    cr.move_to(cx, cy)
    cr.line_to(cx + r * 0.35, cy + r * 0.1)
    src(cr, INK)
    cr.set_line_width(r * 0.14)
    cr.stroke()
    cr.restore()


add(HUD + "Stat_Health", 96, 96, _stat_icon(lambda cr, x, y, r: kit.draw_heart(cr, x, y, r * 0.9, shadow=False), kit.CREAM))
add(HUD + "Stat_Damage", 96, 96, _stat_icon(_sword, kit.RED))
add(HUD + "Stat_MoveSpeed", 96, 96, _stat_icon(_boot, kit.GREEN))
add(HUD + "Stat_AttackSpeed", 96, 96, _stat_icon(_clock, kit.ORANGE))


# --------------------------------------------------------------------------------------------- ending panels
def _sky(cr, w, h, top, bottom):
    cr.rectangle(0, 0, w, h)
    cr.set_source(kit.vgrad(0, h, (0, top), (1, bottom)))
    cr.fill()


def _hills(cr, w, h, y, colour, seed, amp=40):
    r = kit.rng("ending-hills", seed)
    cr.move_to(0, h)
    cr.line_to(0, y)
    x = 0
    while x < w:
        nx = x + r.uniform(160, 320)
        cr.curve_to(x + (nx - x) * 0.3, y - r.uniform(0, amp), x + (nx - x) * 0.7, y - r.uniform(0, amp), nx, y + r.uniform(-10, 10))
        x = nx
    cr.line_to(w, h)
    cr.close_path()
    src(cr, colour)
    cr.fill()


def _sun(cr, cx, cy, r, colour="#ffe68a"):
    for k in range(6, 0, -1):
        circle(cr, cx, cy, r * (1 + k * 0.35))
        src(cr, colour, 0.06)
        cr.fill()
    fill_stroke(cr, lambda c: circle(c, cx, cy, r), kit.vgrad(cy - r, cy + r, (0, "#fff6c4"), (1, colour)), None, 0)


def _house(cr, x, base, s, wall, roof):
    fill_stroke(cr, lambda c: rrect(c, x, base - s, s * 1.2, s, 6), kit.vgrad(base - s, base, (0, kit.lighter(wall)), (1, wall)), INK, 4)
    fill_stroke(cr, lambda c: poly(c, [(x - s * 0.12, base - s), (x + s * 0.6, base - s * 1.6), (x + s * 1.32, base - s)]),
                kit.vgrad(base - s * 1.6, base - s, (0, kit.lighter(roof)), (1, roof)), INK, 4)
    fill_stroke(cr, lambda c: rrect(c, x + s * 0.45, base - s * 0.55, s * 0.3, s * 0.55, 4), "#7a4a2a", INK, 3)
    fill_stroke(cr, lambda c: rrect(c, x + s * 0.12, base - s * 0.8, s * 0.22, s * 0.22, 3), "#ffe9a0", INK, 3)


def _figure(cr, x, base, s, colour):
    # A little defender seen from the side: body, head, helmet and a raised arm.
    fill_stroke(cr, lambda c: rrect(c, x - s * 0.25, base - s * 0.9, s * 0.5, s * 0.6, s * 0.12), colour, INK, 4)
    fill_stroke(cr, lambda c: rrect(c, x - s * 0.2, base - s * 0.32, s * 0.14, s * 0.32, 4), "#3c4a6a", INK, 3)
    fill_stroke(cr, lambda c: rrect(c, x + s * 0.06, base - s * 0.32, s * 0.14, s * 0.32, 4), "#3c4a6a", INK, 3)
    fill_stroke(cr, lambda c: circle(c, x, base - s * 1.08, s * 0.22), "#ffd2a6", INK, 4)
    fill_stroke(cr, lambda c: kit.ellipse(c, x, base - s * 1.2, s * 0.26, s * 0.13), kit.darker(colour, 0.2), INK, 4)
    cr.save()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for c, lw in ((INK, s * 0.18), (colour, s * 0.1)):
        cr.move_to(x + s * 0.2, base - s * 0.8)
        cr.line_to(x + s * 0.42, base - s * 1.3)
        src(cr, c)
        cr.set_line_width(lw)
        cr.stroke()
    cr.restore()


def _ending_1(cr, w, h):
    # Dawn over the quiet field: the last wave is gone.
    _sky(cr, w, h, "#ff9e6b", "#ffe3a3")
    _sun(cr, w * 0.5, h * 0.62, 90)
    _hills(cr, w, h, h * 0.62, "#c98a6a", 1)
    _hills(cr, w, h, h * 0.74, "#8a6a5a", 2)
    _hills(cr, w, h, h * 0.86, "#5a8a3a", 3, 20)
    for i, colour in enumerate(("#3d8be0", "#e05a3d", "#49b04a", "#e0a63d")):
        _figure(cr, w * 0.36 + i * 150, h * 0.93, 90, colour)


def _ending_2(cr, w, h):
    # The town comes back to life.
    _sky(cr, w, h, "#7ec8ff", "#d8f0ff")
    _sun(cr, w * 0.82, h * 0.2, 60, "#fff09a")
    _hills(cr, w, h, h * 0.6, "#9ccf7a", 4)
    _hills(cr, w, h, h * 0.8, "#6cb04a", 5, 20)
    r = kit.rng("ending-town")
    for i in range(7):
        _house(cr, 140 + i * 210 + r.uniform(-20, 20), h * 0.86, r.uniform(90, 130),
               r.choice(["#f2d9a6", "#e8c0a0", "#d8e0f0"]), r.choice(["#d7332c", "#2b74dd", "#f27b1c"]))


def _ending_3(cr, w, h):
    # Night celebration: fireworks over the field.
    _sky(cr, w, h, "#1c1440", "#4a2a7a")
    r = kit.rng("ending-stars")
    for _ in range(120):
        circle(cr, r.uniform(0, w), r.uniform(0, h * 0.7), r.uniform(1, 3))
        src(cr, WHITE, r.uniform(0.3, 0.9))
        cr.fill()
    for cx, cy, colour in ((w * 0.3, h * 0.3, "#ffd24a"), (w * 0.55, h * 0.22, "#ff6b9e"), (w * 0.75, h * 0.35, "#6cf0ff")):
        cr.save()
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        for k in range(18):
            a = math.radians(k * 20)
            cr.move_to(cx + math.cos(a) * 24, cy + math.sin(a) * 24)
            cr.line_to(cx + math.cos(a) * 110, cy + math.sin(a) * 110)
        src(cr, colour)
        cr.set_line_width(7)
        cr.stroke()
        cr.restore()
        kit.draw_star(cr, cx, cy, 30)
    _hills(cr, w, h, h * 0.78, "#2a1f4a", 6)
    for i, colour in enumerate(("#3d8be0", "#e05a3d", "#49b04a")):
        _figure(cr, w * 0.4 + i * 170, h * 0.95, 100, colour)


for _i, _fn in enumerate((_ending_1, _ending_2, _ending_3), 1):
    add("Textures/Ending/Sequence_%d" % _i, 1680, 720, _fn)
