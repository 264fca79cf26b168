"""Menu sprites: the level map and its level buttons and star strips, the unit stat icons and
upgrade pips, quest icons, shop product icons and the menu's small icons and bars."""
import math

import cairo

from art import kit
from art.kit import (INK, WHITE, src, rrect, circle, ellipse, poly, vgrad, lgrad, rgrad, fill_stroke, soft_shadow,
                     lighter, darker, add, sprite)
from art import battle

MENU = "Textures/UI/Menu/"


# --------------------------------------------------------------------------------------------- level map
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


@sprite(MENU + "Map", 3664, 720)
def level_map(cr, w, h):
    """The long level map the home panel scrolls: meadow, desert and snow, joined by a winding road."""
    r = kit.rng("map")
    thirds = [(0, w * 0.4, battle.STAGES[1]), (w * 0.4, w * 0.75, battle.STAGES[2]), (w * 0.75, w, battle.STAGES[3])]
    for x0, x1, st in thirds:
        cr.rectangle(x0, 0, x1 - x0 + 1, h)
        cr.set_source(vgrad(0, h, lighter(st["field"][0], 0.1), st["field"][1]))
        cr.fill()
    # soft blend between regions
    for xb, a, b in ((w * 0.4, battle.STAGES[1], battle.STAGES[2]), (w * 0.75, battle.STAGES[2], battle.STAGES[3])):
        cr.rectangle(xb - 120, 0, 240, h)
        cr.set_source(lgrad(xb - 120, 0, xb + 120, 0, (0, a["field"][1], 0.0), (0.5, mixc(a["field"][1], b["field"][1]), 0.9),
                            (1, b["field"][1], 0.0)))
        cr.fill()
    # decorations
    for i in range(90):
        x = r.uniform(0, w)
        y = r.uniform(40, h - 20)
        st = battle.STAGES[1 if x < w * 0.4 else 2 if x < w * 0.75 else 3]
        battle._deco(cr, st["deco"], x, y, r.uniform(0.8, 1.4))
    for i in range(200):
        x, y = r.uniform(0, w), r.uniform(0, h)
        ellipse(cr, x, y, r.uniform(6, 14), r.uniform(3, 6))
        src(cr, WHITE, 0.18)
        cr.fill()
    # the road: a sine through the map
    cr.move_to(-20, h * 0.6)
    x = -20
    while x < w + 40:
        y = h * 0.5 + h * 0.22 * math.sin(x / 260.0)
        cr.line_to(x, y)
        x += 20
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    path = cr.copy_path()
    src(cr, INK, 0.6)
    cr.set_line_width(64)
    cr.stroke()
    cr.append_path(path)
    src(cr, "#e8c98a")
    cr.set_line_width(54)
    cr.stroke()
    cr.append_path(path)
    cr.set_dash([26, 22])
    src(cr, "#fff3d6", 0.8)
    cr.set_line_width(8)
    cr.stroke()
    cr.set_dash([])


def mixc(a, b):
    return kit.mix(a, b, 0.5)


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


# --------------------------------------------------------------------------------------------- menu icons and bars
def _note(cr, cx, cy, R):
    for dx in (-0.35, 0.35):
        fill_stroke(cr, lambda c, dx=dx: ellipse(c, cx + dx * R, cy + R * 0.45, R * 0.24, R * 0.18), WHITE, INK, 2.5)
    fill_stroke(cr, lambda c: poly(c, [(cx - R * 0.16, cy + R * 0.45), (cx - R * 0.16, cy - R * 0.6), (cx + R * 0.62, cy - R * 0.75),
                                        (cx + R * 0.62, cy + R * 0.45), (cx + R * 0.52, cy + R * 0.45), (cx + R * 0.52, cy - R * 0.45),
                                        (cx - R * 0.06, cy - R * 0.32), (cx - R * 0.06, cy + R * 0.45)]), WHITE, INK, 2.5)


def _speaker(cr, cx, cy, R):
    fill_stroke(cr, lambda c: poly(c, [(cx - R * 0.6, cy - R * 0.25), (cx - R * 0.25, cy - R * 0.25), (cx + R * 0.15, cy - R * 0.6),
                                        (cx + R * 0.15, cy + R * 0.6), (cx - R * 0.25, cy + R * 0.25), (cx - R * 0.6, cy + R * 0.25)]), WHITE, INK, 2.5)
    for rr in (R * 0.4, R * 0.65):
        cr.arc(cx + R * 0.15, cy, rr, math.radians(-45), math.radians(45))
        src(cr, WHITE)
        cr.set_line_width(R * 0.12)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()


def _round_icon(cols, glyph):
    return lambda cr, w, h: (kit.badge(cr, w / 2, h / 2, w * 0.42, cols), glyph(cr, w / 2, h / 2, w * 0.3))


add(MENU + "Icons/Sound", 96, 96, _round_icon(kit.BLUE, _speaker))
add(MENU + "Icons/Music", 96, 96, _round_icon(kit.PURPLE, _note))


@sprite(MENU + "Icons/X", 96, 96)
def off_mark(cr, w, h):
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for colour, lw in ((INK, 18), ("#ff3a2a", 10)):
        cr.move_to(w * 0.2, h * 0.2)
        cr.line_to(w * 0.8, h * 0.8)
        src(cr, colour)
        cr.set_line_width(lw)
        cr.stroke()


@sprite(MENU + "Icons/Alert", 48, 48)
def alert_badge(cr, w, h):
    kit.badge(cr, w / 2, h / 2, w * 0.4, kit.RED)
    kit.text(cr, "!", w / 2, h / 2, 26, WHITE, INK, width=4)


def _tab(glyph, cols):
    def draw(cr, w, h):
        kit.glossy_rrect(cr, 6, 6, w - 12, h - 14, 22, cols, INK, 4.5)
        glyph(cr, w / 2, h / 2 - 4, w * 0.26)
    return draw


def _house(cr, cx, cy, R):
    fill_stroke(cr, lambda c: kit.rounded_poly(c, [(cx - R, cy - R * 0.05), (cx, cy - R * 0.95), (cx + R, cy - R * 0.05)], 4), vgrad(cy - R, cy, "#ff8a6a", "#d7332c"), INK, 3)
    fill_stroke(cr, lambda c: rrect(c, cx - R * 0.7, cy - R * 0.1, R * 1.4, R * 0.95, 4), vgrad(cy, cy + R, "#fff8e4", "#f7dfab"), INK, 3)
    fill_stroke(cr, lambda c: rrect(c, cx - R * 0.2, cy + R * 0.3, R * 0.4, R * 0.55, 3), "#8e5428", INK, 2.5)


def _book(cr, cx, cy, R):
    fill_stroke(cr, lambda c: rrect(c, cx - R * 0.8, cy - R * 0.8, R * 1.6, R * 1.6, 6), vgrad(cy - R, cy + R, "#c98a4b", "#8e5428"), INK, 3)
    fill_stroke(cr, lambda c: rrect(c, cx - R * 0.5, cy - R * 0.5, R * 1.0, R * 0.5, 3), "#fff8e4", INK, 2.5)


def _cart(cr, cx, cy, R):
    fill_stroke(cr, lambda c: poly(c, [(cx - R * 0.9, cy - R * 0.6), (cx + R * 0.9, cy - R * 0.6), (cx + R * 0.65, cy + R * 0.3), (cx - R * 0.65, cy + R * 0.3)]),
                vgrad(cy - R, cy + R, "#fff8e4", "#f7dfab"), INK, 3)
    for dx in (-0.45, 0.45):
        fill_stroke(cr, lambda c, dx=dx: circle(c, cx + dx * R, cy + R * 0.65, R * 0.2), "#6b7386", INK, 2.5)


TABS = {
    "Home": (_house, kit.GREEN),
    "Units": (lambda cr, x, y, R: kit.draw_star(cr, x, y, R, shadow=False), kit.BLUE),
    "Skills": (lambda cr, x, y, R: kit.draw_bolt(cr, x, y, R, shadow=False), kit.PURPLE),
    "Quests": (_flag_glyph, kit.ORANGE),
    "Shop": (_cart, kit.RED),
    "Library": (_book, kit.BLUE),
}
for _name, (_glyph, _cols) in TABS.items():
    add(MENU + "Tabs/" + _name, 120, 110, _tab(_glyph, _cols))


@sprite(MENU + "TopBar", 400, 88, border=(60, 60, 30, 40))
def top_bar(cr, w, h):
    """The strip across the top of the menu behind the currency counters."""
    soft_shadow(cr, lambda c: rrect(c, -30, -30, w + 60, h + 16, 30), dy=5, spread=6)
    fill_stroke(cr, lambda c: rrect(c, -30, -30, w + 60, h + 16, 30), vgrad(0, h, "#5a4a96", "#31286a"), INK, 5)
    cr.rectangle(0, 6, w, 20)
    src(cr, WHITE, 0.12)
    cr.fill()


@sprite(MENU + "Row", 640, 110, border=(40, 40, 36, 40))
def row(cr, w, h):
    """A list row (quests, shop cells): a light card with a lip."""
    kit.glossy_rrect(cr, 4, 4, w - 8, h - 10, 22, ("#fffaf0", "#f0d9a8"), INK, 4)


@sprite(MENU + "Row_Done", 640, 110, border=(40, 40, 36, 40))
def row_done(cr, w, h):
    kit.glossy_rrect(cr, 4, 4, w - 8, h - 10, 22, ("#e6ffd0", "#9ee06a"), INK, 4)
