"""Battle screen sprites: the three field backgrounds, lanes and slots, bullets with their hit
frames and clip files, skills (icons, cards, frame folders, the freezing circle, the air strike),
effects (explosion, rocks, wifi, frost, critical), coins and the result banners."""
import math

import cairo

from art import kit
from art.kit import (INK, WHITE, src, rrect, circle, ellipse, poly, vgrad, lgrad, rgrad, fill_stroke, soft_shadow,
                     lighter, darker, add, sprite)

BATTLE = "Textures/Battle/"

# --------------------------------------------------------------------------------------------- backgrounds
STAGES = {
    1: dict(sky=("#8fd8ff", "#d8f3ff"), hill=("#7fd05a", "#4f9e36"), field=("#8edc5e", "#6cc04a"), stripe="#7fd054",
            edge="#4f9e36", path=("#e8c98a", "#c9a060"), deco="tree"),
    2: dict(sky=("#ffc98a", "#ffeccc"), hill=("#e0a860", "#b77a3a"), field=("#f0d08a", "#dcb46a"), stripe="#e6c47a",
            edge="#b78a4a", path=("#c98a5a", "#9a6036"), deco="cactus"),
    3: dict(sky=("#3a4f9a", "#8aa8e8"), hill=("#dfe9ff", "#a8bce6"), field=("#eef4ff", "#cbdaf5"), stripe="#dfe9fa",
            edge="#9fb3de", path=("#b8c4e0", "#8e9cc2"), deco="pine"),
}


def _background(k):
    st = STAGES[k]

    def draw(cr, w, h):
        r = kit.rng("bg", k)
        horizon = 150
        cr.rectangle(0, 0, w, horizon + 20)
        cr.set_source(vgrad(0, horizon + 20, st["sky"][0], st["sky"][1]))
        cr.fill()
        if k == 3:  # stars and a moon
            for i in range(60):
                circle(cr, r.uniform(0, w), r.uniform(0, horizon - 20), r.uniform(0.8, 2.2))
                src(cr, WHITE, r.uniform(0.4, 0.9))
                cr.fill()
            circle(cr, w * 0.8, 50, 28)
            cr.set_source(rgrad(w * 0.8 - 6, 44, 2, 30, "#ffffff", "#e8eeff"))
            cr.fill()
        else:  # sun and clouds
            circle(cr, w * 0.82, 52, 70)
            cr.set_source(rgrad(w * 0.82, 52, 10, 70, (0, "#fffbe0", 0.9), (1, "#fff0a0", 0.0)))
            cr.fill()
            circle(cr, w * 0.82, 52, 30)
            src(cr, "#fff6b0")
            cr.fill()
            for i in range(6):
                x, y = r.uniform(0, w), r.uniform(20, horizon - 50)
                for j in range(4):
                    circle(cr, x + j * 22, y + (8 if j in (0, 3) else 0), 18 + (6 if j in (1, 2) else 0))
                src(cr, WHITE, 0.85)
                cr.fill()
        # far hills
        for layer, (col, amp, y0) in enumerate(((lighter(st["hill"][0], 0.25), 40, horizon - 10), (st["hill"][0], 30, horizon + 5))):
            cr.move_to(0, h)
            cr.line_to(0, y0)
            x = 0
            while x <= w + 120:
                cr.curve_to(x + 60, y0 - amp * r.uniform(0.6, 1.2), x + 120, y0 - amp * r.uniform(0.2, 0.9), x + 180, y0)
                x += 180
            cr.line_to(w + 200, h)
            cr.close_path()
            cr.set_source(vgrad(y0 - amp, y0 + 40, col, st["hill"][1]))
            cr.fill()
        # the field: alternating mown stripes, lighter at the top
        top, bottom = horizon + 24, h
        cr.rectangle(0, top, w, bottom - top)
        cr.set_source(vgrad(top, bottom, st["field"][0], st["field"][1]))
        cr.fill()
        n = 5
        lane_h = (bottom - top - 30) / n
        for i in range(n):
            y = top + 20 + i * lane_h
            if i % 2 == 0:
                cr.rectangle(0, y, w, lane_h)
                src(cr, darker(st["stripe"], 0.12), 0.3)
                cr.fill()
            cr.move_to(0, y)
            cr.line_to(w, y)
            src(cr, darker(st["field"][1], 0.08), 0.35)
            cr.set_line_width(3)
            cr.stroke()
        # tufts and pebbles
        for i in range(260):
            x, y = r.uniform(0, w), r.uniform(top + 10, bottom)
            if k == 3:
                ellipse(cr, x, y, r.uniform(4, 10), r.uniform(1.5, 3))
                src(cr, WHITE, 0.7)
                cr.fill()
                continue
            s = r.uniform(3, 6)
            for dx in (-s, 0, s):
                cr.move_to(x + dx * 0.6, y)
                cr.line_to(x + dx, y - s * 1.6)
            src(cr, darker(st["field"][1], 0.18), 0.5)
            cr.set_line_width(2)
            cr.stroke()
        for i in range(30):
            x, y = r.uniform(0, w), r.uniform(top + 10, bottom)
            ellipse(cr, x, y, r.uniform(4, 8), r.uniform(3, 5))
            cr.set_source(vgrad(y - 5, y + 5, "#e8e4dc", "#9a948a"))
            cr.fill()
        # a fence along the horizon
        fy = top - 6
        for x in range(0, w + 40, 40):
            fill_stroke(cr, lambda c, x=x: rrect(c, x, fy - 34, 12, 40, 3), vgrad(fy - 34, fy + 6, "#d9a46a", "#8e5428"), INK, 2.5)
        for yy in (fy - 26, fy - 12):
            fill_stroke(cr, lambda c, yy=yy: rrect(c, -4, yy, w + 8, 7, 3), vgrad(yy, yy + 7, "#d9a46a", "#8e5428"), INK, 2.5)
        # decorations on the hills
        for i in range(9):
            x = r.uniform(0, w)
            y = horizon + r.uniform(-8, 12)
            _deco(cr, st["deco"], x, y, r.uniform(0.7, 1.1))
        # the defended base wall along the left edge
        cr.rectangle(0, top - 10, 46, bottom - top + 10)
        cr.set_source(lgrad(0, 0, 46, 0, "#9aa3b8", "#6b7386"))
        cr.fill()
        for yy in range(int(top), h, 28):
            off = 0 if (yy // 28) % 2 == 0 else 12
            for xx in (-12 + off, 12 + off):
                rrect(cr, xx, yy, 24, 26, 3)
                cr.set_source(vgrad(yy, yy + 26, "#c8cfdc", "#8d96aa"))
                cr.fill_preserve()
                src(cr, INK, 0.7)
                cr.set_line_width(2)
                cr.stroke()
        cr.move_to(46, top - 10)
        cr.line_to(46, h)
        src(cr, INK)
        cr.set_line_width(4)
        cr.stroke()
        # soft vignette at the bottom
        cr.rectangle(0, h - 80, w, 80)
        cr.set_source(vgrad(h - 80, h, (0, "#000000", 0.0), (1, "#000000", 0.18)))
        cr.fill()
    return draw


def _deco(cr, kind, x, y, s):
    if kind == "tree":
        fill_stroke(cr, lambda c: rrect(c, x - 5 * s, y - 20 * s, 10 * s, 24 * s, 3), vgrad(y - 20, y, "#a46a36", "#6e4020"), INK, 2.5)
        for dx, dy, rr in ((-12, -30, 16), (12, -30, 16), (0, -44, 20)):
            fill_stroke(cr, lambda c, dx=dx, dy=dy, rr=rr: circle(c, x + dx * s, y + dy * s, rr * s),
                        rgrad(x + dx * s - 4, y + dy * s - 6, 2, rr * s, "#a8ec74", "#4f9e36"), INK, 2.5)
    elif kind == "cactus":
        fill_stroke(cr, lambda c: rrect(c, x - 8 * s, y - 50 * s, 16 * s, 54 * s, 8 * s), vgrad(y - 50, y, "#8ad86a", "#3e8a2a"), INK, 2.5)
        fill_stroke(cr, lambda c: rrect(c, x - 22 * s, y - 36 * s, 10 * s, 20 * s, 5 * s), vgrad(y - 36, y, "#8ad86a", "#3e8a2a"), INK, 2.5)
    else:
        fill_stroke(cr, lambda c: rrect(c, x - 4 * s, y - 12 * s, 8 * s, 16 * s, 2), "#6e4020", INK, 2)
        for i, (ww, yy) in enumerate(((26, -14), (20, -30), (13, -44))):
            fill_stroke(cr, lambda c, ww=ww, yy=yy: poly(c, [(x - ww * s, y + yy * s), (x + ww * s, y + yy * s), (x, y + (yy - 22) * s)]),
                        vgrad(y + (yy - 22) * s, y + yy * s, "#ffffff", "#7fa8c8"), INK, 2.5)


for _k in STAGES:
    add("Textures/Background/bg_stage_%d" % _k, 1680, 720, _background(_k))


# --------------------------------------------------------------------------------------------- lanes and slots
@sprite(BATTLE + "Lane", 1280, 104, border=(40, 40, 20, 20))
def lane(cr, w, h):
    """A lane row: a soft darker strip with a dashed centre line (drawn over the field)."""
    rrect(cr, 2, 6, w - 4, h - 12, 24)
    cr.set_source(vgrad(6, h - 6, (0, "#000000", 0.10), (1, "#000000", 0.04)))
    cr.fill()
    cr.set_dash([18, 16])
    cr.move_to(40, h / 2)
    cr.line_to(w - 40, h / 2)
    src(cr, WHITE, 0.25)
    cr.set_line_width(4)
    cr.stroke()
    cr.set_dash([])


@sprite(BATTLE + "Slot", 96, 96)
def slot(cr, w, h):
    """A free slot marker: a glowing rounded tile with a plus; tinted by the game while dragging."""
    soft_shadow(cr, lambda c: rrect(c, 10, 14, w - 20, h - 24, 18), dy=3, spread=4, alpha=0.3)
    fill_stroke(cr, lambda c: rrect(c, 10, 10, w - 20, h - 24, 18), vgrad(10, h - 14, (0, WHITE, 0.75), (1, "#d8f0ff", 0.55)), WHITE, 4)
    rrect(cr, 10, 10, w - 20, h - 24, 18)
    src(cr, INK, 0.5)
    cr.set_line_width(2)
    cr.stroke()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for a, b in (((w / 2 - 14, h / 2 - 7), (w / 2 + 14, h / 2 - 7)), ((w / 2, h / 2 - 21), (w / 2, h / 2 + 7))):
        cr.move_to(*a)
        cr.line_to(*b)
    src(cr, "#5fb2ff", 0.9)
    cr.set_line_width(8)
    cr.stroke()


@sprite(BATTLE + "Shadow", 96, 32)
def shadow(cr, w, h):
    ellipse(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2)
    cr.set_source(rgrad(w / 2, h / 2, 2, w / 2, (0, "#1a0f24", 0.45), (1, "#1a0f24", 0.0)))
    cr.fill()


@sprite(BATTLE + "Coin", 64, 64)
def coin(cr, w, h):
    kit.draw_coin(cr, w / 2, h / 2, w * 0.4)


for _k, _sq in enumerate((1.0, 0.75, 0.35, 0.75)):
    add(BATTLE + "CoinSpin/%d" % _k, 64, 64, (lambda sq: lambda cr, w, h: kit.draw_coin(cr, w / 2, h / 2, w * 0.4, squash=sq))(_sq))


@sprite(BATTLE + "Critical", 128, 64)
def critical(cr, w, h):
    pts = kit.star_points(w / 2, h / 2, w * 0.46, w * 0.3, n=9, rot=0)
    pts = [(x, h / 2 + (y - h / 2) * 0.5) for x, y in pts]
    soft_shadow(cr, lambda c: poly(c, pts), dy=3, spread=3)
    fill_stroke(cr, lambda c: poly(c, pts), vgrad(0, h, "#fff27a", "#ff8a1a"), INK, 3.5)
    kit.text(cr, "!!", w / 2, h / 2, 26, "#ff3a2a", INK, width=4)


@sprite(BATTLE + "FreezeEffect", 128, 128)
def freeze_effect(cr, w, h):
    """Frost over a frozen figure: an icy block with crystals (shown with a fill amount)."""
    fill_stroke(cr, lambda c: rrect(c, 10, 8, w - 20, h - 14, 18), vgrad(0, h, (0, "#e8fbff", 0.75), (1, "#7fd0ff", 0.6)), "#3a8ac8", 3)
    for x, y, s in ((30, 30, 10), (92, 44, 8), (60, 88, 12), (28, 96, 7), (98, 100, 9)):
        for a in range(3):
            ang = math.radians(a * 60)
            cr.move_to(x - s * math.cos(ang), y - s * math.sin(ang))
            cr.line_to(x + s * math.cos(ang), y + s * math.sin(ang))
        src(cr, WHITE, 0.9)
        cr.set_line_width(2.5)
        cr.stroke()
    rrect(cr, 18, 14, w - 36, 22, 10)
    src(cr, WHITE, 0.45)
    cr.fill()


@sprite(BATTLE + "FrostProof", 96, 96)
def frost_proof(cr, w, h):
    """The sign of a figure that frost cannot touch: a snowflake crossed out."""
    kit.badge(cr, w / 2, h / 2, w * 0.4, kit.BLUE)
    for a in range(3):
        ang = math.radians(a * 60 + 90)
        cr.move_to(w / 2 - 22 * math.cos(ang), h / 2 - 22 * math.sin(ang))
        cr.line_to(w / 2 + 22 * math.cos(ang), h / 2 + 22 * math.sin(ang))
    src(cr, WHITE)
    cr.set_line_width(5)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke()
    cr.move_to(w * 0.22, h * 0.22)
    cr.line_to(w * 0.78, h * 0.78)
    src(cr, "#ff3a2a")
    cr.set_line_width(8)
    cr.stroke()


def _alert(glyph_col, glyph):
    def draw(cr, w, h):
        cx = w / 2
        pts = [(cx - 26, 8), (cx + 26, 8), (cx + 26, 50), (cx + 8, 50), (cx, 62), (cx - 8, 50), (cx - 26, 50)]
        soft_shadow(cr, lambda c: kit.rounded_poly(c, pts, 8), dy=3, spread=3)
        fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 8), vgrad(8, 50, lighter(glyph_col[0], 0.2), glyph_col[0], glyph_col[1]), INK, 3.5)
        glyph(cr, cx, 29)
    return draw


def _reload_glyph(cr, x, y):
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.arc(x, y, 11, math.radians(-60), math.radians(220))
    src(cr, WHITE)
    cr.set_line_width(5)
    cr.stroke()
    poly(cr, [(x + 4, y - 17), (x + 14, y - 8), (x + 2, y - 5)])
    cr.fill()


def _upgrade_glyph(cr, x, y):
    pts = [(x, y - 15), (x + 13, y), (x + 5, y), (x + 5, y + 13), (x - 5, y + 13), (x - 5, y), (x - 13, y)]
    fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 2), WHITE, INK, 2)


add(BATTLE + "ReloadAlert", 64, 64, _alert(kit.ORANGE, _reload_glyph))
add(BATTLE + "UpgradeAlert", 64, 64, _alert(kit.GREEN, _upgrade_glyph))


@sprite(BATTLE + "CardFrame", 120, 150, border=(30, 30, 30, 40))
def card_frame(cr, w, h):
    """The battle card a unit or skill icon sits in, with room for its price below."""
    soft_shadow(cr, lambda c: rrect(c, 4, 4, w - 8, h - 10, 16), dy=4, spread=4, alpha=0.4)
    fill_stroke(cr, lambda c: rrect(c, 4, 4, w - 8, h - 10, 16), vgrad(4, h, "#5a4a86", "#2e2450"), INK, 4)
    rrect(cr, 10, 10, w - 20, 30, 10)
    src(cr, WHITE, 0.15)
    cr.fill()


@sprite(BATTLE + "CardCountdown", 120, 150, border=(30, 30, 30, 40))
def card_countdown(cr, w, h):
    rrect(cr, 4, 4, w - 8, h - 10, 16)
    src(cr, "#140c22", 0.6)
    cr.fill()


@sprite(BATTLE + "BlockByEnemy", 120, 150)
def block_by_enemy(cr, w, h):
    """Cards jammed by the antenna creature: a dark veil with a crossed-out signal."""
    rrect(cr, 4, 4, w - 8, h - 10, 16)
    src(cr, "#140c22", 0.55)
    cr.fill()
    cx, cy = w / 2, h / 2 + 6
    for r in (12, 24, 36):
        cr.arc(cx, cy, r, math.radians(225), math.radians(315))
        src(cr, "#7ff6ff")
        cr.set_line_width(6)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()
    circle(cr, cx, cy, 5)
    cr.fill()
    cr.move_to(cx - 34, cy - 40)
    cr.line_to(cx + 34, cy + 10)
    src(cr, "#ff3a2a")
    cr.set_line_width(8)
    cr.stroke()


@sprite(BATTLE + "PriceTag", 100, 36, border=(18, 18, 12, 12))
def price_tag(cr, w, h):
    fill_stroke(cr, lambda c: rrect(c, 3, 3, w - 6, h - 6, (h - 6) / 2), vgrad(3, h - 3, "#ffe66b", "#f2a10f"), INK, 3)
    rrect(cr, 10, 6, w - 20, 9, 4)
    src(cr, WHITE, 0.45)
    cr.fill()


@sprite(BATTLE + "HUD_Bar", 360, 72, border=(40, 40, 30, 30))
def hud_bar(cr, w, h):
    """The top HUD plate behind gold, lost units and the wave meter."""
    soft_shadow(cr, lambda c: rrect(c, 4, 4, w - 8, h - 12, 22), dy=4, spread=5)
    fill_stroke(cr, lambda c: rrect(c, 4, 4, w - 8, h - 12, 22), vgrad(4, h - 8, "#4a3c7a", "#2a2048"), INK, 4)
    rrect(cr, 12, 9, w - 24, (h - 12) * 0.36, 12)
    src(cr, WHITE, 0.16)
    cr.fill()


@sprite(BATTLE + "WaveIcon", 64, 64)
def wave_icon(cr, w, h):
    """The enemy head that rides the wave meter."""
    kit.badge(cr, w / 2, h / 2, w * 0.4, kit.RED)
    for dx in (-8, 8):
        fill_stroke(cr, lambda c, dx=dx: ellipse(c, w / 2 + dx, h / 2 - 2, 6, 7), WHITE, INK, 2.5)
        circle(cr, w / 2 + dx - 1, h / 2 - 1, 3)
        src(cr, INK)
        cr.fill()
    poly(cr, [(w / 2 - 10, h / 2 + 10), (w / 2 + 10, h / 2 + 10), (w / 2, h / 2 + 16)])
    src(cr, "#6a1e2a")
    cr.fill()


@sprite(BATTLE + "Flag", 64, 64)
def flag(cr, w, h):
    cr.move_to(18, 58)
    cr.line_to(18, 8)
    src(cr, INK)
    cr.set_line_width(5)
    cr.stroke()
    fill_stroke(cr, lambda c: poly(c, [(20, 8), (54, 16), (20, 30)]), vgrad(8, 30, "#ff7b6b", "#d7332c"), INK, 3)


# --------------------------------------------------------------------------------------------- bullets
# unit id -> (kind, colours); every bullet flies right
BULLETS = {
    "01": ("slug", ("#fff27a", "#f2a10f")),
    "02": ("flame", ("#fff2a0", "#ff5a10")),
    "03": ("laser", ("#e0ffff", "#30c8ff")),
    "04": ("pellet", ("#ffd2c0", "#ff3a2a")),
    "05": ("ball", ("#9aa3b8", "#2e3444")),
    "06": ("tracer", ("#f0d8ff", "#9a4aff")),
    "07": ("rocket", ("#ff8a5a", "#c83a1a")),
    "08": ("orb", ("#e8ffff", "#1ad8c8")),
}
FLY_FRAMES, HIT_FRAMES = 4, 6


def _bullet(kind, cols, up, k):
    def draw(cr, w, h):
        s = 1.3 if up else 1.0
        cx, cy = w / 2, h / 2
        wob = math.sin(k / FLY_FRAMES * 2 * math.pi)
        if kind in ("slug", "tracer", "pellet"):
            L = (26 if kind != "pellet" else 12) * s
            cr.move_to(cx - L * 1.6, cy)
            cr.line_to(cx, cy)
            cr.set_source(lgrad(cx - L * 1.6, 0, cx, 0, (0, cols[0], 0), (1, cols[0], 0.8)))
            cr.set_line_width(6 * s)
            cr.set_line_cap(cairo.LINE_CAP_ROUND)
            cr.stroke()
            fill_stroke(cr, lambda c: rrect(c, cx - L * 0.5, cy - 4.5 * s, L, 9 * s, 4.5 * s), vgrad(cy - 5, cy + 5, lighter(cols[0], 0.4), cols[1]), INK, 2.5)
            if kind == "pellet":
                for dy in (-9, 9):
                    fill_stroke(cr, lambda c, dy=dy: circle(c, cx - 10, cy + dy * s, 4 * s), vgrad(0, h, cols[0], cols[1]), INK, 2)
        elif kind == "flame":
            for i, (dx, r) in enumerate(((-16, 7), (-6, 10), (6, 12))):
                circle(cr, cx + dx * s, cy + wob * (2 - i), (r + wob) * s)
                cr.set_source(rgrad(cx + dx * s, cy, 1, r * s, (0, "#fffbe0", 0.95), (0.5, cols[0], 0.9), (1, cols[1], 0.7)))
                cr.fill()
        elif kind == "laser":
            L = 40 * s
            rrect(cr, cx - L / 2, cy - 6 * s, L, 12 * s, 6 * s)
            cr.set_source(vgrad(cy - 6 * s, cy + 6 * s, (0, cols[1], 0.5), (0.5, WHITE, 1.0), (1, cols[1], 0.5)))
            cr.fill()
            rrect(cr, cx - L / 2 - 4, cy - 9 * s, L + 8, 18 * s, 9 * s)
            src(cr, cols[1], 0.35 + 0.1 * wob)
            cr.fill()
        elif kind == "ball":
            cr.move_to(cx - 30 * s, cy)
            cr.line_to(cx, cy)
            cr.set_source(lgrad(cx - 30 * s, 0, cx, 0, (0, "#ffffff", 0), (1, "#ffffff", 0.6)))
            cr.set_line_width(12 * s)
            cr.set_line_cap(cairo.LINE_CAP_ROUND)
            cr.stroke()
            fill_stroke(cr, lambda c: circle(c, cx, cy, 9 * s), rgrad(cx - 3, cy - 3, 1, 10 * s, "#c8cfdc", cols[0], cols[1]), INK, 2.5)
        elif kind == "rocket":
            for i in range(3):
                circle(cr, cx - (20 + i * 8) * s, cy + wob * (i - 1) * 2, (4 + i * 2) * s)
                src(cr, "#e8e4dc", 0.7 - i * 0.2)
                cr.fill()
            _flame = [(cx - 14 * s, cy - 4 * s), (cx - (22 + 4 * wob) * s, cy), (cx - 14 * s, cy + 4 * s)]
            poly(cr, _flame)
            src(cr, "#ffb020")
            cr.fill()
            fill_stroke(cr, lambda c: poly(c, [(cx - 12 * s, cy - 9 * s), (cx - 4 * s, cy - 3 * s), (cx - 4 * s, cy + 3 * s), (cx - 12 * s, cy + 9 * s)]),
                        "#6b7386", INK, 2)
            fill_stroke(cr, lambda c: rrect(c, cx - 14 * s, cy - 5 * s, 26 * s, 10 * s, 5 * s), vgrad(cy - 5, cy + 5, lighter(cols[0], 0.3), cols[1]), INK, 2.5)
            fill_stroke(cr, lambda c: poly(c, [(cx + 10 * s, cy - 5 * s), (cx + 18 * s, cy), (cx + 10 * s, cy + 5 * s)]),
                        "#e8ecf4" if not up else "#ffd65a", INK, 2)
        elif kind == "orb":
            circle(cr, cx, cy, 13 * s)
            cr.set_source(rgrad(cx, cy, 1, 13 * s, (0, WHITE, 1), (0.5, cols[0], 0.9), (1, cols[1], 0.0)))
            cr.fill()
            cr.set_line_width(2)
            src(cr, WHITE, 0.9)
            r = kit.rng("orb", k, up)
            for i in range(4):
                a = r.uniform(0, 2 * math.pi)
                cr.move_to(cx, cy)
                cr.line_to(cx + 9 * s * math.cos(a), cy + 9 * s * math.sin(a))
                cr.line_to(cx + 15 * s * math.cos(a + 0.4), cy + 15 * s * math.sin(a + 0.4))
            cr.stroke()
        if up:  # a golden sparkle marks the stronger shot
            kit.draw_star(cr, cx + 4, cy - 10, 5, shadow=False, width=1.2)
    return draw


def _bullet_hit(kind, cols, up, k):
    def draw(cr, w, h):
        t = (k + 1) / HIT_FRAMES
        cx, cy = w / 2, h / 2
        s = (1.3 if up else 1.0) * (w / 64)
        a = 1.0 - t * 0.8
        R = (8 + 22 * t) * s
        circle(cr, cx, cy, R)
        cr.set_source(rgrad(cx, cy, 0, R, (0, WHITE, a), (0.5, cols[0], a * 0.9), (1, cols[1], 0)))
        cr.fill()
        r = kit.rng("hit", kind, up)
        for i in range(7):
            ang = r.uniform(0, 2 * math.pi)
            d0, d1 = R * 0.4, R * (0.9 + 0.3 * r.random())
            cr.move_to(cx + d0 * math.cos(ang), cy + d0 * math.sin(ang))
            cr.line_to(cx + d1 * math.cos(ang), cy + d1 * math.sin(ang))
        src(cr, cols[0], a)
        cr.set_line_width(3 * s)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()
        if t < 0.5:
            pts = kit.star_points(cx, cy, R * 0.7, R * 0.3, n=5, rot=k * 20)
            poly(cr, pts)
            src(cr, WHITE, 0.9)
            cr.fill()
    return draw


@sprite("Textures/Bullets/Bullet_03_Upgrade/Ray", 512, 48, border=(40, 40, 0, 0))
def ray(cr, w, h):
    """The piercing ray of the stronger laser: a long beam with a bright core."""
    rrect(cr, 0, 4, w, h - 8, (h - 8) / 2)
    cr.set_source(vgrad(4, h - 4, (0, "#30c8ff", 0.0), (0.3, "#30c8ff", 0.7), (0.5, WHITE, 1.0), (0.7, "#30c8ff", 0.7), (1, "#30c8ff", 0.0)))
    cr.fill()
    rrect(cr, 10, h / 2 - 4, w - 20, 8, 4)
    src(cr, WHITE)
    cr.fill()


for _uid, (_kind, _cols) in BULLETS.items():
    for _suffix, _up in (("", False), ("_Upgrade", True)):
        _name = "Bullet_" + _uid + _suffix
        size = (72, 40) if _up else (56, 32)
        for _k in range(FLY_FRAMES):
            add("Textures/Bullets/%s/Fly/%d" % (_name, _k), size[0], size[1], _bullet(_kind, _cols, _up, _k))
        for _k in range(HIT_FRAMES):
            add("Textures/Bullets/%s/Broken/%d" % (_name, _k), 80 if _up else 64, 80 if _up else 64, _bullet_hit(_kind, _cols, _up, _k))
        fly = {"frames": ["Textures/Bullets/%s/Fly/%d" % (_name, k) for k in range(FLY_FRAMES)], "length": 0.24, "loop": True, "speed": 1}
        hit = {"frames": ["Textures/Bullets/%s/Broken/%d" % (_name, k) for k in range(HIT_FRAMES)], "length": 0.3, "loop": False, "speed": 1}
        states = {_name: fly, _name + "_Broken": hit}
        if _up:  # the hit clip under the plain bullet's name too, for bullets that ask for that name
            states["Bullet_" + _uid + "_Broken"] = hit
        kit.CLIPS["Animations/Bullets/" + _name] = {"states": states, "default": _name}


# --------------------------------------------------------------------------------------------- skills
SKILL_IDS = ["01", "02", "03"]
SKILL_COLS = {"01": kit.RED, "02": kit.BLUE, "03": kit.ORANGE}


def _mine(cr, cx, cy, s, blink):
    fill_stroke(cr, lambda c: ellipse(c, cx, cy + 6 * s, 26 * s, 10 * s), vgrad(cy, cy + 16 * s, "#6b7386", "#2e3444"), INK, 3)
    fill_stroke(cr, lambda c: (c.new_sub_path(), c.arc(cx, cy + 4 * s, 22 * s, math.pi, 2 * math.pi), c.close_path()),
                vgrad(cy - 18 * s, cy + 4 * s, "#9aa3b8", "#4b5366"), INK, 3.5)
    for dx in (-12, 0, 12):
        fill_stroke(cr, lambda c, dx=dx: rrect(c, cx + dx * s - 3 * s, cy - 22 * s + abs(dx) * 0.3 * s, 6 * s, 8 * s, 2), "#c8cfdc", INK, 2)
    circle(cr, cx, cy - 6 * s, 6 * s)
    cr.set_source(rgrad(cx, cy - 6 * s, 0, 7 * s, "#ffffff", "#ff3a2a" if blink else "#7a1a14"))
    cr.fill()
    if blink:
        circle(cr, cx, cy - 6 * s, 14 * s)
        cr.set_source(rgrad(cx, cy - 6 * s, 0, 14 * s, (0, "#ff5a3a", 0.6), (1, "#ff5a3a", 0)))
        cr.fill()


def _boom(cr, cx, cy, R, t, seed, palette=("#fffbe0", "#ffd030", "#ff7a1a", "#c8321a")):
    """An explosion puff at phase t (0 start .. 1 gone) of radius R."""
    r = kit.rng("boom", seed)
    grow = 0.35 + 0.65 * min(1.0, t * 1.8)
    fade = 1.0 if t < 0.55 else max(0.0, 1 - (t - 0.55) / 0.45)
    # smoke
    for i in range(9):
        a = r.uniform(0, 2 * math.pi)
        d = R * grow * r.uniform(0.2, 0.7)
        rr = R * grow * r.uniform(0.3, 0.5)
        x, y = cx + d * math.cos(a), cy + d * math.sin(a) - R * 0.25 * t
        circle(cr, x, y, rr)
        grey = "#6b6470" if t > 0.4 else "#8a7a70"
        src(cr, grey, 0.55 * fade)
        cr.fill()
    # fire
    if t < 0.75:
        ft = 1 - t / 0.75
        for i in range(7):
            a = r.uniform(0, 2 * math.pi)
            d = R * grow * r.uniform(0.0, 0.5)
            rr = R * grow * r.uniform(0.3, 0.55) * (0.5 + 0.5 * ft)
            x, y = cx + d * math.cos(a), cy + d * math.sin(a)
            circle(cr, x, y, rr)
            cr.set_source(rgrad(x, y, 0, rr, (0, palette[0], ft), (0.4, palette[1], ft), (0.8, palette[2], ft * 0.9), (1, palette[3], 0)))
            cr.fill()
    # flash ring
    if t < 0.3:
        circle(cr, cx, cy, R * (0.4 + t * 2))
        src(cr, WHITE, 0.8 * (1 - t / 0.3))
        cr.set_line_width(R * 0.08)
        cr.stroke()
    # sparks
    for i in range(10):
        a = r.uniform(0, 2 * math.pi)
        d0 = R * (0.3 + t)
        d1 = d0 + R * 0.18
        cr.move_to(cx + d0 * math.cos(a), cy + d0 * math.sin(a))
        cr.line_to(cx + d1 * math.cos(a), cy + d1 * math.sin(a))
    src(cr, "#ffe07a", max(0.0, 1 - t * 1.4))
    cr.set_line_width(max(1.0, R * 0.05))
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke()


def _skill01_frame(k):
    def draw(cr, w, h):
        if k < 20:  # armed: the mine blinks twice a second
            _mine(cr, w / 2, h * 0.62, w / 96, blink=(k % 10) < 3)
        else:
            t = (k - 20) / 12
            if t < 0.2:
                _mine(cr, w / 2, h * 0.62, w / 96, blink=True)
            _boom(cr, w / 2, h * 0.55, w * 0.45, t, "mine")
    return draw


for _k in range(33):
    add("Textures/Skills/Skill_01/SkillAnimation/%d" % _k, 128, 128, _skill01_frame(_k))


def _rocket_frame(k):
    def draw(cr, w, h):
        if k <= 4:  # a falling rocket, nose down, flame flickering
            cx, cy = w / 2, h / 2
            flick = (k % 2) * 4
            poly(cr, [(cx - 7, cy - 22), (cx, cy - 40 - flick), (cx + 7, cy - 22)])
            cr.set_source(vgrad(cy - 44, cy - 22, "#fff6a0", "#ff6a1a"))
            cr.fill()
            fill_stroke(cr, lambda c: poly(c, [(cx - 14, cy - 22), (cx - 6, cy - 12), (cx + 6, cy - 12), (cx + 14, cy - 22)]), "#6b7386", INK, 2.5)
            fill_stroke(cr, lambda c: rrect(c, cx - 8, cy - 24, 16, 40, 7), lgrad(cx - 8, 0, cx + 8, 0, "#ff9a6a", "#c83a1a"), INK, 3)
            fill_stroke(cr, lambda c: poly(c, [(cx - 8, cy + 12), (cx, cy + 28), (cx + 8, cy + 12)]), "#e8ecf4", INK, 2.5)
            rrect(cr, cx - 8, cy - 6, 16, 5, 2)
            src(cr, "#ffd65a")
            cr.fill()
        else:
            _boom(cr, w / 2, h * 0.55, w * 0.45, (k - 5) / 12, "rocket")
    return draw


for _k in range(17):
    add("Textures/Skills/Skill_03/SkillAnimation/%d" % _k, 128, 128, _rocket_frame(_k))


@sprite("Textures/Skills/Skill_02/FreezeCircle", 256, 256)
def freeze_circle(cr, w, h):
    """The freezing circle's area while it is dragged (scaled by its radius)."""
    cx, cy, R = w / 2, h / 2, w / 2 - 6
    circle(cr, cx, cy, R)
    cr.set_source(rgrad(cx, cy, 0, R, (0, "#e8fbff", 0.25), (0.75, "#7fd0ff", 0.35), (1, "#3a9ae8", 0.55)))
    cr.fill()
    circle(cr, cx, cy, R)
    src(cr, WHITE, 0.9)
    cr.set_line_width(6)
    cr.set_dash([20, 12])
    cr.stroke()
    cr.set_dash([])
    for a in range(6):
        ang = math.radians(a * 30)
        cr.move_to(cx - 46 * math.cos(ang), cy - 46 * math.sin(ang))
        cr.line_to(cx + 46 * math.cos(ang), cy + 46 * math.sin(ang))
    src(cr, WHITE, 0.85)
    cr.set_line_width(7)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke()


@sprite("Textures/Skills/Skill_03/Marker", 256, 64, border=(40, 40, 0, 0))
def strike_marker(cr, w, h):
    """The stretch of field an air strike will cover (scaled along x by its range)."""
    rrect(cr, 4, 8, w - 8, h - 16, (h - 16) / 2)
    src(cr, "#ff3a2a", 0.28)
    cr.fill_preserve()
    src(cr, "#ff3a2a", 0.9)
    cr.set_line_width(4)
    cr.set_dash([14, 10])
    cr.stroke()
    cr.set_dash([])
    for x in (w * 0.25, w * 0.5, w * 0.75):
        circle(cr, x, h / 2, 10)
        src(cr, WHITE, 0.9)
        cr.set_line_width(3)
        cr.stroke()
        cr.move_to(x - 15, h / 2)
        cr.line_to(x + 15, h / 2)
        cr.move_to(x, h / 2 - 15)
        cr.line_to(x, h / 2 + 15)
        cr.stroke()


@sprite("Textures/Skills/Skill_03/Airplane", 256, 128)
def airplane(cr, w, h):
    """The strike plane, flying right."""
    cx, cy = w / 2, h / 2
    soft_shadow(cr, lambda c: ellipse(c, cx, cy, 100, 22), dy=8, spread=6, alpha=0.25)
    fill_stroke(cr, lambda c: poly(c, [(cx - 20, cy), (cx + 20, cy), (cx - 10, cy + 52), (cx - 40, cy + 52)]), vgrad(cy, cy + 52, "#7fa65a", "#41602a"), INK, 3.5)
    fill_stroke(cr, lambda c: poly(c, [(cx - 96, cy - 4), (cx - 78, cy - 4), (cx - 96, cy - 38), (cx - 110, cy - 38)]), vgrad(cy - 38, cy, "#7fa65a", "#41602a"), INK, 3.5)
    fill_stroke(cr, lambda c: rrect(c, cx - 104, cy - 16, 200, 32, 16), vgrad(cy - 16, cy + 16, "#b8d890", "#5f8a3a"), INK, 4)
    fill_stroke(cr, lambda c: ellipse(c, cx + 46, cy - 10, 22, 10), vgrad(cy - 20, cy, "#c9f2ff", "#4aa6d8"), INK, 3)
    fill_stroke(cr, lambda c: poly(c, [(cx - 10, cy - 4), (cx + 24, cy - 4), (cx - 4, cy - 44), (cx - 30, cy - 44)]), vgrad(cy - 44, cy, "#a8cc7a", "#5f8a3a"), INK, 3.5)
    fill_stroke(cr, lambda c: circle(c, cx + 100, cy, 9), "#6b7386", INK, 3)
    rrect(cr, cx - 96, cy - 12, 180, 7, 3)
    src(cr, WHITE, 0.4)
    cr.fill()
    kit.draw_star(cr, cx - 50, cy + 2, 9, shadow=False, width=2)


def _skill_glyph(sid, cr, cx, cy, s):
    if sid == "01":
        _mine(cr, cx, cy + 8 * s, s * 1.3, blink=True)
    elif sid == "02":
        for a in range(3):
            ang = math.radians(a * 60 + 90)
            cr.move_to(cx - 34 * s * math.cos(ang), cy - 34 * s * math.sin(ang))
            cr.line_to(cx + 34 * s * math.cos(ang), cy + 34 * s * math.sin(ang))
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        src(cr, INK)
        cr.set_line_width(14 * s)
        cr.stroke_preserve()
        src(cr, WHITE)
        cr.set_line_width(7 * s)
        cr.stroke()
        for a in range(6):
            ang = math.radians(a * 60 + 90)
            x, y = cx + 22 * s * math.cos(ang), cy + 22 * s * math.sin(ang)
            fill_stroke(cr, lambda c, x=x, y=y: circle(c, x, y, 5 * s), "#bff6ff", INK, 2)
    else:
        cr.save()
        cr.translate(cx, cy)
        cr.scale(0.42 * s, 0.42 * s)
        cr.translate(-128, -64)
        airplane(cr, 256, 128)
        cr.restore()


def _skill_icon(sid, locked=False):
    def draw(cr, w, h):
        cols = SKILL_COLS[sid] if not locked else kit.GREY
        s = w / 128
        soft_shadow(cr, lambda c: rrect(c, 6, 6, w - 12, h - 12, 22 * s), dy=4, spread=4)
        fill_stroke(cr, lambda c: rrect(c, 6, 6, w - 12, h - 12, 22 * s), vgrad(6, h - 6, lighter(cols[0], 0.2), cols[0], cols[1]), INK, 4.5)
        rrect(cr, 14, 12, w - 28, (h - 24) * 0.4, 14 * s)
        cr.set_source(vgrad(12, 12 + (h - 24) * 0.4, (0, WHITE, 0.5), (1, WHITE, 0.05)))
        cr.fill()
        if locked:
            kit.draw_lock(cr, w / 2, h / 2 + 2, w * 0.24)
        else:
            _skill_glyph(sid, cr, w / 2, h / 2, s)
    return draw


def _skill_card(sid):
    def draw(cr, w, h):
        from art.figures import _card_back
        _card_back(cr, w, h, SKILL_COLS[sid], gold=True)
        _skill_glyph(sid, cr, w / 2, h * 0.42, w / 110)
        rb = [(18, h - 58), (w - 18, h - 58), (w - 26, h - 40), (w - 18, h - 22), (18, h - 22), (26, h - 40)]
        fill_stroke(cr, lambda c: kit.rounded_poly(c, rb, 4), vgrad(h - 58, h - 22, "#c48bff", "#7a3fd0"), INK, 4)
        for i in range(3):
            kit.draw_star(cr, w / 2 + (i - 1) * 30, h - 40, 12, shadow=False, width=2)
    return draw


for _sid in SKILL_IDS:
    add("Textures/Skills/Skill_%s/Skill_%s_Icon" % (_sid, _sid), 128, 128, _skill_icon(_sid))
    add("Textures/Skills/Skill_%s/Skill_%s_Card" % (_sid, _sid), 200, 260, _skill_card(_sid))
add("Textures/Skills/skill_locked", 128, 128, _skill_icon("01", locked=True))


# --------------------------------------------------------------------------------------------- effects
def _explosion(k):
    return lambda cr, w, h: _boom(cr, w / 2, h / 2 + 10, w * 0.42, k / 11, "big")


for _k in range(12):
    add("Textures/Effects/Explosion/%d" % _k, 256, 256, _explosion(_k))


def _rock(k):
    def draw(cr, w, h):
        # a boulder rolling left along the ground, bouncing, with a dust trail
        cx = w * 0.5
        cy = h * 0.58 - 10 * abs(math.sin(k / 5 * math.pi * 2))
        ang = -k * 0.9
        for i in range(3):
            circle(cr, cx + 24 + i * 14, h * 0.74, 6 + i * 3)
            src(cr, "#c8b8a0", 0.5 - i * 0.14)
            cr.fill()
        cr.save()
        cr.translate(cx, cy)
        cr.rotate(ang)
        pts = [(-20, -8), (-6, -22), (14, -18), (22, 0), (12, 18), (-10, 20), (-22, 8)]
        soft_shadow(cr, lambda c: kit.rounded_poly(c, pts, 6), dy=3, spread=3)
        fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 6), rgrad(-6, -8, 2, 28, "#d8d0c6", "#9a9088", "#6e655e"), INK, 3.5)
        cr.move_to(-8, -6)
        cr.line_to(4, 2)
        cr.line_to(2, 12)
        src(cr, "#5e5650", 0.8)
        cr.set_line_width(2.5)
        cr.stroke()
        cr.restore()
    return draw


for _k in range(6):
    add("Textures/Characters/Enemies/Enemy_05/Attack/Rocks/%d" % _k, 96, 96, _rock(_k))


def _wifi(k):
    def draw(cr, w, h):
        # jamming waves pulse out to the left (toward the unit cards' side of the field)
        cx, cy = w * 0.78, h * 0.5
        for i in range(4):
            t = ((k / 10) + i / 4) % 1.0
            r = 14 + t * 70
            a = 1 - t
            cr.arc_negative(cx, cy, r, math.radians(225), math.radians(135))
            src(cr, INK, 0.6 * a)
            cr.set_line_width(11)
            cr.set_line_cap(cairo.LINE_CAP_ROUND)
            cr.stroke_preserve()
            cr.set_source_rgba(*kit.rgb("#7ff6ff", a))
            cr.set_line_width(6)
            cr.stroke()
        fill_stroke(cr, lambda c: circle(c, cx, cy, 7), "#ff5a7a", INK, 2.5)
    return draw


for _k in range(10):
    add("Textures/Characters/Enemies/Enemy_09/Wifi/%d" % _k, 128, 128, _wifi(_k))


kit.CLIPS["Animations/Effects/Explosion"] = {
    "states": {"Explosion": {"frames": ["Textures/Effects/Explosion/%d" % k for k in range(12)], "length": 0.6, "loop": False,
                             "speed": 1}}, "default": "Explosion"}
kit.CLIPS["Animations/Skills/Skill_01"] = {
    "states": {"Armed": {"frames": ["Textures/Skills/Skill_01/SkillAnimation/%d" % k for k in range(20)], "length": 1.2, "loop": True, "speed": 1},
               "Explode": {"frames": ["Textures/Skills/Skill_01/SkillAnimation/%d" % k for k in range(20, 33)], "length": 0.78, "loop": False,
                           "speed": 1}}, "default": "Armed"}
kit.CLIPS["Animations/Skills/Skill_03_Rocket"] = {
    "states": {"Fall": {"frames": ["Textures/Skills/Skill_03/SkillAnimation/%d" % k for k in range(4)], "length": 0.4, "loop": True, "speed": 1},
               "Explode": {"frames": ["Textures/Skills/Skill_03/SkillAnimation/%d" % k for k in range(5, 17)], "length": 0.12, "loop": False,
                           "speed": 1}}, "default": "Fall"}


# --------------------------------------------------------------------------------------------- level result
def _result(victory):
    def draw(cr, w, h):
        cx = w / 2
        cols = kit.GOLD if victory else kit.GREY
        if victory:  # rays behind
            for i in range(14):
                a0 = math.radians(i * (360 / 14))
                cr.move_to(cx, h * 0.45)
                cr.arc(cx, h * 0.45, h * 0.75, a0, a0 + math.radians(11))
                cr.close_path()
            cr.set_source(rgrad(cx, h * 0.45, 10, h * 0.75, (0, "#fff6b0", 0.7), (1, "#ffd040", 0.0)))
            cr.fill()
        # ribbon
        ry, rh = h * 0.52, h * 0.3
        band = kit.RED if victory else ("#9aa0b0", "#5c6070")
        for sgn in (-1, 1):
            ox = cx + sgn * w * 0.36
            tail = [(ox, ry + rh * 0.25), (ox + sgn * w * 0.13, ry + rh * 0.25), (ox + sgn * w * 0.09, ry + rh * 0.75),
                    (ox + sgn * w * 0.13, ry + rh * 1.2), (ox, ry + rh * 1.2)]
            fill_stroke(cr, lambda c, tail=tail: kit.rounded_poly(c, tail, 4), vgrad(ry, ry + rh * 1.2, darker(band[0], 0.1), darker(band[1], 0.3)), INK, 5)
        body = [(cx - w * 0.4, ry), (cx + w * 0.4, ry), (cx + w * 0.37, ry + rh), (cx - w * 0.37, ry + rh)]
        soft_shadow(cr, lambda c: poly(c, body), dy=5, spread=6)
        fill_stroke(cr, lambda c: kit.rounded_poly(c, body, 8), vgrad(ry, ry + rh, lighter(band[0], 0.2), band[0], band[1]), INK, 5)
        rrect(cr, cx - w * 0.36, ry + 6, w * 0.72, rh * 0.32, 8)
        src(cr, WHITE, 0.35)
        cr.fill()
        kit.text(cr, "胜 利" if victory else "失 败", cx, ry + rh / 2 + 2, rh * 0.62, WHITE, INK, width=rh * 0.1,
                 face="Noto Sans CJK SC")
        # emblem above the ribbon: a crown for a win, a cracked shield for a loss
        ey = h * 0.3
        if victory:
            pts = [(cx - 60, ey + 34), (cx - 70, ey - 30), (cx - 30, ey), (cx, ey - 48), (cx + 30, ey), (cx + 70, ey - 30), (cx + 60, ey + 34)]
            soft_shadow(cr, lambda c: kit.rounded_poly(c, pts, 6), dy=5, spread=6)
            fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 6), vgrad(ey - 48, ey + 34, "#fff3a0", cols[0], cols[1]), INK, 5)
            for x, y in ((cx - 70, ey - 34), (cx, ey - 52), (cx + 70, ey - 34)):
                fill_stroke(cr, lambda c, x=x, y=y: circle(c, x, y, 10), rgrad(x - 3, y - 3, 1, 10, "#ffffff", "#ff5a7a"), INK, 3)
            kit.draw_gem(cr, cx, ey + 12, 16, shadow=False)
        else:
            pts = [(cx - 50, ey - 44), (cx + 50, ey - 44), (cx + 50, ey), (cx, ey + 46), (cx - 50, ey)]
            soft_shadow(cr, lambda c: kit.rounded_poly(c, pts, 14), dy=5, spread=6)
            fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 14), vgrad(ey - 44, ey + 46, "#c8cfdc", "#7d8699"), INK, 5)
            cr.move_to(cx + 6, ey - 44)
            cr.line_to(cx - 8, ey - 14)
            cr.line_to(cx + 10, ey + 4)
            cr.line_to(cx - 2, ey + 40)
            src(cr, INK)
            cr.set_line_width(5)
            cr.stroke()
    return draw


add("Textures/UI/Dialog/LevelComplete/victory", 520, 260, _result(True))
add("Textures/UI/Dialog/LevelComplete/defeat", 520, 260, _result(False))


# the result dialog's own pieces: its board, the three star slots and the three buttons
RESULT = "Textures/UI/Dialog/LevelComplete/"


@sprite(RESULT + "panel", 640, 420, border=(64, 64, 64, 64))
def result_panel(cr, w, h):
    """The result board: a deep blue frame with a golden rim and a lighter inner field."""
    path = lambda c: rrect(c, 10, 10, w - 20, h - 26, 40)
    soft_shadow(cr, path, dy=8, spread=10, alpha=0.45)
    fill_stroke(cr, path, vgrad(10, h - 16, "#ffe27a", "#f2a516", "#c87a0a"), INK, 6)
    inner = lambda c: rrect(c, 26, 26, w - 52, h - 58, 28)
    fill_stroke(cr, inner, vgrad(26, h - 32, "#4f74c8", "#2b3f8a", "#1f2c66"), darker("#c87a0a", 0.25), 4)
    cr.save()
    inner(cr)
    cr.clip()
    rrect(cr, 34, 32, w - 68, (h - 58) * 0.3, 22)
    cr.set_source(vgrad(32, 32 + (h - 58) * 0.3, (0, WHITE, 0.22), (1, WHITE, 0.0)))
    cr.fill()
    cr.restore()
    rrect(cr, 15, 15, w - 30, h - 36, 36)
    src(cr, WHITE, 0.45)
    cr.set_line_width(2)
    cr.stroke()
    for x, y in ((34, 34), (w - 34, 34), (34, h - 40), (w - 34, h - 40)):
        fill_stroke(cr, lambda c, x=x, y=y: circle(c, x, y, 7), rgrad(x - 2, y - 2, 1, 8, "#ffffff", "#d0a040"), INK, 2.5)


@sprite(RESULT + "star", 100, 100)
def result_star(cr, w, h):
    kit.draw_star(cr, w / 2, h / 2 + 2, w * 0.44)


@sprite(RESULT + "star_empty", 100, 100)
def result_star_empty(cr, w, h):
    kit.draw_star(cr, w / 2, h / 2 + 2, w * 0.44, empty=True, shadow=False)


def _replay_glyph(cr, cx, cy, r):
    cr.save()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for colour, lw in ((INK, r * 0.34), (WHITE, r * 0.18)):
        cr.new_path()
        cr.arc(cx, cy, r * 0.55, math.radians(-30), math.radians(250))
        src(cr, colour)
        cr.set_line_width(lw)
        cr.stroke()
    cr.restore()
    tip = (cx + r * 0.55 * math.cos(math.radians(-30)), cy + r * 0.55 * math.sin(math.radians(-30)))
    pts = [(tip[0] - r * 0.32, tip[1] - r * 0.12), (tip[0] + r * 0.3, tip[1] - r * 0.22), (tip[0] + r * 0.06, tip[1] + r * 0.34)]
    fill_stroke(cr, lambda c: kit.rounded_poly(c, pts, 2), WHITE, INK, r * 0.1)


def _next_glyph(cr, cx, cy, r):
    for dx in (-0.28, 0.22):
        pts = [(cx + (dx - 0.22) * r, cy - r * 0.5), (cx + (dx + 0.3) * r, cy), (cx + (dx - 0.22) * r, cy + r * 0.5)]
        fill_stroke(cr, lambda c, pts=pts: kit.rounded_poly(c, pts, 3), WHITE, INK, r * 0.1)


def _menu_glyph(cr, cx, cy, r):
    for dy in (-0.38, 0, 0.38):
        fill_stroke(cr, lambda c, dy=dy: rrect(c, cx - r * 0.55, cy + dy * r - r * 0.11, r * 1.1, r * 0.22, r * 0.1), WHITE, INK, r * 0.09)


def _result_button(cols, glyph):
    def draw(cr, w, h):
        kit.glossy_rrect(cr, 5, 5, w - 10, h - 12, 24, cols, INK, 4.5)
        glyph(cr, w / 2, (h - 12) / 2 + 3, h * 0.36)
    return draw


add(RESULT + "btn_menu", 150, 84, _result_button(kit.BLUE, _menu_glyph))
add(RESULT + "btn_next", 150, 84, _result_button(kit.GREEN, _next_glyph))
add(RESULT + "btn_replay", 150, 84, _result_button(kit.ORANGE, _replay_glyph))
