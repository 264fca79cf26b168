#!/usr/bin/env python3
"""The shell's own sprites: dialog frame, title band, close button, buttons and effect sparks.

Each sprite is drawn with antialiased shapes (rounded rectangles, circles, polygons) filled with
vertical gradients and outlined, then written as an RGBA PNG under assets/Textures/. Nine-slice
images get a sidecar "<image>.9.json" ({"left","right","top","bottom"} in pixels) that the
engine reads to keep their corners at their pixel size.

    tools/art/shell.py             # writes into the repository's assets/
    tools/art/dialog_dress.py --out DIR   # writes into DIR/Textures/...

The drawing is deterministic: running it again writes the same files.
"""
import argparse
import json
import math
import os
import struct
import zlib

# ---- a tiny raster ----


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, rgba, cover):
        """Source-over with coverage 0..1."""
        if cover <= 0:
            return
        r, g, b, a = rgba
        a *= min(cover, 1.0)
        d = self.px[y * self.w + x]
        out_a = a + d[3] * (1 - a)
        if out_a <= 0:
            return
        for i, c in enumerate((r, g, b)):
            d[i] = (c * a + d[i] * d[3] * (1 - a)) / out_a
        d[3] = out_a

    def fill(self, sdf, color):
        """Fills where the signed distance (pixels, negative inside) is below 0; `color` is an
        RGBA tuple or a function of (x, y) giving one."""
        for y in range(self.h):
            for x in range(self.w):
                d = sdf(x + 0.5, y + 0.5)
                cover = 0.5 - d
                if cover <= 0:
                    continue
                c = color(x + 0.5, y + 0.5) if callable(color) else color
                self.blend(x, y, c, cover)

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw += bytes(max(0, min(255, int(round(v * 255)))) for v in p)

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        ihdr = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - r

    return sdf


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def capsule(ax, ay, bx, by, r):
    def sdf(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) - r

    return sdf


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def polygon(points):
    def sdf(x, y):
        d = min(_seg(x, y, points[i], points[(i + 1) % len(points)]) for i in range(len(points)))
        inside = False
        j = len(points) - 1
        for i in range(len(points)):
            (xi, yi), (xj, yj) = points[i], points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return -d if inside else d

    return sdf


def _seg(x, y, a, b):
    px, py, dx, dy = x - a[0], y - a[1], b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t)


def inset(sdf, by):
    return lambda x, y: sdf(x, y) + by


def vgrad(top, bottom, y0, y1):
    def color(x, y):
        t = max(0.0, min(1.0, (y - y0) / max(1e-6, y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))

    return color


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


def star_points(cx, cy, outer, inner, n=5, turn=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---- the sprites ----

OUTLINE = hexc("3b2314")


def dialog_frame():
    """A cream board with a wooden rim: 128 x 128, 40 px corners."""
    c = Canvas(128, 128)
    outer = rounded_rect(2, 2, 126, 126, 30)
    c.fill(lambda x, y: outer(x, y - 3), hexc("000000", 0.35))  # drop shadow
    c.fill(outer, OUTLINE)
    c.fill(inset(outer, 4), vgrad(hexc("c98a4b"), hexc("8e5429"), 4, 124))  # the wooden rim
    c.fill(inset(outer, 12), hexc("6b3d1e"))
    c.fill(inset(outer, 14), vgrad(hexc("fff7e4"), hexc("f2e2c0"), 14, 114))  # the board
    return c, {"left": 40, "right": 40, "top": 40, "bottom": 40}


def title_band():
    """A red ribbon with a highlight: 160 x 72, 34 px sides, 30 px top and bottom."""
    c = Canvas(160, 72)
    band = rounded_rect(3, 3, 157, 69, 22)
    c.fill(lambda x, y: band(x, y - 3), hexc("000000", 0.3))
    c.fill(band, OUTLINE)
    c.fill(inset(band, 4), vgrad(hexc("f0674a"), hexc("b8321e"), 6, 66))
    c.fill(rounded_rect(14, 10, 146, 26, 8), hexc("ffffff", 0.22))  # gloss
    return c, {"left": 34, "right": 34, "top": 30, "bottom": 30}


def close_button():
    c = Canvas(72, 72)
    c.fill(circle(36, 38, 32), hexc("000000", 0.3))
    c.fill(circle(36, 35, 32), OUTLINE)
    c.fill(circle(36, 35, 28), vgrad(hexc("ff7a5c"), hexc("c2301c"), 7, 63))
    c.fill(capsule(22, 16, 50, 16, 5), hexc("ffffff", 0.2))
    cross = union(capsule(25, 24, 47, 46, 5), capsule(47, 24, 25, 46, 5))
    c.fill(lambda x, y: cross(x, y - 2), hexc("7a1a0c", 0.8))
    c.fill(cross, hexc("ffffff"))
    return c, None


BUTTONS = {
    # name: (top, bottom, lip)
    "Green": ("8be05a", "3f9e2c", "2a6b1d"),
    "Orange": ("ffc255", "f07f1c", "a8520d"),
    "Blue": ("74c6ff", "2f7fd8", "1d4f8c"),
    "Red": ("ff7a5c", "d0381f", "85200f"),
    "Grey": ("d9d9d9", "9a9a9a", "5f5f5f"),
}


def button(top, bottom, lip, pressed):
    """A glossy pill with a darker lip below it (none when pressed): 128 x 72, 32 px corners."""
    c = Canvas(128, 72)
    drop = 3 if pressed else 0
    body = rounded_rect(2, 2 + drop, 126, 62 + drop, 26)
    if not pressed:
        c.fill(rounded_rect(2, 8, 126, 70, 26), OUTLINE)
        c.fill(rounded_rect(6, 10, 122, 66, 22), hexc(lip))
    c.fill(body, OUTLINE)
    shade = 0.85 if pressed else 1.0
    t, b = hexc(top), hexc(bottom)
    t = tuple(v * shade for v in t[:3]) + (1.0,)
    b = tuple(v * shade for v in b[:3]) + (1.0,)
    c.fill(inset(body, 4), vgrad(t, b, 6 + drop, 58 + drop))
    c.fill(rounded_rect(14, 9 + drop, 114, 24 + drop, 7), hexc("ffffff", 0.28))  # gloss
    return c, {"left": 32, "right": 32, "top": 32, "bottom": 32}


def spark():
    """A white four-pointed glint with a soft glow (tinted by the particle colour)."""
    c = Canvas(32, 32)
    for i in range(8, 0, -1):
        c.fill(circle(16, 16, i * 1.6), hexc("ffffff", 0.06))
    c.fill(polygon(star_points(16, 16, 15, 3.2, n=4)), hexc("ffffff"))
    return c, None


def star():
    """A golden star with a dark rim and a light top face."""
    c = Canvas(48, 48)
    pts = star_points(24, 25, 22, 10)
    c.fill(polygon(star_points(24, 27, 22, 10)), hexc("000000", 0.3))
    c.fill(polygon(pts), OUTLINE)
    c.fill(inset(polygon(pts), 2.5), vgrad(hexc("fff0a0"), hexc("f2a81c"), 4, 44))
    c.fill(inset(polygon(star_points(24, 22, 12, 5)), 0), hexc("ffffff", 0.35))
    return c, None


def sprites():
    yield "Textures/UI/Dialog/Frame", dialog_frame()
    yield "Textures/UI/Dialog/TitleBand", title_band()
    yield "Textures/UI/Dialog/CloseButton", close_button()
    for name, (top, bottom, lip) in BUTTONS.items():
        yield f"Textures/UI/Buttons/Button_{name}", button(top, bottom, lip, False)
        yield f"Textures/UI/Buttons/Button_{name}_Pressed", button(top, bottom, lip, True)
    yield "Textures/Effects/Spark", spark()
    yield "Textures/Effects/Star", star()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "..", "assets"))
    args = ap.parse_args()
    for path, (canvas, border) in sprites():
        file = os.path.join(args.out, path + ".png")
        os.makedirs(os.path.dirname(file), exist_ok=True)
        with open(file, "wb") as f:
            f.write(canvas.png())
        sidecar = os.path.join(args.out, path + ".9.json")
        if border:
            with open(sidecar, "w") as f:
                json.dump(border, f)
                f.write("\n")
        elif os.path.exists(sidecar):
            os.remove(sidecar)
        print(path)


if __name__ == "__main__":
    main()
