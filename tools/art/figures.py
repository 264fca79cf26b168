"""The battle's figures: 8 defender units and 9 enemy creatures, every frame of every state, their
icons and cards, and the animator clip files (assets/Animations/Units|Enemies/<Name>.json).

Units face right (they shoot to the right), enemies face left (they walk to the left). Frames are
drawn at FRAME x FRAME with the feet at FOOT px from the top; a frame is one call of the figure's
drawer with a pose (bob, recoil, flash, swing, leg phase, fall, alpha).
"""
import json
import math
import pathlib

import cairo

from art import kit
from art.kit import (INK, WHITE, src, rrect, circle, ellipse, poly, vgrad, lgrad, rgrad, fill_stroke, soft_shadow,
                     lighter, darker, add)

FRAME = 160
BOSS_FRAME = 224
FOOT = 136  # feet line in a FRAME image (pivot y = 1 - FOOT / FRAME)

UNIT_IDS = ["%02d" % i for i in range(1, 9)]
ENEMY_IDS = ["%02d" % i for i in range(1, 10)]

# frames per state and clip length (seconds at speed 1)
UNIT_STATES = {"Idle": (6, 0.9, True), "Shoot": (5, 0.4, False), "Reload": (6, 0.8, False), "Dead": (6, 0.6, False)}
ENEMY_STATES = {"Idle": (6, 0.9, True), "Walk": (8, 0.8, True), "Attack": (6, 0.6, False), "Dead": (6, 0.6, False)}


class Pose:
    def __init__(self, **kw):
        self.bob = 0.0       # px up
        self.breath = 0.0    # 0..1 chest swell
        self.recoil = 0.0    # 0..1 gun kicked back
        self.flash = 0.0     # 0..1 muzzle flash
        self.reload = 0.0    # 0..1 magazine out (reload cycle)
        self.fall = 0.0      # 0..1 falling over
        self.alpha = 1.0
        self.leg = 0.0       # walk phase, radians
        self.swing = 0.0     # -1 (wound up) .. 1 (struck)
        self.hurt = 0.0      # 0..1 white flash
        self.__dict__.update(kw)


def unit_pose(state, k, n):
    t = k / n
    if state == "Idle":
        s = math.sin(2 * math.pi * t)
        return Pose(bob=2.5 * s, breath=0.5 + 0.5 * s)
    if state == "Shoot":
        kick = [1.0, 0.75, 0.45, 0.2, 0.0][min(k, 4)]
        return Pose(recoil=kick, flash=[1.0, 0.6, 0.15, 0, 0][min(k, 4)], bob=-1.5 * kick)
    if state == "Reload":
        return Pose(reload=math.sin(math.pi * (k + 0.5) / n), bob=-1.0 * math.sin(math.pi * t))
    # Dead
    f = min(1.0, (k + 1) / (n - 1))
    return Pose(fall=f, alpha=1.0 if k < n - 2 else 0.75, hurt=1.0 if k == 0 else 0.0)


def enemy_pose(state, k, n):
    t = k / n
    if state == "Idle":
        s = math.sin(2 * math.pi * t)
        return Pose(bob=2.0 * s, breath=0.5 + 0.5 * s)
    if state == "Walk":
        ph = 2 * math.pi * t
        return Pose(leg=ph, bob=2.5 * abs(math.sin(ph)))
    if state == "Attack":
        sw = [-0.6, -1.0, -0.4, 0.6, 1.0, 0.3][min(k, 5)]
        return Pose(swing=sw, bob=-2 if sw > 0.5 else 0)
    f = min(1.0, (k + 1) / (n - 1))
    return Pose(fall=f, alpha=1.0 if k < n - 2 else 0.7, hurt=1.0 if k == 0 else 0.0)


# ============================================================================================ units
# Each unit: colours (body, accent), helmet kind, weapon kind, build (width factor).
UNITS = {
    "01": dict(body=("#7bc950", "#3f8a2a"), skin="#ffd2a8", helmet="army", weapon="rifle", build=1.0),
    "02": dict(body=("#ffae4a", "#d96a12"), skin="#ffd2a8", helmet="mask", weapon="flamer", build=1.1),
    "03": dict(body=("#5fb2ff", "#2a62c9"), skin="#f3c49a", helmet="visor", weapon="laser", build=0.95),
    "04": dict(body=("#ff7a6e", "#c33a30"), skin="#eab58a", helmet="cap", weapon="shotgun", build=1.15),
    "05": dict(body=("#b7bdc9", "#6b7386"), skin="#ffd2a8", helmet="none", weapon="cannon", build=1.0),
    "06": dict(body=("#b889ff", "#6c3ccc"), skin="#d9a47c", helmet="beret", weapon="gatling", build=1.3),
    "07": dict(body=("#ffe35a", "#d9a410"), skin="#ffd2a8", helmet="goggles", weapon="bazooka", build=1.05),
    "08": dict(body=("#62e8d2", "#1b9a8b"), skin="#cfe9ff", helmet="robot", weapon="tesla", build=1.1),
}

GOLD_TRIM = ("#ffe98a", "#e6a412")


def _flash(cr, x, y, s, a, colour=("#fffbd0", "#ffb020")):
    if a <= 0:
        return
    pts = kit.star_points(x + s * 0.6, y, s, s * 0.45, n=6, rot=0)
    cr.save()
    poly(cr, pts)
    cr.set_source(rgrad(x + s * 0.6, y, 0, s, (0, colour[0], a), (0.6, colour[1], a * 0.9), (1, colour[1], 0)))
    cr.fill()
    circle(cr, x + s * 0.5, y, s * 0.35)
    src(cr, WHITE, a)
    cr.fill()
    cr.restore()


def _weapon(cr, kind, x, y, up, p, cols):
    """The weapon held at hand position (x, y), pointing right. Returns the muzzle point."""
    big = 1.25 if up else 1.0
    rx = -10 * p.recoil
    x += rx
    metal = vgrad(y - 10, y + 10, "#8e97aa", "#4b5366")
    trim = GOLD_TRIM if up else None

    def body(path, paint=metal):
        fill_stroke(cr, path, paint, INK, 3)

    if kind == "rifle":
        L = 52 * big
        body(lambda c: rrect(c, x - 14, y - 5, L, 10, 3))
        body(lambda c: rrect(c, x - 22, y - 3, 14, 12, 3), vgrad(y, y + 10, "#a46a36", "#6e4020"))
        body(lambda c: rrect(c, x + 2, y + 3, 7, 12, 2), vgrad(y, y + 14, "#555d70", "#2e3444"))
        if up:
            body(lambda c: rrect(c, x + 10, y - 11, 18, 6, 2), vgrad(y - 11, y - 5, *trim))
        return x - 14 + L, y
    if kind == "flamer":
        L = 44 * big
        body(lambda c: rrect(c, x - 12, y - 6, L, 12, 5), vgrad(y - 6, y + 6, "#ff9d3a", "#c4500a"))
        body(lambda c: rrect(c, x - 12 + L - 6, y - 8, 12, 16, 3))
        if up:
            body(lambda c: rrect(c, x, y - 9, 16, 5, 2), vgrad(y - 9, y - 4, *trim))
        return x - 12 + L + 6, y
    if kind == "laser":
        L = 64 * big
        body(lambda c: rrect(c, x - 16, y - 5, L, 9, 4), vgrad(y - 5, y + 4, "#e8f3ff", "#7f9cc8"))
        body(lambda c: rrect(c, x + 2, y - 13, 22, 8, 3), vgrad(y - 13, y - 5, "#5fdcff", "#1a86c8"))
        circle(cr, x - 16 + L, y, 4)
        src(cr, "#6ff7ff")
        cr.fill()
        if up:
            body(lambda c: rrect(c, x + 26, y - 10, 14, 5, 2), vgrad(y - 10, y - 5, *trim))
        return x - 16 + L + 2, y
    if kind == "shotgun":
        L = 46 * big
        body(lambda c: rrect(c, x - 14, y - 7, L, 7, 3))
        body(lambda c: rrect(c, x - 14, y, L - 6, 6, 3))
        body(lambda c: rrect(c, x - 24, y - 5, 14, 13, 4), vgrad(y, y + 10, "#a46a36", "#6e4020"))
        body(lambda c: rrect(c, x + 8 - 6 * p.reload, y + 1, 12, 8, 3), vgrad(y, y + 9, "#c98a4b", "#8e5428"))
        if up:
            body(lambda c: rrect(c, x - 4, y - 11, 26, 5, 2), vgrad(y - 11, y - 6, *trim))
        return x - 14 + L, y - 3
    if kind == "gatling":
        L = 48 * big
        for i, dy in enumerate((-8, -2, 4)):
            body(lambda c, dy=dy: rrect(c, x - 6, y + dy - 3, L, 6, 3))
        body(lambda c: rrect(c, x - 20, y - 12, 22, 24, 6), vgrad(y - 12, y + 12, "#9aa3b8", "#4b5366"))
        body(lambda c: rrect(c, x + L - 12, y - 11, 8, 22, 3), vgrad(y - 11, y + 11, *(trim or ("#c8cfdc", "#6b7386"))))
        return x - 6 + L, y - 2
    if kind == "bazooka":
        L = 62 * big
        body(lambda c: rrect(c, x - 30, y - 9, L, 18, 8), vgrad(y - 9, y + 9, "#7fa65a", "#41602a"))
        body(lambda c: rrect(c, x - 30 + L - 8, y - 11, 12, 22, 4), vgrad(y - 11, y + 11, *(trim or ("#c8cfdc", "#6b7386"))))
        body(lambda c: rrect(c, x - 2, y + 7, 7, 11, 2), vgrad(y, y + 18, "#555d70", "#2e3444"))
        if p.reload > 0.1:  # a rocket being slid in at the back
            body(lambda c: rrect(c, x - 30 - 22 * p.reload, y - 5, 20, 10, 5), vgrad(y - 5, y + 5, "#ff8a5a", "#c83a1a"))
        return x - 30 + L + 4, y
    if kind == "tesla":
        L = 40 * big
        body(lambda c: rrect(c, x - 12, y - 6, L, 12, 5), vgrad(y - 6, y + 6, "#dff6ff", "#6fa8c8"))
        for i in range(3):
            circle(cr, x + 2 + i * 9, y, 5.5)
            cr.set_source(rgrad(x + 2 + i * 9, y, 0, 6, "#ffffff", "#43e6ff"))
            cr.fill_preserve()
            src(cr, INK)
            cr.set_line_width(2)
            cr.stroke()
        body(lambda c: circle(c, x - 12 + L + 6, y, 9 * big), rgrad(x - 6 + L, y - 3, 1, 10 * big, "#ffffff", "#7ff6ff", "#19a6c8"))
        return x - 12 + L + 12, y
    return x, y


def _helmet(cr, kind, hx, hy, r, cols, up):
    body, acc = cols["body"]
    trim = GOLD_TRIM
    if kind == "army":
        fill_stroke(cr, lambda c: (c.new_sub_path(), c.arc(hx, hy - 2, r * 1.08, math.pi, 2 * math.pi), c.close_path()),
                    vgrad(hy - r, hy, lighter(body, 0.1), acc), INK, 3.5)
        fill_stroke(cr, lambda c: rrect(c, hx - r * 1.2, hy - 5, r * 2.4, 7, 3), vgrad(hy - 5, hy + 2, body, acc), INK, 3)
        if up:
            fill_stroke(cr, lambda c: rrect(c, hx - r * 1.2, hy - 5, r * 2.4, 7, 3), vgrad(hy - 5, hy + 2, *trim), INK, 3)
    elif kind == "mask":
        fill_stroke(cr, lambda c: circle(c, hx, hy, r * 1.05), vgrad(hy - r, hy + r, lighter(body, 0.1), acc), INK, 3.5)
        fill_stroke(cr, lambda c: ellipse(c, hx + r * 0.35, hy + 1, r * 0.55, r * 0.42), vgrad(hy - 8, hy + 8, "#c9f2ff", "#4aa6d8"),
                    INK, 3)
        fill_stroke(cr, lambda c: circle(c, hx + r * 0.5, hy + r * 0.65, r * 0.28), "#5b6478", INK, 3)
        if up:
            fill_stroke(cr, lambda c: rrect(c, hx - r, hy - r * 0.95, r * 2, 6, 3), vgrad(0, 1, *trim), INK, 2.5)
        return
    elif kind == "visor":
        fill_stroke(cr, lambda c: (c.new_sub_path(), c.arc(hx, hy, r * 1.05, math.pi * 0.95, math.pi * 2.05), c.close_path()),
                    vgrad(hy - r, hy, "#eef6ff", "#9cb3d6"), INK, 3.5)
        fill_stroke(cr, lambda c: rrect(c, hx - r * 0.1, hy - 6, r * 1.15, 9, 4), vgrad(hy - 6, hy + 3, "#7ff6ff", "#1a86c8"), INK, 3)
        if up:
            fill_stroke(cr, lambda c: poly(c, [(hx - r * 0.9, hy - r * 0.7), (hx - r * 0.3, hy - r * 1.5), (hx - r * 0.1, hy - r * 0.8)]),
                        vgrad(0, 1, *trim), INK, 2.5)
    elif kind == "cap":
        fill_stroke(cr, lambda c: (c.new_sub_path(), c.arc(hx, hy - 3, r, math.pi, 2 * math.pi), c.close_path()),
                    vgrad(hy - r, hy, body, acc), INK, 3.5)
        fill_stroke(cr, lambda c: rrect(c, hx, hy - 7, r * 1.5, 6, 3), vgrad(0, 1, acc, darker(acc)), INK, 3)
        if up:
            kit.draw_star(cr, hx - 1, hy - r * 0.55, 6, shadow=False, width=1.5)
    elif kind == "beret":
        fill_stroke(cr, lambda c: ellipse(c, hx - 3, hy - r * 0.75, r * 1.1, r * 0.45), vgrad(hy - r, hy, lighter(body, 0.1), acc),
                    INK, 3.5)
        if up:
            kit.draw_star(cr, hx + 4, hy - r * 0.8, 7, shadow=False, width=1.5)
    elif kind == "goggles":
        fill_stroke(cr, lambda c: (c.new_sub_path(), c.arc(hx, hy - 1, r * 1.05, math.pi, 2 * math.pi), c.close_path()),
                    vgrad(hy - r, hy, "#a46a36", "#6e4020"), INK, 3.5)
        for dx in (-4, 8):
            fill_stroke(cr, lambda c, dx=dx: circle(c, hx + dx, hy - r * 0.55, 5.5), vgrad(0, 1, "#bff6ff", "#3aa0d8") if not up
                        else vgrad(hy - r, hy, *trim), INK, 2.5)
    elif kind == "robot":
        return  # the robot's head is its helmet; drawn by the body


def draw_unit(cr, uid, up, p, size=FRAME):
    cols = UNITS[uid]
    body, acc = cols["body"]
    s = size / FRAME
    cr.save()
    cr.scale(s, s)
    cx, foot = 70, FOOT
    # shadow on the ground
    ellipse(cr, cx + 6, foot + 2, 34 * cols["build"], 7)
    src(cr, "#1a0f24", 0.28 * p.alpha)
    cr.fill()
    cr.push_group()
    if p.fall > 0:  # topple backwards, shrinking a little, so the body stays inside the frame
        k = 1 - 0.25 * p.fall
        cr.translate(cx + 16 * p.fall, foot)
        cr.rotate(-math.radians(70) * p.fall)
        cr.scale(k, k)
        cr.translate(-cx, -foot + 6 * p.fall)
    y0 = foot - p.bob
    if cols["weapon"] == "cannon":
        _draw_cannon(cr, cx, foot, p, up, cols)
    else:
        _draw_soldier(cr, uid, cx, y0, foot, p, up, cols)
    if p.hurt > 0:
        cr.set_operator(cairo.OPERATOR_ATOP)
        src(cr, WHITE, 0.55 * p.hurt)
        cr.paint()
        cr.set_operator(cairo.OPERATOR_OVER)
    cr.pop_group_to_source()
    cr.paint_with_alpha(p.alpha)
    cr.restore()


def _draw_soldier(cr, uid, cx, y0, foot, p, up, cols):
    body, acc = cols["body"]
    b = cols["build"]
    robot = cols["helmet"] == "robot"
    # legs
    for dx in (-9, 7):
        fill_stroke(cr, lambda c, dx=dx: rrect(c, cx + dx * b - 6, foot - 26, 13, 26, 5),
                    vgrad(foot - 26, foot, darker(acc, 0.15), darker(acc, 0.4)), INK, 3.5)
        fill_stroke(cr, lambda c, dx=dx: rrect(c, cx + dx * b - 8, foot - 8, 19, 9, 4), vgrad(foot - 8, foot, "#5a4636", "#2e2018"), INK, 3)
    # back pack / tank
    if cols["weapon"] == "flamer":
        fill_stroke(cr, lambda c: rrect(c, cx - 34 * b, y0 - 66, 18, 38, 8), vgrad(y0 - 66, y0 - 28, "#dfe6ef", "#8d96aa"), INK, 3.5)
    if cols["weapon"] == "gatling":
        fill_stroke(cr, lambda c: rrect(c, cx - 36 * b, y0 - 62, 20, 30, 6), vgrad(y0 - 62, y0 - 32, "#7a5a3a", "#4a3020"), INK, 3.5)
    # torso
    tw, th = 40 * b + 2 * p.breath, 38
    tx, ty = cx - tw / 2, y0 - 24 - th
    fill_stroke(cr, lambda c: rrect(c, tx, ty, tw, th, 13), vgrad(ty, ty + th, lighter(body, 0.15), body, acc), INK, 4)
    rrect(cr, tx + 6, ty + 4, tw - 12, 9, 5)
    src(cr, WHITE, 0.35)
    cr.fill()
    # belt
    fill_stroke(cr, lambda c: rrect(c, tx + 1, ty + th - 10, tw - 2, 7, 2), "#5a4030" if not up else vgrad(0, 1, *GOLD_TRIM), INK, 2.5)
    if up:  # gold shoulder pads and a chest star
        for sx in (tx - 4, tx + tw - 14):
            fill_stroke(cr, lambda c, sx=sx: rrect(c, sx, ty - 3, 18, 11, 5), vgrad(ty - 3, ty + 8, *GOLD_TRIM), INK, 3)
        kit.draw_star(cr, cx + 2, ty + 18, 7, shadow=False, width=1.5)
    # head
    hx, hy, r = cx + 2, ty - 16, 19
    if robot:
        fill_stroke(cr, lambda c: rrect(c, hx - 20, hy - 18, 40, 34, 10), vgrad(hy - 18, hy + 16, "#eef6ff", "#8fb0c8"), INK, 4)
        fill_stroke(cr, lambda c: rrect(c, hx - 10, hy - 8, 28, 14, 6), "#203048", INK, 3)
        circle(cr, hx + 7, hy - 1, 4.5)
        src(cr, "#7ff6ff" if not up else "#ffe066")
        cr.fill()
        cr.move_to(hx - 4, hy - 18)
        cr.line_to(hx - 8, hy - 30)
        src(cr, INK)
        cr.set_line_width(3)
        cr.stroke()
        fill_stroke(cr, lambda c: circle(c, hx - 8, hy - 31, 5), rgrad(hx - 9, hy - 32, 0, 5, "#ffffff", "#ff5a7a") if not up
                    else rgrad(hx - 9, hy - 32, 0, 5, "#ffffff", "#ffc400"), INK, 2.5)
        if up:
            fill_stroke(cr, lambda c: rrect(c, hx - 20, hy + 8, 40, 7, 3), vgrad(0, 1, *GOLD_TRIM), INK, 2.5)
    else:
        fill_stroke(cr, lambda c: circle(c, hx, hy, r), rgrad(hx - 5, hy - 6, 2, r + 4, lighter(cols["skin"], 0.3), cols["skin"],
                                                              darker(cols["skin"], 0.15)), INK, 4)
        # face: eye, brow, cheek
        if cols["helmet"] not in ("mask",):
            ellipse(cr, hx + 8, hy + 1, 3.2, 4.2)
            src(cr, INK)
            cr.fill()
            circle(cr, hx + 9, hy - 0.5, 1.2)
            src(cr, WHITE)
            cr.fill()
            cr.move_to(hx + 3, hy - 6)
            cr.line_to(hx + 13, hy - 5 - (2 if uid in ("04", "06") else 0))
            src(cr, INK)
            cr.set_line_width(2.5)
            cr.stroke()
            ellipse(cr, hx + 4, hy + 8, 4, 2.5)
            src(cr, "#ff8a8a", 0.5)
            cr.fill()
            cr.move_to(hx + 8, hy + 10)
            cr.line_to(hx + 14, hy + 9)
            src(cr, INK)
            cr.set_line_width(2)
            cr.stroke()
        _helmet(cr, cols["helmet"], hx, hy, r, cols, up)
    # arms + weapon
    hand_x, hand_y = cx + 12, ty + 20
    fill_stroke(cr, lambda c: rrect(c, cx - 10, ty + 8, 28, 11, 5), vgrad(ty + 8, ty + 19, body, acc), INK, 3.5)
    mx, my = _weapon(cr, cols["weapon"], hand_x, hand_y, up, p, cols)
    fill_stroke(cr, lambda c: circle(c, hand_x - 10 * p.recoil, hand_y + 2, 6), cols["skin"] if not robot else "#cfe0ee", INK, 3)
    if p.reload > 0.05 and cols["weapon"] not in ("bazooka",):
        # the off hand lifts a fresh magazine / canister up to the weapon
        ry = hand_y + 30 - 26 * p.reload
        fill_stroke(cr, lambda c: rrect(c, hand_x - 6, ry, 10, 14, 3), vgrad(ry, ry + 14, "#ffd65a", "#c88a10"), INK, 2.5)
        fill_stroke(cr, lambda c: circle(c, hand_x - 2, ry + 15, 5.5), cols["skin"] if not robot else "#cfe0ee", INK, 3)
    flash_cols = {"flamer": ("#fff2a0", "#ff5a10"), "laser": ("#e0ffff", "#30d8ff"), "tesla": ("#ffffff", "#6ff0ff")}
    _flash(cr, mx, my, 16 * (1.3 if up else 1.0), p.flash, flash_cols.get(cols["weapon"], ("#fffbd0", "#ffb020")))


def _draw_cannon(cr, cx, foot, p, up, cols):
    body, acc = cols["body"]
    # barrel on a carriage with two wheels; a little gunner's helmet peeks from behind
    y = foot - 34 - p.bob * 0.5
    rec = -8 * p.recoil
    L = 66 * (1.2 if up else 1.0)
    cr.save()
    cr.translate(cx + rec, y)
    cr.rotate(math.radians(-8))
    fill_stroke(cr, lambda c: rrect(c, -22, -13, L, 26, 12), vgrad(-13, 13, "#8c96aa", "#3e4557"), INK, 4)
    fill_stroke(cr, lambda c: rrect(c, L - 30, -16, 12, 32, 5), vgrad(-16, 16, *(GOLD_TRIM if up else ("#c8cfdc", "#6b7386"))), INK, 3.5)
    rrect(cr, -16, -9, L - 20, 6, 3)
    src(cr, WHITE, 0.35)
    cr.fill()
    if up:
        for bx in (4, 20):
            fill_stroke(cr, lambda c, bx=bx: rrect(c, bx, -14, 6, 28, 2), vgrad(-14, 14, *GOLD_TRIM), INK, 2)
    _flash(cr, L - 18, 0, 20 * (1.3 if up else 1.0), p.flash)
    cr.restore()
    # carriage
    fill_stroke(cr, lambda c: poly(c, [(cx - 36, foot - 16), (cx + 14, foot - 30), (cx + 22, foot - 16)]),
                vgrad(foot - 30, foot - 12, "#c98a4b", "#8e5428"), INK, 3.5)
    for wx in (cx - 24, cx + 12):
        fill_stroke(cr, lambda c, wx=wx: circle(c, wx, foot - 12, 13), rgrad(wx - 3, foot - 15, 1, 14, "#d9a46a", "#8e5428", "#5a3418"),
                    INK, 3.5)
        for i in range(4):
            a = math.radians(45 * i + 30 * p.recoil)
            cr.move_to(wx - 10 * math.cos(a), foot - 12 - 10 * math.sin(a))
            cr.line_to(wx + 10 * math.cos(a), foot - 12 + 10 * math.sin(a))
        src(cr, INK)
        cr.set_line_width(2)
        cr.stroke()
        circle(cr, wx, foot - 12, 3.5)
        src(cr, "#ffd65a" if up else "#c8cfdc")
        cr.fill()
    # reload: a cannonball lifted into the muzzle side
    if p.reload > 0.05:
        by = foot - 20 - 30 * p.reload
        fill_stroke(cr, lambda c: circle(c, cx - 40, by, 9), rgrad(cx - 43, by - 3, 1, 10, "#8c96aa", "#2e3444"), INK, 3)


# ============================================================================================ enemies
# Each enemy: colours, size (px of body height at FRAME), shape, extras.
ENEMIES = {
    "01": dict(body=("#9be06a", "#4f9a34"), shape="blob", h=54, w=50, legs=2, arm="claw", eye="one", mouth="grin", scale=1.4),
    "02": dict(body=("#c89cff", "#7a46c8"), shape="imp", h=70, w=40, legs=2, arm="spear", eye="two", mouth="fang", horns=True, scale=1.15),
    "03": dict(body=("#e8f6ff", "#8cc4e8"), shape="yeti", h=78, w=56, legs=2, arm="fist", eye="two", mouth="fang", fur=True, scale=1.2),
    "04": dict(body=("#d39a5a", "#7a4a22"), shape="beetle", h=44, w=74, legs=6, arm="pincer", eye="two", mouth="none", scale=1.35),
    "05": dict(body=("#b8b0a8", "#6e655e"), shape="golem", h=82, w=60, legs=2, arm="rock", eye="glow", mouth="none", scale=1.05),
    "06": dict(body=("#ff7a6e", "#c0352c"), shape="ball", h=50, w=52, legs=2, arm="none", eye="two", mouth="grin", fuse=True, scale=1.35),
    "07": dict(body=("#ffb347", "#d0661a"), shape="barrel", h=64, w=50, legs=2, arm="claw", eye="glow", mouth="grin", bomb=True, scale=1.25),
    "08": dict(body=("#ff6a5a", "#8e1e28"), shape="boss", h=120, w=92, legs=2, arm="club", eye="two", mouth="fang", horns=True, scale=1.1),
    "09": dict(body=("#9ad0ff", "#3a6fc8"), shape="bot", h=60, w=46, legs=2, arm="none", eye="one", mouth="none", dish=True, scale=1.25),
}


def draw_enemy(cr, eid, p, size=None):
    d = ENEMIES[eid]
    base = BOSS_FRAME if eid == "08" else FRAME
    size = size or base
    s = size / base
    cr.save()
    cr.scale(s, s)
    # enemies face left: draw facing right, mirrored
    cr.translate(base, 0)
    cr.scale(-1, 1)
    foot = base * FOOT / FRAME
    cx = base * 0.46
    ellipse(cr, cx, foot + 2, d["w"] * 0.62, 7 * base / FRAME)
    src(cr, "#1a0f24", 0.28 * p.alpha)
    cr.fill()
    cr.push_group()
    f = d.get("scale", 1.35)
    cr.translate(cx, foot)
    cr.scale(f, f)
    cr.translate(-cx, -foot)
    if p.swing:  # attacks lean into the blow; the bomber swells up before it bursts
        cr.translate(cx + 6 * max(0.0, p.swing), foot)
        cr.rotate(math.radians(7) * p.swing)
        if d.get("fuse"):
            cr.scale(1 + 0.14 * max(0.0, p.swing), 1 + 0.14 * max(0.0, p.swing))
        cr.translate(-cx, -foot)
    if p.fall > 0:  # keel over backwards, shrinking a little, so the body stays inside the frame
        k = 1 - 0.25 * p.fall
        cr.translate(cx + 16 * p.fall, foot)
        cr.rotate(-math.radians(70) * p.fall)
        cr.scale(k, k)
        cr.translate(-cx, -foot + 6 * p.fall)
    _creature(cr, eid, d, cx, foot, p)
    if p.hurt > 0:
        cr.set_operator(cairo.OPERATOR_ATOP)
        src(cr, WHITE, 0.55 * p.hurt)
        cr.paint()
        cr.set_operator(cairo.OPERATOR_OVER)
    cr.pop_group_to_source()
    cr.paint_with_alpha(p.alpha)
    cr.restore()


def _creature(cr, eid, d, cx, foot, p):
    top, bot = d["body"]
    w, h = d["w"], d["h"]
    leg_h = 16 if d["shape"] not in ("boss", "golem", "yeti") else 24
    if d["shape"] == "beetle":
        leg_h = 12
    y_body_bot = foot - leg_h + 4 - p.bob
    y_body_top = y_body_bot - h
    # legs (walk phase alternates)
    nlegs = d["legs"]
    for i in range(nlegs):
        if nlegs == 2:
            lx = cx + (-w * 0.22 if i == 0 else w * 0.18)
            ph = p.leg + (0 if i == 0 else math.pi)
        else:
            lx = cx - w * 0.38 + i * w * 0.15
            ph = p.leg + (i % 2) * math.pi
        swing = 10 * math.sin(ph) if p.leg else 0
        lift = max(0, 7 * math.cos(ph)) if p.leg else 0
        lw = 12 if d["shape"] != "beetle" else 6
        if d["shape"] == "boss":
            lw = 22
        fill_stroke(cr, lambda c, lx=lx, swing=swing, lift=lift, lw=lw: rrect(c, lx - lw / 2 + swing, y_body_bot - 8, lw, foot - y_body_bot + 8 - lift, lw / 2.4),
                    vgrad(y_body_bot, foot, darker(bot, 0.1), darker(bot, 0.35)), INK, 3.5)
        if d["shape"] in ("boss", "golem", "yeti", "imp"):
            fill_stroke(cr, lambda c, lx=lx, swing=swing, lift=lift, lw=lw: rrect(c, lx - lw / 2 - 3 + swing, foot - 8 - lift, lw + 8, 9, 4),
                        darker(bot, 0.45), INK, 3)
    # back extras
    if d.get("fuse"):
        fill_stroke(cr, lambda c: circle(c, cx - w * 0.42, y_body_top + h * 0.35, 15), rgrad(cx - w * 0.45, y_body_top + h * 0.3, 1, 16,
                    "#7a7f90", "#2e3240"), INK, 3.5)
        cr.move_to(cx - w * 0.5, y_body_top + h * 0.35 - 14)
        cr.curve_to(cx - w * 0.6, y_body_top - 10, cx - w * 0.3, y_body_top - 14, cx - w * 0.4, y_body_top - 22)
        src(cr, "#6e4a2a")
        cr.set_line_width(3.5)
        cr.stroke()
        _flash(cr, cx - w * 0.4 - 6, y_body_top - 23, 8 + 3 * abs(math.sin(p.leg * 2 + p.swing * 3)), 1.0)
    if d.get("dish"):
        dx, dy = cx - 2, y_body_top - 6
        cr.move_to(dx, dy + 6)
        cr.line_to(dx, dy - 10)
        src(cr, INK)
        cr.set_line_width(4)
        cr.stroke()
        fill_stroke(cr, lambda c: (c.new_sub_path(), c.arc(dx, dy - 12, 14, math.pi * 1.1, math.pi * 1.9), c.close_path()),
                    vgrad(dy - 26, dy - 12, "#ffffff", "#9aa3b8"), INK, 3)
        fill_stroke(cr, lambda c: circle(c, dx, dy - 22, 4), "#ff5a7a", INK, 2)
    # arms behind
    _enemy_arm(cr, d, cx - w * 0.3, y_body_top + h * 0.5, p, back=True)
    # body
    shape = d["shape"]
    bx, by, bw, bh = cx - w / 2, y_body_top, w, h
    paint = vgrad(by, by + bh, lighter(top, 0.15), top, bot)
    if shape in ("blob", "ball"):
        path = lambda c: ellipse(c, cx, by + bh / 2, bw / 2 + p.breath, bh / 2 - p.breath * 0.5)
    elif shape == "beetle":
        path = lambda c: (c.new_sub_path(), c.arc(cx, by + bh, bw / 2, math.pi, 2 * math.pi), c.close_path())
    elif shape == "barrel":
        path = lambda c: rrect(c, bx, by, bw, bh, 16)
    elif shape == "bot":
        path = lambda c: rrect(c, bx, by, bw, bh, 12)
    elif shape == "golem":
        pts = [(bx + 6, by + 10), (bx + bw * 0.55, by), (bx + bw, by + 14), (bx + bw - 2, by + bh), (bx + 4, by + bh)]
        path = lambda c: kit.rounded_poly(c, pts, 10)
    else:  # imp, yeti, boss: a rounded pear
        def path(c):
            c.move_to(cx, by)
            c.curve_to(cx + bw * 0.6, by, cx + bw * 0.62, by + bh, cx + bw * 0.3, by + bh)
            c.line_to(cx - bw * 0.3, by + bh)
            c.curve_to(cx - bw * 0.62, by + bh, cx - bw * 0.6, by, cx, by)
            c.close_path()
    fill_stroke(cr, path, paint, INK, 4.5 if shape != "boss" else 6)
    # belly / markings
    cr.save()
    path(cr)
    cr.clip()
    if shape == "beetle":
        cr.move_to(cx, by)
        cr.line_to(cx, by + bh)
        src(cr, INK)
        cr.set_line_width(3)
        cr.stroke()
        for sx in (-1, 1):
            circle(cr, cx + sx * bw * 0.2, by + bh * 0.55, 5)
            src(cr, darker(bot, 0.2), 0.8)
            cr.fill()
    elif shape == "barrel":
        for yy in (by + bh * 0.28, by + bh * 0.72):
            cr.rectangle(bx, yy - 4, bw, 8)
            cr.set_source(vgrad(yy - 4, yy + 4, "#c8cfdc", "#6b7386"))
            cr.fill()
    elif shape == "bot":
        fill_stroke(cr, lambda c: rrect(c, bx + 8, by + bh * 0.5, bw - 16, bh * 0.32, 6), "#203048", INK, 2.5)
        for i in range(3):
            circle(cr, bx + 14 + i * 9, by + bh * 0.66, 2.5)
            src(cr, ["#ff5a7a", "#ffe066", "#7ff6ff"][i])
            cr.fill()
    elif shape == "golem":
        src(cr, darker(bot, 0.25), 0.7)
        cr.set_line_width(2.5)
        for a, b in (((bx + 14, by + 30), (bx + 26, by + 44)), ((bx + bw - 16, by + 20), (bx + bw - 26, by + 38)),
                     ((bx + 20, by + bh - 14), (bx + 34, by + bh - 24))):
            cr.move_to(*a)
            cr.line_to(*b)
        cr.stroke()
    else:
        ellipse(cr, cx + bw * 0.08, by + bh * 0.68, bw * 0.3, bh * 0.24)
        src(cr, WHITE, 0.25)
        cr.fill()
    if d.get("fur"):
        for i in range(7):
            fx = bx + 6 + i * (bw - 12) / 6
            poly(cr, [(fx - 5, by + bh), (fx, by + bh - 10), (fx + 5, by + bh)])
        src(cr, darker(bot, 0.1), 0.6)
        cr.fill()
    cr.restore()
    # shine
    ellipse(cr, cx - bw * 0.12, by + bh * 0.2, bw * 0.22, bh * 0.09)
    src(cr, WHITE, 0.45)
    cr.fill()
    if d.get("horns"):
        for sx in (-1, 1):
            hx = cx + sx * bw * 0.22
            fill_stroke(cr, lambda c, hx=hx, sx=sx: kit.rounded_poly(c, [(hx - 6, by + 8), (hx + 6, by + 6), (hx + sx * 8 + 4, by - 18 * bh / 70)], 3),
                        vgrad(by - 18, by + 8, "#fff3d6", "#c8a070"), INK, 3)
    if d.get("bomb"):
        # a glowing countdown lamp on top
        fill_stroke(cr, lambda c: rrect(c, cx - 8, by - 12, 16, 14, 4), "#6b7386", INK, 3)
        circle(cr, cx, by - 14, 6)
        cr.set_source(rgrad(cx, by - 14, 0, 7, "#ffffff", "#ff3a2a"))
        cr.fill()
    # face (toward +x)
    fx, fy = cx + bw * 0.18, by + bh * (0.36 if shape not in ("beetle",) else 0.55)
    if shape == "beetle":
        fx = cx + bw * 0.36
    _face(cr, d, fx, fy, bw, bh, p)
    # arm in front
    _enemy_arm(cr, d, cx + w * 0.34, by + bh * 0.58, p, back=False)


def _face(cr, d, fx, fy, bw, bh, p):
    eye = d["eye"]
    sc = 1.6 if d["shape"] == "boss" else 1.0
    if eye == "one":
        fill_stroke(cr, lambda c: circle(c, fx, fy, 10 * sc), rgrad(fx - 2, fy - 2, 1, 10 * sc, "#ffffff", "#e8ecf4"), INK, 3)
        circle(cr, fx + 3, fy + 1, 4.5 * sc)
        src(cr, INK)
        cr.fill()
        circle(cr, fx + 4.5, fy - 1, 1.6 * sc)
        src(cr, WHITE)
        cr.fill()
    elif eye == "glow":
        for dx in (-6, 8):
            fill_stroke(cr, lambda c, dx=dx: ellipse(c, fx + dx * sc, fy, 5 * sc, 4 * sc), rgrad(fx + dx, fy, 0, 6, "#fffbd0", "#ff9a1a"), INK, 2.5)
    else:
        for dx in (-7, 7):
            fill_stroke(cr, lambda c, dx=dx: ellipse(c, fx + dx * sc, fy, 6 * sc, 7 * sc), "#ffffff", INK, 2.5)
            circle(cr, fx + dx * sc + 2.5 * sc, fy + 1, 3 * sc)
            src(cr, INK)
            cr.fill()
        # angry brows
        cr.move_to(fx - 14 * sc, fy - 10 * sc)
        cr.line_to(fx - 2 * sc, fy - 6 * sc)
        cr.move_to(fx + 14 * sc, fy - 11 * sc)
        cr.line_to(fx + 3 * sc, fy - 6 * sc)
        src(cr, INK)
        cr.set_line_width(3 * sc)
        cr.stroke()
    mouth = d["mouth"]
    my = fy + 14 * sc
    open_ = 4 + 5 * max(0.0, p.swing)
    if mouth == "grin":
        fill_stroke(cr, lambda c: (c.move_to(fx - 10 * sc, my - 2), c.curve_to(fx - 6, my + open_ * sc + 4, fx + 8, my + open_ * sc + 4, fx + 13 * sc, my - 3), c.close_path()),
                    "#6a1e2a", INK, 2.5)
        for tx in (fx - 4, fx + 4):
            poly(cr, [(tx - 2.5, my - 1), (tx + 2.5, my - 1), (tx, my + 4)])
            src(cr, WHITE)
            cr.fill()
    elif mouth == "fang":
        fill_stroke(cr, lambda c: rrect(c, fx - 10 * sc, my - 3, 22 * sc, (5 + open_) * sc * 0.8, 4), "#6a1e2a", INK, 2.5)
        for tx in (fx - 6 * sc, fx + 8 * sc):
            poly(cr, [(tx - 3 * sc, my - 3), (tx + 3 * sc, my - 3), (tx, my + 5 * sc)])
            src(cr, WHITE)
            cr.fill()


def _enemy_arm(cr, d, ax, ay, p, back):
    arm = d["arm"]
    if arm == "none":
        return
    top, bot = d["body"]
    sc = 1.7 if d["shape"] == "boss" else 1.0
    base_ang = 20 if back else -10
    ang = base_ang + (0 if back else -70 * p.swing)  # swing forward (+x) = rotate toward the target
    if back:
        ang += 6 * math.sin(p.leg)
    else:
        ang += -6 * math.sin(p.leg)
    cr.save()
    cr.translate(ax, ay)
    cr.rotate(math.radians(ang))
    L = 26 * sc
    colour = darker(bot, 0.15) if back else bot
    fill_stroke(cr, lambda c: rrect(c, -6 * sc, -6 * sc, 12 * sc, L + 6 * sc, 6 * sc), vgrad(0, L, top if not back else darker(top, 0.1), colour), INK, 3.5)
    tip = L
    if arm == "claw":
        for dx in (-5, 0, 5):
            poly(cr, [(dx * sc - 2.5, tip), (dx * sc + 2.5, tip), (dx * sc + 4, tip + 8 * sc)])
        src(cr, "#fff3d6")
        cr.fill_preserve()
        src(cr, INK)
        cr.set_line_width(1.5)
        cr.stroke()
    elif arm == "fist":
        fill_stroke(cr, lambda c: circle(c, 0, tip + 2, 10), vgrad(tip - 8, tip + 12, top, bot), INK, 3.5)
    elif arm == "pincer":
        fill_stroke(cr, lambda c: (c.new_sub_path(), c.arc(0, tip + 4, 9, math.radians(200), math.radians(520)), c.close_path()),
                    vgrad(tip - 5, tip + 13, lighter(bot, 0.2), darker(bot, 0.2)), INK, 3)
    elif arm == "spear" and not back:
        cr.save()
        cr.rotate(math.radians(-90))
        fill_stroke(cr, lambda c: rrect(c, -8, tip - 3, 62, 6, 3), vgrad(0, 1, "#c98a4b", "#8e5428"), INK, 2.5)
        fill_stroke(cr, lambda c: poly(c, [(54, tip - 8), (72, tip), (54, tip + 8)]), vgrad(tip - 8, tip + 8, "#eef2f8", "#8d96aa"), INK, 2.5)
        cr.restore()
    elif arm == "club" and not back:
        fill_stroke(cr, lambda c: kit.rounded_poly(c, [(-6, tip - 6), (6, tip - 6), (16, tip + 44), (-16, tip + 44)], 8),
                    vgrad(tip, tip + 44, "#b07a46", "#6e4020"), INK, 4)
        for sy in (tip + 18, tip + 34):
            for sx in (-10, 10):
                poly(cr, [(sx, sy - 4), (sx + (8 if sx > 0 else -8), sy), (sx, sy + 4)])
        src(cr, "#e8ecf4")
        cr.fill()
    elif arm == "rock" and not back:
        fill_stroke(cr, lambda c: kit.rounded_poly(c, [(-12, tip), (10, tip - 4), (16, tip + 14), (-4, tip + 22), (-16, tip + 12)], 5),
                    vgrad(tip - 4, tip + 22, "#cfc6bc", "#7a7068"), INK, 3.5)
    elif back and arm in ("spear", "club", "rock"):
        fill_stroke(cr, lambda c: circle(c, 0, tip + 2, 7 * sc), colour, INK, 3)
    cr.restore()


# ============================================================================================ registration
def _frames(prefix, states):
    out = {}
    for st, (n, length, loop) in states.items():
        out[st] = {"frames": ["%s/%s/%s_%d" % (prefix, st, st, k) for k in range(n)], "length": length, "loop": loop, "speed": 1}
    return out


def _unit_frame(uid, up, st, k, n):
    return lambda cr, w, h: draw_unit(cr, uid, up, unit_pose(st, k, n))


def _enemy_frame(eid, st, k, n):
    return lambda cr, w, h: draw_enemy(cr, eid, enemy_pose(st, k, n))


PIVOT = (0.5, round(1 - FOOT / FRAME, 3))

for _uid in UNIT_IDS:
    for _variant, _up in (("Normal", False), ("Upgrade", True)):
        for _st, (_n, _len, _loop) in UNIT_STATES.items():
            for _k in range(_n):
                add("Textures/Characters/Units/Unit_%s/%s/%s/%s_%d" % (_uid, _variant, _st, _st, _k), FRAME, FRAME,
                    _unit_frame(_uid, _up, _st, _k, _n), pivot=PIVOT)

for _eid in ENEMY_IDS:
    _size = BOSS_FRAME if _eid == "08" else FRAME
    for _st, (_n, _len, _loop) in ENEMY_STATES.items():
        for _k in range(_n):
            add("Textures/Characters/Enemies/Enemy_%s/%s/%s_%d" % (_eid, _st, _st, _k), _size, _size, _enemy_frame(_eid, _st, _k, _n),
                pivot=PIVOT)


def clip_files():
    """Animator clip files: {resource path: JSON text}."""
    files = {}
    for uid in UNIT_IDS:
        states = _frames("Textures/Characters/Units/Unit_%s/Normal" % uid, UNIT_STATES)
        files["Animations/Units/Unit_" + uid] = {"states": states, "default": "Idle"}
    for eid in ENEMY_IDS:
        states = _frames("Textures/Characters/Enemies/Enemy_%s" % eid, ENEMY_STATES)
        files["Animations/Enemies/Enemy_" + eid] = {"states": states, "default": "Walk"}
    return files


kit.CLIPS.update(clip_files())


# ============================================================================================ icons and cards
def _card_back(cr, w, h, colours, gold=False):
    soft_shadow(cr, lambda c: rrect(c, 6, 6, w - 12, h - 12, 18), dy=4, spread=5, alpha=0.4)
    rim = GOLD_TRIM if gold else ("#fff3d6", "#c89a5a")
    fill_stroke(cr, lambda c: rrect(c, 6, 6, w - 12, h - 12, 18), vgrad(6, h, *rim), INK, 4.5)
    fill_stroke(cr, lambda c: rrect(c, 14, 14, w - 28, h - 28, 12), rgrad(w / 2, h * 0.4, 4, h * 0.7, lighter(colours[0], 0.35), colours[0], colours[1]),
                darker(colours[1], 0.3), 3)
    # rays
    cr.save()
    rrect(cr, 14, 14, w - 28, h - 28, 12)
    cr.clip()
    for i in range(12):
        a0 = math.radians(i * 30)
        cr.move_to(w / 2, h * 0.45)
        cr.arc(w / 2, h * 0.45, h, a0, a0 + math.radians(12))
        cr.close_path()
    src(cr, WHITE, 0.12)
    cr.fill()
    rrect(cr, 18, 18, w - 36, (h - 36) * 0.3, 10)
    cr.set_source(vgrad(18, 18 + (h - 36) * 0.3, (0, WHITE, 0.35), (1, WHITE, 0.0)))
    cr.fill()
    cr.restore()


def _place(cr, w, h, drawer, size, cx, foot_y):
    """Draw a figure drawer (which fills a size x size box with feet at FOOT/FRAME) centred at cx with feet at foot_y."""
    cr.save()
    cr.translate(cx - size / 2, foot_y - size * FOOT / FRAME)
    drawer(cr, size)
    cr.restore()


def _unit_icon(uid, up, locked=False):
    def draw(cr, w, h):
        cols = UNITS[uid]["body"] if not locked else ("#8a8fa0", "#4a4e5c")
        _card_back(cr, w, h, cols, gold=up)
        cr.save()
        rrect(cr, 14, 14, w - 28, h - 28, 12)
        cr.clip()
        _place(cr, w, h, lambda c, s: draw_unit(c, uid, up, Pose(), size=s), w * 1.25, w * 0.48, h * 0.98)
        cr.restore()
    return draw


def _unit_card(uid):
    def draw(cr, w, h):
        _card_back(cr, w, h, UNITS[uid]["body"], gold=True)
        _place(cr, w, h, lambda c, s: draw_unit(c, uid, True, Pose(flash=0.0), size=s), w * 1.05, w * 0.46, h * 0.78)
        # a star ribbon at the bottom
        rb = [(18, h - 58), (w - 18, h - 58), (w - 26, h - 40), (w - 18, h - 22), (18, h - 22), (26, h - 40)]
        fill_stroke(cr, lambda c: kit.rounded_poly(c, rb, 4), vgrad(h - 58, h - 22, "#ff8a6a", "#c83a2a"), INK, 4)
        for i in range(3):
            kit.draw_star(cr, w / 2 + (i - 1) * 30, h - 40, 12, shadow=False, width=2)
    return draw


def _enemy_card(eid, locked):
    def draw(cr, w, h):
        d = ENEMIES[eid]
        cols = d["body"] if not locked else ("#5a5e70", "#2a2c38")
        _card_back(cr, w, h, (darker(cols[0], 0.1), darker(cols[1], 0.2)))
        size = w * (1.05 if eid != "08" else 1.0)
        cr.save()
        rrect(cr, 14, 14, w - 28, h - 28, 12)
        cr.clip()
        if locked:
            cr.push_group()
        _place(cr, w, h, lambda c, s: draw_enemy(c, eid, Pose(), size=s), size, w * 0.52, h * 0.84)
        if locked:
            cr.set_operator(cairo.OPERATOR_ATOP)
            src(cr, "#241a34", 0.92)
            cr.paint()
            cr.set_operator(cairo.OPERATOR_OVER)
            cr.pop_group_to_source()
            cr.paint()
        cr.restore()
        if locked:
            kit.draw_lock(cr, w / 2, h * 0.74, w * 0.16)
    return draw


for _uid in UNIT_IDS:
    add("Textures/Characters/Units/Unit_%s/Icon" % _uid, 128, 128, _unit_icon(_uid, False))
    add("Textures/Characters/Units/Unit_%s/Icon_Upgrade" % _uid, 128, 128, _unit_icon(_uid, True))
    add("Textures/Characters/Units/Unit_%s/Card" % _uid, 200, 260, _unit_card(_uid))


def _locked_unit(cr, w, h):
    _card_back(cr, w, h, ("#8a8fa0", "#4a4e5c"))
    cr.save()
    rrect(cr, 14, 14, w - 28, h - 28, 12)
    cr.clip()
    cr.push_group()
    _place(cr, w, h, lambda c, s: draw_unit(c, "01", False, Pose(), size=s), w * 1.25, w * 0.48, h * 0.98)
    cr.set_operator(cairo.OPERATOR_ATOP)
    src(cr, "#2a2438", 0.9)
    cr.paint()
    cr.pop_group_to_source()
    cr.paint()
    cr.restore()
    kit.draw_lock(cr, w / 2, h * 0.56, w * 0.2)


add("Textures/Characters/Units/UnitIconLock", 128, 128, _locked_unit)
add("Textures/Characters/Units/unit_lock", 128, 128, _locked_unit)

for _eid in ENEMY_IDS:
    add("Textures/Characters/Enemies/Enemy_%s/Card" % _eid, 200, 260, _enemy_card(_eid, False))
    add("Textures/Characters/Enemies/Enemy_%s/Card_Lock" % _eid, 200, 260, _enemy_card(_eid, True))


@kit.sprite("Textures/Characters/Enemies/Card_Lock_10", 200, 260)
def card_lock_10(cr, w, h):
    _card_back(cr, w, h, ("#5a5e70", "#2a2c38"))
    kit.text(cr, "?", w / 2, h * 0.42, 110, "#b8bccb", INK, width=10)
    kit.draw_lock(cr, w / 2, h * 0.76, w * 0.14)
