"""The physics demo: shaded spheres (two particle kinds) drawn as lit balls, and the demo's
backdrop. The balls are drawn with a highlight up-left and a rim shadow so that overlapping ones
read as nearer and farther."""
from art import kit
from art.kit import circle, rgrad, vgrad, sprite


def ball(light, mid, dark):
    def draw(cr, w, h):
        r = w / 2 - 3
        cx, cy = w / 2, h / 2
        circle(cr, cx, cy, r)
        cr.set_source(rgrad(cx - r * 0.35, cy - r * 0.4, r * 0.05, r * 1.25,
                            (0, light), (0.45, mid), (1, dark)))
        cr.fill_preserve()
        cr.set_line_width(3)
        cr.set_source_rgba(0.13, 0.08, 0.17, 0.9)
        cr.stroke()
        circle(cr, cx - r * 0.38, cy - r * 0.42, r * 0.22)
        cr.set_source(rgrad(cx - r * 0.38, cy - r * 0.42, 0, r * 0.22, (0, "#ffffff", 0.9), (1, "#ffffff", 0.0)))
        cr.fill()
    return draw


kit.add("Textures/Demo/Nucleon_Proton", 96, 96, ball("#ffb3a6", "#e8493a", "#7a1414"))
kit.add("Textures/Demo/Nucleon_Neutron", 96, 96, ball("#d9e6ff", "#6f8fd8", "#1f2f6b"))


@sprite("Textures/Demo/Backdrop", 320, 180)
def backdrop(cr, w, h):
    cr.rectangle(0, 0, w, h)
    cr.set_source(vgrad(0, h, (0, "#1a1f3a"), (1, "#0c0f1e")))
    cr.fill()
    cr.rectangle(0, 0, w, h)
    cr.set_source(rgrad(w / 2, h / 2, 0, w * 0.6, (0, "#4a5aa8", 0.35), (1, "#4a5aa8", 0.0)))
    cr.fill()
