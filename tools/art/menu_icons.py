"""The menu textures the game names by path: level buttons and star strips, unit stat icons,
upgrade pips, quest icons and shop product icons. (The menu screen's own pieces, such as its top
bar, map, tabs and rows, are in menus.py.)"""
import math

import cairo

from art import kit
from art.kit import (INK, WHITE, src, rrect, circle, ellipse, poly, vgrad, lgrad, rgrad, fill_stroke, soft_shadow,
                     lighter, darker, add, sprite)
from art import battle

MENU = "Textures/UI/Menu/"


# --------------------------------------------------------------------------------------------- level buttons
def _level_button(active):
    def draw(cr, w, h):
        cx, cy, R = w / 2, h / 2 - 6, w / 2 - 12
        cols = kit.GREEN if active else kit.GREY
        # stone pedestal
        ellipse(cr, cx, cy + R * 0.8, R * 1.0, R * 0.32)
        src(cr, "#1a0f24", 0.3)
        cr.fill()
        fill_stroke(cr, lambda c: circle(c, cx, cy + 7, R), darker(cols[1], 0.3), INK, 5)
        fill_stroke(cr, lambda c: circle(c, cx, cy, R), vgrad(cy - R, cy + R, lighter(cols[0], 0.2), cols[0], cols[1]), INK, 5)
        circle(cr, cx, cy, R - 9)
        src(cr, WHITE, 0.35)
        cr.set_line_width(3)
        cr.stroke()
        ellipse(cr, cx, cy - R * 0.45, R * 0.62, R * 0.32)
        cr.set_source(vgrad(cy - R * 0.8, cy - R * 0.1, (0, WHITE, 0.6), (1, WHITE, 0.05)))
        cr.fill()
        if not active:
            kit.draw_lock(cr, cx, cy + 2, R * 0.42)
    return draw


add(MENU + "Buttons/BG_LevelButton", 128, 128, _level_button(True))
add(MENU + "Buttons/BG_LevelButton_Inactive", 128, 128, _level_button(False))


def _stars(k):
    def draw(cr, w, h):
        for i in range(3):
            x = w / 2 + (i - 1) * w * 0.32
            y = h * 0.56 - (8 if i == 1 else 0)
            R = h * (0.42 if i == 1 else 0.36)
            kit.draw_star(cr, x, y, R, empty=i >= k)
    return draw


for _k in range(4):
    add(MENU + "Stars/%d" % _k, 160, 64, _stars(_k))


# --------------------------------------------------------------------------------------------- unit stats and pips
def _stat(name):
    def draw(cr, w, h):
        cx, cy, R = w / 2, h / 2, w * 0.4
        if name == "Damage":  # a sword
            kit.badge(cr, cx, cy, R, kit.RED)
            cr.save()
            cr.translate(cx, cy)
            cr.rotate(math.radians(45))
            fill_stroke(cr, lambda c: poly(c, [(-4, -20), (0, -26), (4, -20), (4, 8), (-4, 8)]), vgrad(-26, 8, "#ffffff", "#9aa3b8"), INK, 2.5)
            fill_stroke(cr, lambda c: rrect(c, -12, 8, 24, 5, 2), "#ffd65a", INK, 2)
            fill_stroke(cr, lambda c: rrect(c, -3, 13, 6, 10, 2), "#8e5428", INK, 2)
            cr.restore()
        elif name == "Health":
            kit.badge(cr, cx, cy, R, kit.GREEN)
            kit.draw_heart(cr, cx, cy + 2, R * 0.6, shadow=False)
        elif name == "AttackSpeed":
            kit.badge(cr, cx, cy, R, kit.ORANGE)
            kit.draw_bolt(cr, cx, cy, R * 0.65, shadow=False)
        elif name == "Range":
            kit.badge(cr, cx, cy, R, kit.BLUE)
            for rr in (R * 0.62, R * 0.36):
                circle(cr, cx, cy, rr)
                src(cr, WHITE)
                cr.set_line_width(4)
                cr.stroke()
            circle(cr, cx, cy, R * 0.12)
            src(cr, "#ff3a2a")
            cr.fill()
        else:  # Critical: a burst
            kit.badge(cr, cx, cy, R, kit.PURPLE)
            pts = kit.star_points(cx, cy, R * 0.7, R * 0.32, n=8)
            fill_stroke(cr, lambda c: poly(c, pts), vgrad(cy - R, cy + R, "#fff27a", "#ff8a1a"), INK, 2.5)
    return draw


for _name in ("Damage", "Health", "AttackSpeed", "Range", "Critical"):
    add("Textures/UI/UnitStats/" + _name, 64, 64, _stat(_name))


def _pip(on):
    def draw(cr, w, h):
        path = lambda c: rrect(c, 3, 3, w - 6, h - 6, 7)
        if on:
            fill_stroke(cr, path, vgrad(3, h - 3, "#c8ff8a", "#5fd03a", "#2e9a1e"), INK, 3)
            rrect(cr, 7, 6, w - 14, (h - 6) * 0.35, 4)
            src(cr, WHITE, 0.55)
            cr.fill()
        else:
            fill_stroke(cr, path, vgrad(3, h - 3, "#4a4260", "#2e2842"), INK, 3)
    return draw


add("Textures/UI/upgrade_progress_icon_enable", 32, 32, _pip(True))
add("Textures/UI/upgrade_progress_icon_disable", 32, 32, _pip(False))


# --------------------------------------------------------------------------------------------- quests
def _gift(cr, cx, cy, R):
    fill_stroke(cr, lambda c: rrect(c, cx - R * 0.8, cy - R * 0.2, R * 1.6, R * 1.0, 6), vgrad(cy - R * 0.2, cy + R * 0.8, "#ff8a9a", "#d7334c"), INK, 3.5)
    fill_stroke(cr, lambda c: rrect(c, cx - R * 0.95, cy - R * 0.5, R * 1.9, R * 0.38, 5), vgrad(cy - R * 0.5, cy - R * 0.1, "#ff9aa8", "#e0405a"), INK, 3.5)
    fill_stroke(cr, lambda c: rrect(c, cx - R * 0.14, cy - R * 0.5, R * 0.28, R * 1.3, 2), "#ffd65a", INK, 2.5)
    for sgn in (-1, 1):
        fill_stroke(cr, lambda c, sgn=sgn: ellipse(c, cx + sgn * R * 0.32, cy - R * 0.68, R * 0.3, R * 0.18), "#ffd65a", INK, 2.5)


def _flag_glyph(cr, cx, cy, R):
    cr.move_to(cx - R * 0.45, cy + R * 0.8)
    cr.line_to(cx - R * 0.45, cy - R * 0.8)
    src(cr, INK)
    cr.set_line_width(R * 0.16)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke()
    pts = [(cx - R * 0.4, cy - R * 0.8), (cx + R * 0.7, cy - R * 0.5), (cx - R * 0.4, cy - R * 0.1)]
    fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 3), vgrad(cy - R, cy, "#8ee85a", "#3ea82b"), INK, 3)


def _creature_glyph(cr, cx, cy, R):
    fill_stroke(cr, lambda c: ellipse(c, cx, cy, R * 0.8, R * 0.72), vgrad(cy - R, cy + R, "#9be06a", "#4f9a34"), INK, 3.5)
    for dx in (-0.3, 0.3):
        fill_stroke(cr, lambda c, dx=dx: circle(c, cx + dx * R, cy - R * 0.1, R * 0.2), WHITE, INK, 2)
        cr.move_to(cx + dx * R - R * 0.12, cy - R * 0.22)
        cr.line_to(cx + dx * R + R * 0.12, cy + R * 0.02)
        cr.move_to(cx + dx * R + R * 0.12, cy - R * 0.22)
        cr.line_to(cx + dx * R - R * 0.12, cy + R * 0.02)
        src(cr, INK)
        cr.set_line_width(2.5)
        cr.stroke()
    cr.move_to(cx - R * 0.3, cy + R * 0.4)
    cr.line_to(cx + R * 0.3, cy + R * 0.4)
    cr.stroke()


QUEST_GLYPHS = {
    "01": (kit.RED, _creature_glyph),
    "02": (kit.GREEN, _flag_glyph),
    "03": (kit.RED, lambda cr, x, y, R: battle._mine(cr, x, y + R * 0.2, R / 28, True)),
    "04": (kit.BLUE, lambda cr, x, y, R: battle._skill_glyph("02", cr, x, y, R / 48)),
    "05": (kit.ORANGE, lambda cr, x, y, R: battle._skill_glyph("03", cr, x, y, R / 40)),
    "06": (kit.PURPLE, lambda cr, x, y, R: kit.draw_star(cr, x, y, R * 0.8, shadow=False)),
    "07": (kit.PURPLE, _gift),
    "08": (kit.BLUE, lambda cr, x, y, R: kit.draw_gem(cr, x, y, R * 0.8, shadow=False)),
    "09": (kit.ORANGE, lambda cr, x, y, R: [kit.draw_star(cr, x + dx * R, y + dy * R, R * 0.5, shadow=False)
                                            for dx, dy in ((-0.35, 0.25), (0.35, 0.25), (0, -0.3))]),
    "10": (kit.GREEN, lambda cr, x, y, R: kit.draw_bolt(cr, x, y, R * 0.8, shadow=False)),
}


def _quest(qid):
    cols, glyph = QUEST_GLYPHS[qid]

    def draw(cr, w, h):
        kit.badge(cr, w / 2, h / 2, w * 0.42, cols)
        glyph(cr, w / 2, h / 2, w * 0.3)
    return draw


for _qid in QUEST_GLYPHS:
    add("Textures/Quests/quest_icon_" + _qid, 96, 96, _quest(_qid))


# --------------------------------------------------------------------------------------------- shop products
def _product(kind, n):
    def draw(cr, w, h):
        cx, cy = w / 2, h / 2
        circle(cr, cx, cy, w * 0.46)
        cr.set_source(rgrad(cx, cy, 4, w * 0.46, (0, "#fff7c0", 0.9), (1, "#ffd040", 0.0)))
        cr.fill()
        spots = {1: [(0, 0, 0.34)], 2: [(-0.2, 0.1, 0.26), (0.2, 0.1, 0.26), (0, -0.16, 0.3)],
                 3: [(-0.28, 0.18, 0.22), (0.28, 0.18, 0.22), (0, 0.2, 0.24), (-0.15, -0.12, 0.24), (0.15, -0.12, 0.24), (0, -0.3, 0.26)]}[n]
        for dx, dy, rr in spots:
            if kind == "gem":
                kit.draw_gem(cr, cx + dx * w, cy + dy * h, rr * w)
            else:
                kit.draw_star(cr, cx + dx * w, cy + dy * h, rr * w)
    return draw


for _n in (1, 2, 3):
    add(MENU + "ProductsIcon/gem_%02d" % _n, 160, 160, _product("gem", _n))
    add(MENU + "ProductsIcon/star_%02d" % _n, 160, 160, _product("star", _n))
