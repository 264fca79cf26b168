"""The advert overlay of the rewarded-video stand-in and the small dialogs around the game:
the name entry box, the privacy shield, the rating stars and the unlock ribbon."""
import math

from art import kit
from art.kit import circle, vgrad, rgrad, sprite, rrect, fill_stroke, glossy_rrect, poly, src

A = "Textures/UI/Advert/"
D = "Textures/UI/Dialogs/"


@sprite(A + "Backdrop", 64, 64)
def advert_backdrop(cr, w, h):
    """The dimmed screen behind the advert (stretched to any size)."""
    cr.rectangle(0, 0, w, h)
    cr.set_source(vgrad(0, h, (0, "#120a22", 0.86), (1, "#1f1036", 0.92)))
    cr.fill()


@sprite(A + "Card", 960, 560, border=(60, 60, 60, 60))
def advert_card(cr, w, h):
    """The advert itself: a sunny field with a keep on a hill and a big play badge."""
    path = lambda c: rrect(c, 8, 8, w - 16, h - 20, 44)
    kit.soft_shadow(cr, path, dy=8, spread=10, alpha=0.45)
    cr.save()
    path(cr)
    cr.clip()
    cr.rectangle(0, 0, w, h)
    cr.set_source(vgrad(0, h, (0, "#7fd3ff"), (0.55, "#c9f1ff"), (1, "#fff3c9")))
    cr.fill()
    cr.set_source(rgrad(w * 0.78, h * 0.22, 0, 120, (0, "#fff7b0", 1), (0.5, "#ffe066", 0.9), (1, "#ffe066", 0)))
    circle(cr, w * 0.78, h * 0.22, 120)
    cr.fill()
    for base, amp, cols in ((h * 0.62, 26, ("#9be15d", "#4fae3a")), (h * 0.76, 18, ("#6fcf4a", "#2f8a2a"))):
        cr.move_to(0, h)
        for i in range(0, 81):
            x = w * i / 80
            cr.line_to(x, base - amp * math.sin(i / 80 * math.pi * 2.3 + base * 0.01))
        cr.line_to(w, h)
        cr.close_path()
        cr.set_source(vgrad(base - amp, h, (0, cols[0]), (1, cols[1])))
        cr.fill_preserve()
        src(cr, kit.INK, 0.6)
        cr.set_line_width(4)
        cr.stroke()
    # the keep on the hill
    kx, ky = w * 0.22, h * 0.56
    fill_stroke(cr, lambda c: rrect(c, kx - 70, ky - 120, 140, 140, 10), vgrad(ky - 120, ky + 20, "#e9dcc4", "#b89f7a"))
    for i in range(4):
        fill_stroke(cr, lambda c, i=i: rrect(c, kx - 70 + i * 38, ky - 144, 26, 30, 4), vgrad(ky - 144, ky - 114, "#e9dcc4", "#b89f7a"))
    fill_stroke(cr, lambda c: rrect(c, kx - 22, ky - 40, 44, 60, 20), "#5b3a2a")
    fill_stroke(cr, lambda c: poly(c, [(kx, ky - 230), (kx + 60, ky - 200), (kx, ky - 170)]), vgrad(ky - 230, ky - 170, *kit.RED))
    cr.move_to(kx, ky - 232)
    cr.line_to(kx, ky - 144)
    src(cr, kit.INK)
    cr.set_line_width(5)
    cr.stroke()
    cr.restore()
    # the frame
    rrect(cr, 8, 8, w - 16, h - 20, 44)
    src(cr, kit.INK)
    cr.set_line_width(8)
    cr.stroke()
    # the play badge
    cx, cy = w * 0.62, h * 0.45
    kit.badge(cr, cx, cy, 92, kit.ORANGE)
    fill_stroke(cr, lambda c: poly(c, [(cx - 28, cy - 44), (cx + 46, cy), (cx - 28, cy + 44)]), kit.WHITE, kit.INK, 6)


@sprite(A + "ProgressBack", 380, 28, border=(14, 14, 12, 12))
def advert_progress_back(cr, w, h):
    fill_stroke(cr, lambda c: rrect(c, 2, 2, w - 4, h - 4, (h - 4) / 2), "#2a1a3d", kit.INK, 3)


@sprite(A + "Progress", 376, 20, border=(10, 10, 8, 8))
def advert_progress(cr, w, h):
    fill_stroke(cr, lambda c: rrect(c, 1, 1, w - 2, h - 2, (h - 2) / 2), vgrad(0, h, "#fff27a", "#ffb800"), None, 0)
    rrect(cr, 6, 3, w - 12, h * 0.35, h * 0.2)
    src(cr, kit.WHITE, 0.5)
    cr.fill()


@sprite(A + "Timer", 96, 96)
def advert_timer(cr, w, h):
    kit.badge(cr, w / 2, h / 2, w * 0.42, kit.BLUE)


@sprite(A + "Close", 92, 92)
def advert_close(cr, w, h):
    cx, cy = w / 2, h / 2
    kit.badge(cr, cx, cy, w * 0.42, kit.RED)
    s = w * 0.16
    for a, b in (((-s, -s), (s, s)), ((s, -s), (-s, s))):
        cr.move_to(cx + a[0], cy + a[1])
        cr.line_to(cx + b[0], cy + b[1])
    cr.set_line_cap(1)
    src(cr, kit.INK)
    cr.set_line_width(w * 0.16)
    cr.stroke_preserve()
    src(cr, kit.WHITE)
    cr.set_line_width(w * 0.09)
    cr.stroke()


@sprite(D + "InputBox", 200, 96, border=(36, 36, 36, 36))
def input_box(cr, w, h):
    fill_stroke(cr, lambda c: rrect(c, 4, 4, w - 8, h - 8, 26), vgrad(0, h, "#f3e6c8", "#fffaf0"), kit.INK_SOFT, 4)
    rrect(cr, 10, 10, w - 20, 14, 7)
    src(cr, "#d9c49a", 0.5)
    cr.fill()


@sprite(D + "Shield", 160, 160)
def shield(cr, w, h):
    cx = w / 2
    pts = lambda c: (c.move_to(cx, 12), c.curve_to(cx + 40, 30, cx + 62, 30, w - 14, 30),
                     c.curve_to(w - 14, 100, cx + 30, 136, cx, h - 10),
                     c.curve_to(cx - 30, 136, 14, 100, 14, 30), c.curve_to(cx - 62, 30, cx - 40, 30, cx, 12),
                     c.close_path())
    kit.soft_shadow(cr, pts, dy=5, spread=6)
    fill_stroke(cr, pts, vgrad(10, h, *kit.GREEN), kit.INK, 6)
    # the tick
    cr.move_to(cx - 30, 80)
    cr.line_to(cx - 6, 104)
    cr.line_to(cx + 34, 58)
    cr.set_line_cap(1)
    cr.set_line_join(1)
    src(cr, kit.INK)
    cr.set_line_width(20)
    cr.stroke_preserve()
    src(cr, kit.WHITE)
    cr.set_line_width(11)
    cr.stroke()


@sprite(D + "Stars", 560, 150)
def stars(cr, w, h):
    """Five gold stars on a gentle arc, the middle one biggest, with a soft glow and sparkles."""
    cx = w / 2
    cr.save()  # an oval glow that fades out well inside the image
    cr.translate(cx, h / 2 + 10)
    cr.scale(1, 0.26)
    cr.rectangle(-w / 2, -h / 0.52, w, h / 0.26)
    cr.set_source(rgrad(0, 0, 0, w / 2, (0, "#ffe98a", 0.7), (0.6, "#ffe98a", 0.25), (1, "#ffe98a", 0.0)))
    cr.fill()
    cr.restore()
    arc = ((60, 94, 38), (170, 78, 46), (280, 68, 56), (390, 78, 46), (500, 94, 38))
    for x, y, r in arc:
        kit.draw_star(cr, x, y, r)
    for x, y, r in ((124, 34, 7), (230, 20, 5), (336, 18, 6), (440, 36, 7), (24, 52, 5), (536, 54, 5)):
        pts = kit.star_points(x, y, r * 1.6, r * 0.45, n=4)
        poly(cr, pts)
        src(cr, kit.WHITE, 0.95)
        cr.fill()


@sprite(D + "Ribbon", 560, 110, border=(90, 90, 40, 40))
def ribbon(cr, w, h):
    for side in (-1, 1):
        x0 = w / 2 + side * (w / 2 - 6)
        x1 = w / 2 + side * (w / 2 - 90)
        fill_stroke(cr, lambda c, x0=x0, x1=x1: poly(c, [(x0, 30), (x1, 30), (x1, h - 6), (x0, h - 6), (x0 - side * -30 * 0 + side * -28, (30 + h - 6) / 2)]),
                    vgrad(30, h, *kit.darker(kit.RED[1], 0.1) and ("#e8584c", "#a8231f")), kit.INK, 5)
    fill_stroke(cr, lambda c: rrect(c, 70, 8, w - 140, h - 30, 16), vgrad(8, h - 22, *kit.RED), kit.INK, 6)
    rrect(cr, 84, 16, w - 168, 20, 10)
    src(cr, kit.WHITE, 0.35)
    cr.fill()
