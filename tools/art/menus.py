"""Menu scene sprites: the top bar, the backdrop and the level map, the panel tabs, list rows and
card frames, and the icons of the menu's own buttons."""
import math

import cairo

from art import kit, shell
from art.kit import (INK, WHITE, src, rrect, circle, ellipse, poly, vgrad, lgrad, rgrad, fill_stroke, soft_shadow,
                     glossy_rrect, lighter, darker, sprite, add)

MENU = "Textures/UI/Menu/"
ICONS = MENU + "Icons/"


# --------------------------------------------------------------------------------------------- frames
@sprite(MENU + "TopBar", 256, 96, border=(48, 48, 40, 40))
def top_bar(cr, w, h):
    """The wooden band across the top of the menu, a darker lip below."""
    soft_shadow(cr, lambda c: cr.rectangle(-20, 0, w + 40, h - 14), dy=6, spread=6, alpha=0.4)
    cr.rectangle(-10, -10, w + 20, h - 6)
    cr.set_source(vgrad(0, h - 16, "#6a4bb0", "#4a3290"))
    cr.fill_preserve()
    src(cr, INK)
    cr.set_line_width(6)
    cr.stroke()
    cr.rectangle(-10, 6, w + 20, 18)
    src(cr, WHITE, 0.14)
    cr.fill()
    cr.rectangle(-10, h - 28, w + 20, 10)
    src(cr, "#2d1c5a", 0.8)
    cr.fill()


@sprite(MENU + "Backdrop", 640, 360)
def backdrop(cr, w, h):
    """Behind the panels: a sky-blue wash with soft diagonal stripes and bokeh dots."""
    cr.rectangle(0, 0, w, h)
    cr.set_source(vgrad(0, h, "#7ed3ff", "#4a9be8", "#3a6fc9"))
    cr.fill()
    cr.save()
    for i in range(-8, 16):
        x = i * 60
        poly(cr, [(x, 0), (x + 30, 0), (x - 150, h), (x - 180, h)])
        src(cr, WHITE, 0.05)
        cr.fill()
    rnd = kit.rng("menu-backdrop")
    for _ in range(26):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(6, 26)
        circle(cr, x, y, r)
        src(cr, WHITE, rnd.uniform(0.05, 0.14))
        cr.fill()
    cr.restore()


def _hill(cr, w, base, amp, period, phase, colours, h):
    cr.move_to(0, h)
    x = 0
    while x <= w:
        cr.line_to(x, base - amp * (0.6 * math.sin(x / period + phase) + 0.4 * math.sin(x / (period * 0.43) + phase * 2)))
        x += 12
    cr.line_to(w, h)
    cr.close_path()
    cr.set_source(vgrad(base - amp, h, colours[0], colours[1]))
    cr.fill_preserve()
    src(cr, INK, 0.6)
    cr.set_line_width(4)
    cr.stroke()


@sprite(MENU + "Map", 1832, 360)
def level_map(cr, w, h):
    """The level map, drawn at half scale (the scene shows it 3661 x 720): sky, rolling hills,
    trees and the dirt road the level buttons sit on."""
    cr.rectangle(0, 0, w, h)
    cr.set_source(vgrad(0, h, "#9fe2ff", "#d9f4ff", "#bfe9a8"))
    cr.fill()
    rnd = kit.rng("menu-map")
    # clouds
    for i in range(14):
        cx, cy, s = 70 + i * 130 + rnd.uniform(-20, 20), rnd.uniform(30, 90), rnd.uniform(0.7, 1.2)
        for dx, dy, r in ((0, 0, 22), (22, 4, 18), (-22, 6, 16), (8, -12, 16)):
            circle(cr, cx + dx * s, cy + dy * s, r * s)
        src(cr, WHITE, 0.85)
        cr.fill()
    _hill(cr, w, 200, 36, 90, 0.3, ("#8fd66a", "#5aa83e"), h)
    _hill(cr, w, 262, 28, 70, 1.7, ("#6fc24c", "#3f8a2c"), h)
    # trees along the far hills
    for i in range(40):
        x = 20 + i * 46 + rnd.uniform(-10, 10)
        y = 210 + 20 * math.sin(i * 0.9) + rnd.uniform(-4, 4)
        cr.rectangle(x - 2.5, y, 5, 12)
        src(cr, "#7a4a22")
        cr.fill()
        circle(cr, x, y - 4, rnd.uniform(9, 13))
        cr.set_source(rgrad(x - 3, y - 8, 1, 14, "#8ee85a", "#2f8a2a"))
        cr.fill_preserve()
        src(cr, INK, 0.7)
        cr.set_line_width(2)
        cr.stroke()
    # the road through the level slots: 15 columns of 3 snaking down and up (the scene's slot
    # positions, halved; the map's left edge sits at x = -650 of the scene)
    cr.save()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    path = []
    for n in range(45):
        col, row = n // 3, n % 3
        step = row if col % 2 == 0 else 2 - row
        x = (-470 + 236 * col + 650) / 2.0
        y = h / 2 - (186 - 168 * step + (0 if col % 2 == 0 else 20)) / 2.0
        path.append((x, y))
    for colour, lw in ((INK, 34), ("#e2b274", 28), ("#f2cf96", 16)):
        cr.move_to(*path[0])
        for p in path[1:]:
            cr.line_to(*p)
        src(cr, colour, 0.9 if colour == INK else 1.0)
        cr.set_line_width(lw)
        cr.stroke()
    # dashes down the middle of the road
    cr.set_dash([6, 10])
    cr.move_to(*path[0])
    for p in path[1:]:
        cr.line_to(*p)
    src(cr, WHITE, 0.7)
    cr.set_line_width(3)
    cr.stroke()
    cr.restore()
    # flowers and rocks on the near ground
    for _ in range(160):
        x, y = rnd.uniform(0, w), rnd.uniform(280, h - 6)
        if rnd.random() < 0.7:
            circle(cr, x, y, rnd.uniform(2, 3.5))
            src(cr, rnd.choice(["#ffffff", "#ffe66b", "#ff9ad0", "#ffb36b"]))
            cr.fill()
        else:
            ellipse(cr, x, y, rnd.uniform(5, 9), rnd.uniform(3, 5))
            src(cr, "#9aa3b5")
            cr.fill_preserve()
            src(cr, INK, 0.6)
            cr.set_line_width(1.5)
            cr.stroke()


@sprite(MENU + "Tab", 160, 112, border=(40, 40, 36, 44))
def tab(cr, w, h):
    """A panel button along the bottom of the home panel."""
    glossy_rrect(cr, 6, 6, w - 12, h - 14, 26, kit.ORANGE, INK, 5)


@sprite(MENU + "ButtonRound", 96, 96)
def button_round(cr, w, h):
    """A plain round button that an icon sits on: the shell's round button without a glyph."""
    shell._round_button(cr, w, h, kit.BLUE, lambda cr, cx, cy, r: None)


@sprite(MENU + "Row", 128, 64, border=(24, 24, 24, 24))
def row(cr, w, h):
    """A list row; light grey so that a tint colours it."""
    path = lambda c: rrect(c, 3, 3, w - 6, h - 8, 16)
    soft_shadow(cr, path, dy=3, spread=3, alpha=0.3)
    fill_stroke(cr, path, vgrad(3, h - 5, "#ffffff", "#dfe3ea"), INK, 3)
    rrect(cr, 9, 7, w - 18, (h - 8) * 0.36, 10)
    src(cr, WHITE, 0.5)
    cr.fill()


@sprite(MENU + "CardFrame", 128, 160, border=(30, 30, 30, 30))
def card_frame(cr, w, h):
    """A golden rim around a card picture; the inside stays clear."""
    cr.save()
    rrect(cr, 3, 3, w - 6, h - 6, 18)
    rrect(cr, 14, 14, w - 28, h - 28, 10)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    cr.set_source(vgrad(0, h, "#ffe98a", "#f4b21c", "#c9780a"))
    cr.fill()
    cr.restore()
    for r, lw in (((3, 3, w - 6, h - 6, 18), 4), ((14, 14, w - 28, h - 28, 10), 3)):
        rrect(cr, *r)
        src(cr, INK)
        cr.set_line_width(lw)
        cr.stroke()
    rrect(cr, 7, 6, w - 14, 6, 3)
    src(cr, WHITE, 0.5)
    cr.fill()


# --------------------------------------------------------------------------------------------- icons
def icon(name):
    def wrap(fn):
        add(ICONS + name, 128, 128, fn)
        return fn
    return wrap


def _glyph_stroke(cr, lw):
    src(cr, INK)
    cr.set_line_width(lw)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)


@icon("Sound")
def sound(cr, w, h):
    pts = [(24, 50), (46, 50), (72, 26), (72, 102), (46, 78), (24, 78)]
    fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 4), vgrad(26, 102, "#ffffff", "#d9dde6"), INK, 6)
    for r in (18, 32):
        cr.arc(76, 64, r, -0.8, 0.8)
        _glyph_stroke(cr, 11)
        cr.stroke_preserve()
        src(cr, WHITE)
        cr.set_line_width(5)
        cr.stroke()


@icon("Music")
def music(cr, w, h):
    for colour, lw in ((INK, 16), (WHITE, 8)):
        cr.move_to(50, 90)
        cr.line_to(50, 30)
        cr.line_to(96, 20)
        cr.line_to(96, 80)
        src(cr, colour)
        cr.set_line_width(lw)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.stroke()
    for cx, cy in ((40, 92), (86, 82)):
        fill_stroke(cr, lambda c: ellipse(c, cx, cy, 15, 12), vgrad(cy - 12, cy + 12, "#ffffff", "#d9dde6"), INK, 6)


@icon("X")
def cross(cr, w, h):
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for colour, lw in ((INK, 30), ("#ff5a4a", 18)):
        cr.move_to(28, 28)
        cr.line_to(100, 100)
        cr.move_to(100, 28)
        cr.line_to(28, 100)
        src(cr, colour)
        cr.set_line_width(lw)
        cr.stroke()


@icon("Rank")
def rank(cr, w, h):
    for x, y, bw, colours, n in ((14, 70, 34, kit.GREY, "2"), (47, 48, 34, kit.GOLD, "1"), (80, 82, 34, kit.ORANGE, "3")):
        fill_stroke(cr, lambda c: rrect(c, x, y, bw, 110 - y, 4), vgrad(y, 110, colours[0], colours[1]), INK, 5)
        kit.text(cr, n, x + bw / 2, y + 18, 22, WHITE, INK, width=4)
    crown = [(46, 40), (50, 18), (58, 30), (64, 14), (70, 30), (78, 18), (82, 40)]
    fill_stroke(cr, lambda c: kit.rounded_poly(c, crown, 2), vgrad(14, 40, kit.GOLD[0], kit.GOLD[1]), INK, 4)


@icon("Group")
def group(cr, w, h):
    fill_stroke(cr, lambda c: rrect(c, 14, 20, 100, 70, 26), vgrad(20, 90, "#ffffff", "#d9dde6"), INK, 6)
    tail = [(36, 84), (28, 110), (60, 86)]
    fill_stroke(cr, lambda c: poly(c, tail), "#e6e9ef", INK, 5)
    for x in (40, 64, 88):
        circle(cr, x, 55, 7)
        src(cr, INK)
        cr.fill()


@icon("More")
def more(cr, w, h):
    for i, colours in enumerate((kit.RED, kit.GREEN, kit.BLUE, kit.GOLD)):
        x, y = 20 + (i % 2) * 46, 20 + (i // 2) * 46
        glossy_rrect(cr, x, y, 40, 40, 10, colours, INK, 4, shadow=False)


@icon("Gift")
def gift(cr, w, h):
    fill_stroke(cr, lambda c: rrect(c, 20, 56, 88, 56, 8), vgrad(56, 112, "#ff7b6b", "#d7332c"), INK, 6)
    fill_stroke(cr, lambda c: rrect(c, 14, 40, 100, 22, 6), vgrad(40, 62, "#ff9a8a", "#e0402f"), INK, 6)
    fill_stroke(cr, lambda c: cr.rectangle(56, 40, 16, 72), vgrad(40, 112, kit.GOLD[0], kit.GOLD[1]), INK, 4)
    for sgn in (-1, 1):
        loop = [(64, 40), (64 + sgn * 34, 14), (64 + sgn * 40, 36)]
        fill_stroke(cr, lambda c: kit.rounded_poly(c, loop, 6), vgrad(14, 40, kit.GOLD[0], kit.GOLD[1]), INK, 4)


@icon("Exchange")
def exchange(cr, w, h):
    ticket = [(14, 34), (114, 34), (114, 54), (106, 64), (114, 74), (114, 94), (14, 94), (14, 74), (22, 64), (14, 54)]
    fill_stroke(cr, lambda c: kit.rounded_poly(c, ticket, 4), vgrad(34, 94, kit.PURPLE[0], kit.PURPLE[1]), INK, 6)
    cr.set_dash([6, 6])
    cr.move_to(44, 40)
    cr.line_to(44, 88)
    src(cr, WHITE, 0.8)
    cr.set_line_width(3)
    cr.stroke()
    cr.set_dash([])
    kit.draw_star(cr, 80, 64, 18, shadow=False)


@icon("Alert")
def alert(cr, w, h):
    kit.badge(cr, 64, 64, 50, kit.RED)
    kit.text(cr, "!", 64, 66, 64, WHITE, INK, width=8)


@icon("Units")
def units(cr, w, h):
    """A round shield with a crossed sword: the fighting units."""
    for colour, lw in ((INK, 16), ("#d9dde6", 9)):
        cr.move_to(24, 104)
        cr.line_to(104, 24)
        src(cr, colour)
        cr.set_line_width(lw)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()
    shield = [(64, 18), (102, 30), (98, 74), (64, 110), (30, 74), (26, 30)]
    fill_stroke(cr, lambda c: kit.rounded_poly(c, shield, 8), vgrad(18, 110, kit.BLUE[0], kit.BLUE[1]), INK, 6)
    inner = [(64, 32), (88, 40), (86, 70), (64, 94), (42, 70), (40, 40)]
    fill_stroke(cr, lambda c: kit.rounded_poly(c, inner, 6), vgrad(32, 94, "#ffffff", "#d9dde6"), INK, 4)
    kit.draw_star(cr, 64, 62, 16, shadow=False)


@icon("Skills")
def skills(cr, w, h):
    pts = []
    for i in range(16):
        a = math.radians(i * 22.5 - 90)
        r = 54 if i % 2 == 0 else 32
        pts.append((64 + r * math.cos(a), 64 + r * math.sin(a)))
    fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 3), rgrad(64, 58, 4, 56, "#fff6a0", kit.ORANGE[0], kit.ORANGE[1]),
                INK, 5)
    kit.draw_bolt(cr, 64, 64, 26, shadow=False)


@icon("Quests")
def quests(cr, w, h):
    cup = [(30, 20), (98, 20), (92, 62), (74, 76), (54, 76), (36, 62)]
    for sgn in (-1, 1):
        ox = 30 if sgn < 0 else 98
        cr.arc(ox + sgn * 2, 38, 16, 0, 2 * math.pi)
        src(cr, INK)
        cr.set_line_width(12)
        cr.stroke()
        cr.arc(ox + sgn * 2, 38, 16, 0, 2 * math.pi)
        src(cr, kit.GOLD[1])
        cr.set_line_width(5)
        cr.stroke()
    fill_stroke(cr, lambda c: kit.rounded_poly(c, cup, 8), vgrad(20, 76, kit.GOLD[0], kit.GOLD[1]), INK, 6)
    fill_stroke(cr, lambda c: cr.rectangle(56, 74, 16, 16), kit.GOLD[1], INK, 4)
    fill_stroke(cr, lambda c: rrect(c, 36, 88, 56, 20, 6), vgrad(88, 108, "#b06a3a", "#7a4020"), INK, 5)
    ellipse(cr, 50, 36, 10, 6)
    src(cr, WHITE, 0.6)
    cr.fill()


@icon("Shop")
def shop(cr, w, h):
    for colour, lw in ((INK, 12), (WHITE, 5)):
        cr.arc(64, 44, 22, math.pi, 2 * math.pi)
        src(cr, colour)
        cr.set_line_width(lw)
        cr.stroke()
    bag = [(22, 44), (106, 44), (112, 110), (16, 110)]
    fill_stroke(cr, lambda c: kit.rounded_poly(c, bag, 8), vgrad(44, 110, kit.GREEN[0], kit.GREEN[1]), INK, 6)
    kit.draw_gem(cr, 64, 78, 20, shadow=False)


@icon("Library")
def library(cr, w, h):
    for sgn, colours in ((-1, kit.RED), (1, kit.RED)):
        x0 = 64
        page = [(x0, 30), (x0 + sgn * 50, 22), (x0 + sgn * 50, 98), (x0, 108)]
        fill_stroke(cr, lambda c: kit.rounded_poly(c, page, 4), vgrad(22, 108, darker(colours[0], 0.05), colours[1]), INK, 6)
        inner = [(x0, 36), (x0 + sgn * 42, 30), (x0 + sgn * 42, 92), (x0, 100)]
        fill_stroke(cr, lambda c: kit.rounded_poly(c, inner, 3), vgrad(30, 100, "#fff8e4", "#f7dfab"), INK, 3)
        for k in range(4):
            y = 46 + k * 12
            cr.move_to(x0 + sgn * 8, y + 2)
            cr.line_to(x0 + sgn * 34, y - 2)
            src(cr, kit.INK_SOFT, 0.6)
            cr.set_line_width(3)
            cr.stroke()

