"""Shell pieces: the scene doors and logo, dialog frames, panels, buttons, the dimmer and the
currency icons that every screen shares."""
import math

import cairo

from art import kit
from art.kit import (INK, WHITE, src, rrect, circle, ellipse, poly, vgrad, lgrad, rgrad, fill_stroke, soft_shadow,
                     glossy_rrect, lighter, darker, sprite, add)

UI = "Textures/UI/Common/"


# --------------------------------------------------------------------------------------------- doors
def _door(cr, w, h, left):
    # The two halves meet at the screen's centre; the meeting edge carries a half of the round
    # emblem that the logo sits on. Everything is horizontal bands so the door stretches cleanly.
    edge = w if left else 0
    cr.set_source(lgrad(0, 0, w, 0, "#4a6fa8", "#3b5b91") if left else lgrad(0, 0, w, 0, "#3b5b91", "#4a6fa8"))
    cr.rectangle(0, 0, w, h)
    cr.fill()
    # planks
    plank = 80
    for i, x in enumerate(range(0, w, plank)):
        cr.rectangle(x, 0, plank, h)
        cr.set_source(lgrad(x, 0, x + plank, 0, (0, "#5f86c4"), (0.5, "#5079b8"), (1, "#3d5f98")))
        cr.fill()
        cr.rectangle(x, 0, 4, h)
        src(cr, "#2a3f6a", 0.9)
        cr.fill()
    # iron bands with rivets
    for by in (60, h / 2 - 40, h - 140):
        cr.rectangle(0, by, w, 80)
        cr.set_source(vgrad(by, by + 80, "#e9edf3", "#b8c0cf", "#7d8699"))
        cr.fill()
        cr.rectangle(0, by, w, 80)
        src(cr, INK)
        cr.set_line_width(6)
        cr.stroke()
        cr.rectangle(0, by + 8, w, 10)
        src(cr, WHITE, 0.5)
        cr.fill()
        for rx in range(40, w, 80):
            circle(cr, rx, by + 40, 11)
            cr.set_source(rgrad(rx - 3, by + 36, 1, 12, "#ffffff", "#9aa3b5", "#5a6275"))
            cr.fill_preserve()
            src(cr, INK)
            cr.set_line_width(3)
            cr.stroke()
    # the meeting edge: a thick golden rim
    ex = w - 28 if left else 0
    cr.rectangle(ex, 0, 28, h)
    cr.set_source(lgrad(ex, 0, ex + 28, 0, "#ffe27a", "#f2a516", "#c87a0a"))
    cr.fill()
    cr.rectangle(ex, -10, 28, h + 20)
    src(cr, INK)
    cr.set_line_width(6)
    cr.stroke()
    # half emblem ring
    cy = h / 2
    cr.save()
    cr.rectangle(0, 0, w, h)
    cr.clip()
    soft_shadow(cr, lambda c: circle(c, edge, cy, 170), dy=0, spread=18, alpha=0.5)
    fill_stroke(cr, lambda c: circle(c, edge, cy, 160), rgrad(edge, cy - 40, 10, 170, "#ffe98a", "#f4b21c", "#c9780a"),
                INK, 8)
    fill_stroke(cr, lambda c: circle(c, edge, cy, 124), rgrad(edge, cy - 30, 10, 130, "#6fb7ff", "#2f68c8", "#1f4590"),
                INK, 6)
    for i in range(12):
        a = math.radians(i * 30 + 15)
        x, y = edge + 142 * math.cos(a), cy + 142 * math.sin(a)
        circle(cr, x, y, 8)
        cr.set_source(rgrad(x - 2, y - 2, 1, 9, "#ffffff", "#d0a040"))
        cr.fill_preserve()
        src(cr, INK)
        cr.set_line_width(2.5)
        cr.stroke()
    cr.restore()
    # outer frame top/bottom
    for y0 in (0, h - 24):
        cr.rectangle(0, y0, w, 24)
        cr.set_source(vgrad(y0, y0 + 24, "#2f4470", "#1d2c4d"))
        cr.fill()


@sprite("Textures/UI/Transition/LeftDoor", 640, 720, border=(0, 200, 240, 240))
def left_door(cr, w, h):
    _door(cr, w, h, True)


@sprite("Textures/UI/Transition/RightDoor", 640, 720, border=(200, 0, 240, 240))
def right_door(cr, w, h):
    _door(cr, w, h, False)


@sprite("Textures/UI/Transition/Logo", 220, 220)
def logo(cr, w, h):
    cx, cy = w / 2, h / 2 - 6
    # gear-edged badge
    teeth = 14
    pts = []
    for i in range(teeth * 2):
        a = math.radians(i * 180.0 / teeth)
        r = 96 if i % 2 == 0 else 86
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    path = lambda c: kit.rounded_poly(c, pts, 5)
    soft_shadow(cr, path, dy=5, spread=7, alpha=0.45)
    fill_stroke(cr, path, rgrad(cx, cy - 30, 10, 100, "#ffffff", "#c6cedd", "#7c869b"), INK, 6)
    fill_stroke(cr, lambda c: circle(c, cx, cy, 70), rgrad(cx, cy - 30, 8, 80, "#7fd0ff", "#2e78dc", "#1b4a9a"), INK, 5)
    # a lit wick: a golden flame over an iron candle
    rrect(cr, cx - 18, cy + 4, 36, 44, 6)
    cr.set_source(lgrad(cx - 18, 0, cx + 18, 0, "#d8dee9", "#8d96aa"))
    cr.fill_preserve()
    src(cr, INK)
    cr.set_line_width(4)
    cr.stroke()

    def flame(c, s):
        c.move_to(cx, cy - 52 * s + 8)
        c.curve_to(cx + 30 * s, cy - 18 * s, cx + 22 * s, cy + 6, cx, cy + 6)
        c.curve_to(cx - 22 * s, cy + 6, cx - 30 * s, cy - 18 * s, cx, cy - 52 * s + 8)
        c.close_path()
    fill_stroke(cr, lambda c: flame(c, 1.0), vgrad(cy - 50, cy + 6, "#fff6a0", "#ffb21c", "#ff6a1c"), INK, 4)
    flame(cr, 0.55)
    src(cr, "#fffbe0", 0.95)
    cr.fill()
    ellipse(cr, cx - 30, cy - 40, 16, 9)
    src(cr, WHITE, 0.5)
    cr.fill()
    # ribbon with the name
    ry = h - 62
    rib = [(8, ry), (w - 8, ry), (w - 20, ry + 24), (w - 8, ry + 48), (8, ry + 48), (20, ry + 24)]
    soft_shadow(cr, lambda c: poly(c, rib), dy=4, spread=5)
    fill_stroke(cr, lambda c: kit.rounded_poly(c, rib, 4), vgrad(ry, ry + 48, "#ff8a6a", "#e0402f", "#b52a22"), INK, 5)
    kit.text(cr, "FERROWICK", w / 2, ry + 24, 25, WHITE, INK, width=5)


# --------------------------------------------------------------------------------------------- dialogs
TITLE_H = 84


def _frame(cr, w, h, band, title=True):
    m = 10
    x, y, fw, fh = m, m, w - 2 * m, h - 2 * m - 6
    path = lambda c: rrect(c, x, y, fw, fh, 34)
    soft_shadow(cr, path, dy=6, spread=8, alpha=0.45)
    # outer wooden rim
    fill_stroke(cr, path, vgrad(y, y + fh, "#ffd98a", "#e9a24a", "#c47a2e"), INK, 6)
    # body
    inset = 14
    body = lambda c: rrect(c, x + inset, y + inset, fw - 2 * inset, fh - 2 * inset, 24)
    fill_stroke(cr, body, vgrad(y, y + fh, kit.CREAM[0], kit.CREAM[1]), darker("#c47a2e", 0.2), 4)
    if title:
        by = y + inset
        bh = TITLE_H - inset - m + 14
        cr.save()
        body(cr)
        cr.clip()
        cr.rectangle(x, by, fw, bh)
        cr.set_source(vgrad(by, by + bh, lighter(band[0], 0.2), band[0], band[1]))
        cr.fill()
        cr.rectangle(x, by + 6, fw, bh * 0.36)
        cr.set_source(vgrad(by, by + bh * 0.45, (0, WHITE, 0.5), (1, WHITE, 0.05)))
        cr.fill()
        cr.move_to(x, by + bh)
        cr.line_to(x + fw, by + bh)
        src(cr, INK)
        cr.set_line_width(4)
        cr.stroke()
        cr.move_to(x, by + bh + 4)
        cr.line_to(x + fw, by + bh + 4)
        src(cr, darker(band[1], 0.2), 0.35)
        cr.set_line_width(4)
        cr.stroke()
        cr.restore()
        body(cr)
        src(cr, darker("#c47a2e", 0.2))
        cr.set_line_width(4)
        cr.stroke()
    # rim highlight
    rrect(cr, x + 4, y + 4, fw - 8, fh - 8, 30)
    src(cr, WHITE, 0.45)
    cr.set_line_width(2)
    cr.stroke()


@sprite(UI + "Dialog_Frame", 480, 400, border=(56, 56, 104, 56))
def dialog_frame(cr, w, h):
    _frame(cr, w, h, kit.BLUE)


@sprite(UI + "Dialog_Frame_Orange", 480, 400, border=(56, 56, 104, 56))
def dialog_frame_orange(cr, w, h):
    _frame(cr, w, h, kit.ORANGE)


@sprite(UI + "Panel", 256, 256, border=(56, 56, 56, 56))
def panel(cr, w, h):
    _frame(cr, w, h, None, title=False)


@sprite(UI + "Panel_Inner", 128, 128, border=(28, 28, 28, 28))
def panel_inner(cr, w, h):
    path = lambda c: rrect(c, 4, 4, w - 8, h - 8, 20)
    fill_stroke(cr, path, vgrad(0, h, "#e9cf98", "#f6e4bb"), "#b98a4a", 3)
    rrect(cr, 7, 7, w - 14, 18, 10)
    src(cr, "#000000", 0.06)
    cr.fill()
    cr.move_to(20, h - 7)
    cr.line_to(w - 20, h - 7)
    src(cr, WHITE, 0.6)
    cr.set_line_width(2)
    cr.stroke()


@sprite(UI + "Panel_Dark", 128, 128, border=(28, 28, 28, 28))
def panel_dark(cr, w, h):
    path = lambda c: rrect(c, 4, 4, w - 8, h - 8, 22)
    fill_stroke(cr, path, vgrad(0, h, "#2c3f6e", "#1b2648"), INK, 4)
    rrect(cr, 9, 9, w - 18, h * 0.35, 16)
    cr.set_source(vgrad(9, 9 + h * 0.35, (0, WHITE, 0.22), (1, WHITE, 0.02)))
    cr.fill()


@sprite(UI + "Title_Ribbon", 420, 110, border=(90, 90, 30, 30))
def title_ribbon(cr, w, h):
    top, bottom = kit.RED
    # tails
    for sgn in (-1, 1):
        ox = 0 if sgn < 0 else w
        tail = [(ox - sgn * 0, 38), (ox - sgn * 80, 38), (ox - sgn * 80, 98), (ox - sgn * 0, 98), (ox - sgn * 24, 68)]
        fill_stroke(cr, lambda c: kit.rounded_poly(c, tail, 4), vgrad(38, 98, darker(top, 0.1), darker(bottom, 0.25)),
                    INK, 5)
    body = [(40, 14), (w - 40, 14), (w - 40, 84), (40, 84)]
    soft_shadow(cr, lambda c: poly(c, body), dy=5, spread=6)
    fill_stroke(cr, lambda c: kit.rounded_poly(c, body, 8), vgrad(14, 84, lighter(top, 0.2), top, bottom), INK, 5)
    rrect(cr, 48, 20, w - 96, 24, 8)
    src(cr, WHITE, 0.35)
    cr.fill()


@sprite(UI + "Dimmer", 16, 16)
def dimmer(cr, w, h):
    cr.rectangle(0, 0, w, h)
    src(cr, "#140c22", 0.62)
    cr.fill()


@sprite(UI + "Glow", 256, 256)
def glow(cr, w, h):
    cx, cy = w / 2, h / 2
    for i in range(16):
        a0 = math.radians(i * 22.5)
        cr.move_to(cx, cy)
        cr.arc(cx, cy, w / 2, a0, a0 + math.radians(10))
        cr.close_path()
    cr.set_source(rgrad(cx, cy, 0, w / 2, (0, "#fff7c0", 0.9), (1, "#ffd040", 0.0)))
    cr.fill()
    circle(cr, cx, cy, w / 2)
    cr.set_source(rgrad(cx, cy, 0, w / 2, (0, "#ffffff", 0.9), (0.35, "#fff0a0", 0.45), (1, "#ffd040", 0.0)))
    cr.fill()


# --------------------------------------------------------------------------------------------- buttons
def _button(colours, pressed):
    def draw(cr, w, h):
        glossy_rrect(cr, 6, 6, w - 12, h - 14, 26, colours, INK, 5, pressed=pressed)
    return draw


for _name, _cols in kit.BUTTON_COLOURS.items():
    add(UI + "Button_" + _name, 240, 100, _button(_cols, False), border=(44, 44, 40, 48))
    add(UI + "Button_" + _name + "_Pressed", 240, 100, _button(_cols, True), border=(44, 44, 40, 48))
add(UI + "Button_Grey", 240, 100, _button(kit.GREY, False), border=(44, 44, 40, 48))


def _round_button(cr, w, h, colours, glyph):
    r = w / 2 - 8
    cx, cy = w / 2, h / 2 - 2
    soft_shadow(cr, lambda c: circle(c, cx, cy + 4, r), dy=2, spread=5, alpha=0.4)
    fill_stroke(cr, lambda c: circle(c, cx, cy + 4, r), darker(colours[1], 0.25), INK, 5)
    fill_stroke(cr, lambda c: circle(c, cx, cy, r), vgrad(cy - r, cy + r, lighter(colours[0], 0.15), colours[0],
                                                          colours[1]), INK, 5)
    ellipse(cr, cx, cy - r * 0.45, r * 0.66, r * 0.34)
    cr.set_source(vgrad(cy - r * 0.8, cy - r * 0.1, (0, WHITE, 0.6), (1, WHITE, 0.05)))
    cr.fill()
    glyph(cr, cx, cy, r)


def _cross(cr, cx, cy, r):
    cr.save()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    d = r * 0.42
    for colour, lw in ((INK, r * 0.42), (WHITE, r * 0.24)):
        cr.move_to(cx - d, cy - d)
        cr.line_to(cx + d, cy + d)
        cr.move_to(cx + d, cy - d)
        cr.line_to(cx - d, cy + d)
        src(cr, colour)
        cr.set_line_width(lw)
        cr.stroke()
    cr.restore()


def _plus(cr, cx, cy, r):
    cr.save()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    d = r * 0.48
    for colour, lw in ((INK, r * 0.42), (WHITE, r * 0.24)):
        cr.move_to(cx - d, cy)
        cr.line_to(cx + d, cy)
        cr.move_to(cx, cy - d)
        cr.line_to(cx, cy + d)
        src(cr, colour)
        cr.set_line_width(lw)
        cr.stroke()
    cr.restore()


def _back(cr, cx, cy, r):
    pts = [(cx - r * 0.55, cy), (cx + r * 0.05, cy - r * 0.5), (cx + r * 0.05, cy - r * 0.2), (cx + r * 0.5, cy - r * 0.2),
           (cx + r * 0.5, cy + r * 0.2), (cx + r * 0.05, cy + r * 0.2), (cx + r * 0.05, cy + r * 0.5)]
    fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 3), WHITE, INK, r * 0.12)


def _pause(cr, cx, cy, r):
    for dx in (-0.22, 0.22):
        fill_stroke(cr, lambda c: rrect(c, cx + dx * r - r * 0.12, cy - r * 0.45, r * 0.24, r * 0.9, r * 0.08), WHITE,
                    INK, r * 0.1)


def _play(cr, cx, cy, r):
    pts = [(cx - r * 0.3, cy - r * 0.5), (cx + r * 0.5, cy), (cx - r * 0.3, cy + r * 0.5)]
    fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 4), WHITE, INK, r * 0.12)


def _gear(cr, cx, cy, r):
    pts = []
    for i in range(16):
        a = math.radians(i * 22.5)
        rr = r * (0.55 if i % 2 == 0 else 0.42)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 2), WHITE, INK, r * 0.1)
    circle(cr, cx, cy, r * 0.17)
    src(cr, INK)
    cr.fill()


for _name, _cols, _glyph in (("Close", kit.RED, _cross), ("Plus", kit.GREEN, _plus), ("Back", kit.BLUE, _back),
                             ("Pause", kit.ORANGE, _pause), ("Play", kit.GREEN, _play), ("Settings", kit.BLUE, _gear)):
    add(UI + "Button_" + _name, 96, 96, (lambda cols, glyph: lambda cr, w, h: _round_button(cr, w, h, cols, glyph))(_cols, _glyph))


# --------------------------------------------------------------------------------------------- icons and bars
def _icon(fn):
    return lambda cr, w, h: fn(cr, w / 2, h / 2, w * 0.4)


add(UI + "Icon_Star", 128, 128, _icon(lambda cr, x, y, r: kit.draw_star(cr, x, y, r * 1.1)))
add(UI + "Icon_Star_Empty", 128, 128, _icon(lambda cr, x, y, r: kit.draw_star(cr, x, y, r * 1.1, empty=True)))
add(UI + "Icon_Gem", 128, 128, _icon(kit.draw_gem))
add(UI + "Icon_Coin", 128, 128, _icon(kit.draw_coin))
add(UI + "Icon_Energy", 128, 128, _icon(kit.draw_bolt))
add(UI + "Icon_Heart", 128, 128, _icon(kit.draw_heart))
add(UI + "Icon_Lock", 128, 128, _icon(kit.draw_lock))
add("Textures/UI/star_icon", 128, 128, _icon(lambda cr, x, y, r: kit.draw_star(cr, x, y, r * 1.1)))
add("Textures/UI/gem_icon", 128, 128, _icon(kit.draw_gem))


@sprite(UI + "Counter", 220, 64, border=(32, 32, 24, 24))
def counter(cr, w, h):
    """The dark pill behind a currency amount (an icon overlaps its left end)."""
    path = lambda c: rrect(c, 4, 6, w - 8, h - 12, (h - 12) / 2)
    soft_shadow(cr, path, dy=3, spread=4, alpha=0.35)
    fill_stroke(cr, path, vgrad(6, h - 6, "#3a2f5e", "#231a3d"), INK, 4)
    rrect(cr, 12, 10, w - 24, (h - 12) * 0.38, 10)
    src(cr, WHITE, 0.16)
    cr.fill()


@sprite(UI + "Bar_Back", 120, 32, border=(16, 16, 14, 14))
def bar_back(cr, w, h):
    fill_stroke(cr, lambda c: rrect(c, 2, 2, w - 4, h - 4, (h - 4) / 2), vgrad(0, h, "#1f1633", "#3e3157"), INK, 3)


def _bar_fill(colours):
    def draw(cr, w, h):
        fill_stroke(cr, lambda c: rrect(c, 3, 3, w - 6, h - 6, (h - 6) / 2),
                    vgrad(3, h - 3, lighter(colours[0], 0.2), colours[0], colours[1]), None, 0)
        rrect(cr, 8, 5, w - 16, (h - 6) * 0.35, 6)
        src(cr, WHITE, 0.5)
        cr.fill()
    return draw


for _name, _cols in (("Green", kit.GREEN), ("Red", kit.RED), ("Blue", kit.BLUE), ("Orange", kit.ORANGE),
                     ("Gold", kit.GOLD)):
    add(UI + "Bar_Fill_" + _name, 120, 32, _bar_fill(_cols), border=(16, 16, 14, 14))


# --------------------------------------------------------------------------------------------- effects
@sprite("Textures/Effects/Spark", 64, 64)
def spark(cr, w, h):
    """The glint of the shell's star burst: white, so that the particle colour tints it."""
    cx, cy = w / 2, h / 2
    circle(cr, cx, cy, w / 2)
    cr.set_source(rgrad(cx, cy, 0, w / 2, (0, "#ffffff", 0.85), (0.3, "#ffffff", 0.35), (1, "#ffffff", 0.0)))
    cr.fill()
    pts = kit.star_points(cx, cy, w * 0.48, w * 0.09, n=4, rot=-90)
    poly(cr, pts)
    src(cr, WHITE)
    cr.fill()
