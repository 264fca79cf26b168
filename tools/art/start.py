"""The start scene: the backdrop behind the logo while the game starts up. It stretches to any
screen (4:3 to 21:9), so it is soft light and horizontal bands without hard shapes to distort."""
import math

from art import kit
from art.kit import circle, vgrad, rgrad, sprite


@sprite("Textures/UI/Start/Backdrop", 640, 360)
def backdrop(cr, w, h):
    # night-blue sky into a warm violet horizon
    cr.rectangle(0, 0, w, h)
    cr.set_source(vgrad(0, h, (0, "#1d2b5c"), (0.55, "#35307a"), (1, "#6a3c86")))
    cr.fill()
    # a wide glow behind the logo
    cr.rectangle(0, 0, w, h)
    cr.set_source(rgrad(w / 2, h * 0.42, 0, w * 0.55, (0, "#8fb8ff", 0.45), (1, "#8fb8ff", 0.0)))
    cr.fill()
    # soft sparks of light
    r = kit.rng("start-backdrop")
    for _ in range(38):
        x, y = r.uniform(0, w), r.uniform(0, h * 0.75)
        rad = r.uniform(1.2, 3.2)
        cr.set_source(rgrad(x, y, 0, rad * 3, (0, "#ffffff", r.uniform(0.35, 0.8)), (1, "#ffffff", 0.0)))
        circle(cr, x, y, rad * 3)
        cr.fill()
    # two rolling bands of hills along the bottom
    for base, amp, top, bottom in ((h * 0.80, 10, "#4b2f78", "#3a2466"), (h * 0.90, 7, "#2f1f58", "#24174a")):
        cr.move_to(0, h)
        for i in range(0, 65):
            x = w * i / 64
            cr.line_to(x, base - amp * math.sin(i / 64 * math.pi * 3 + base))
        cr.line_to(w, h)
        cr.close_path()
        cr.set_source(vgrad(base - amp, h, (0, top), (1, bottom)))
        cr.fill()
