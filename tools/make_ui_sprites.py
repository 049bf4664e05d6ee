#!/usr/bin/python3
"""Generates the UI sprites (PNG, RGBA) under assets/Texture/UI/: button frames and panels,
the speed icons and their selected forms, the screen button icons, one icon per weapon, weapon
group and planet of the tables in data/tables/, and the loading bar. Icons take their colours
from what they stand for where the assets say it: a planet from its material's texture, the
crawler, the piercing missile and the cannon plane from their templates' materials, the
lightning from its line's material, so an icon and its model cannot disagree.

Every sprite is drawn from vector shapes at four times its size and scaled down, so edges are
smooth; planets are lit spheres with their own colours and fixed-seed surface noise, so the
output is the same on every run. Frames meant to be 9-sliced keep their corners inside the
border given in FRAME_BORDERS (the templates use the same numbers).
Usage: tools/make_ui_sprites.py [output_dir]   (Debian python3 with python3-numpy and python3-pil)
"""
import csv
import json
import math
import sys
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

SS = 4  # supersampling factor
ROOT = Path(__file__).resolve().parent.parent
TABLES = ROOT / "data" / "tables"
ASSETS = ROOT / "assets"

WHITE = (255, 255, 255, 255)
GOLD = (227, 166, 61, 255)  # the selected tint of the main view, as a colour of its own
CYAN = (96, 214, 255, 255)
NAVY = (14, 24, 52, 255)

# Sprite name -> slicing border in pixels (left, bottom, right, top are equal).
FRAME_BORDERS = {"Button_Biankuang": 24, "Button_Biankuang_Xuanzhong": 24, "Button_Jineng": 24,
                 "Button_Jineng_Xuanzhong": 24, "Panel_Bg": 40, "Tip_Bg": 30, "Button_Blue": 30,
                 "Button_Green": 30, "Button_Red": 30}


class Canvas:
    """A square RGBA drawing at SS times the sprite size, in sprite-pixel coordinates."""

    def __init__(self, width, height=None):
        self.w, self.h = width, height or width
        self.image = Image.new("RGBA", (self.w * SS, self.h * SS), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    def s(self, *values):
        return [v * SS for v in values]

    def pts(self, points):
        return [(x * SS, y * SS) for x, y in points]

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.draw.ellipse(self.s(cx - r, cy - r, cx + r, cy + r), fill=fill, outline=outline, width=width * SS)

    def ellipse(self, box, fill=None, outline=None, width=0):
        self.draw.ellipse(self.s(*box), fill=fill, outline=outline, width=width * SS)

    def rect(self, box, radius=0, fill=None, outline=None, width=0):
        self.draw.rounded_rectangle(self.s(*box), radius=radius * SS, fill=fill, outline=outline, width=width * SS)

    def poly(self, points, fill=None, outline=None, width=0):
        self.draw.polygon(self.pts(points), fill=fill)
        if outline:
            self.line(list(points) + [points[0]], outline, width)

    def line(self, points, fill, width):
        self.draw.line(self.pts(points), fill=fill, width=int(width * SS), joint="curve")
        for x, y in (points[0], points[-1]):
            self.circle(x, y, width / 2.0, fill=fill)

    def arc(self, cx, cy, r, start, end, fill, width):
        self.draw.arc(self.s(cx - r, cy - r, cx + r, cy + r), start, end, fill=fill, width=int(width * SS))

    def glow(self, radius, colour):
        """A soft halo of `colour` behind what is drawn so far."""
        alpha = self.image.getchannel("A").filter(ImageFilter.GaussianBlur(radius * SS))
        halo = Image.new("RGBA", self.image.size, colour[:3] + (0,))
        halo.putalpha(alpha.point(lambda a: min(255, int(a * 1.6))))
        self.image = Image.alpha_composite(halo, self.image)
        self.draw = ImageDraw.Draw(self.image)

    def result(self):
        return self.image.resize((self.w, self.h), Image.LANCZOS)


def rotated(points, angle_deg, cx, cy):
    a = math.radians(angle_deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def shade(colour, factor):
    return tuple(max(0, min(255, int(v * factor))) for v in colour[:3]) + (colour[3] if len(colour) > 3 else 255,)


# ---------------------------------------------------------------- frames, panels, bars

def frame(fill, border, glow_colour, size=96, radius=22, width=4):
    c = Canvas(size)
    c.rect((2, 2, size - 2, size - 2), radius, fill=fill)
    c.rect((2, 2, size - 2, size - 2), radius, outline=border, width=width)
    c.rect((8, 8, size - 8, size - 8), radius - 6, outline=glow_colour, width=1)
    return c.result()


def panel():
    c = Canvas(128)
    c.rect((2, 2, 126, 126), 34, fill=(16, 28, 60, 236))
    c.rect((2, 2, 126, 126), 34, outline=(96, 214, 255, 255), width=4)
    c.rect((10, 10, 118, 118), 27, outline=(96, 214, 255, 70), width=2)
    return c.result()


def pill(fill, border):
    c = Canvas(96, 72)
    c.rect((2, 2, 94, 70), 30, fill=fill)
    if border:
        c.rect((2, 2, 94, 70), 30, outline=border, width=3)
    return c.result()


def gradient_button(top, bottom):
    size = 96
    ramp = np.linspace(0.0, 1.0, size * SS)[:, None, None]
    rgb = np.array(top[:3]) * (1 - ramp) + np.array(bottom[:3]) * ramp
    rgba = np.concatenate([np.broadcast_to(rgb, (size * SS, size * SS, 3)),
                           np.full((size * SS, size * SS, 1), 255.0)], axis=2)
    fill = Image.fromarray(rgba.astype(np.uint8), "RGBA")
    mask = Canvas(size)
    mask.rect((2, 2, size - 2, size - 2), 30, fill=WHITE)
    out = Image.new("RGBA", fill.size, (0, 0, 0, 0))
    out.paste(fill, (0, 0), mask.image)
    c = Canvas(size)
    c.image = out
    c.draw = ImageDraw.Draw(c.image)
    c.rect((2, 2, size - 2, size - 2), 30, outline=(255, 255, 255, 150), width=3)
    return c.result()


def loading_bar():
    """A bar of the loading cover: dark blue with a lit lower edge, stretched by the template."""
    w, h = 64, 32
    t = np.linspace(0.0, 1.0, h)[:, None]
    rgb = np.array((10, 18, 44)) * (1 - t) + np.array((26, 44, 92)) * t
    rgb = np.broadcast_to(rgb[:, None, :], (h, w, 3)).copy()
    rgb[h - 3:, :, :] = (80, 190, 240)
    rgb[:1, :, :] = (4, 8, 20)
    return Image.fromarray(np.concatenate([rgb, np.full((h, w, 1), 255.0)], axis=2).astype(np.uint8), "RGBA")


# ---------------------------------------------------------------- speed and screen icons

def icon_pause(colour):
    c = Canvas(96)
    c.rect((26, 20, 42, 76), 5, fill=colour)
    c.rect((54, 20, 70, 76), 5, fill=colour)
    return c.result()


def icon_quicken(colour):
    c = Canvas(96)
    c.poly([(14, 22), (48, 48), (14, 74)], fill=colour)
    c.poly([(46, 22), (80, 48), (46, 74)], fill=colour)
    return c.result()


def icon_slow_down(colour):
    """A snail: slow."""
    c = Canvas(96)
    c.rect((12, 60, 84, 74), 7, fill=colour)
    c.circle(46, 46, 24, fill=colour)
    spiral = [(46 + r * math.cos(a), 46 + r * math.sin(a))
              for a, r in ((i * 0.35, 2 + i * 0.62) for i in range(34))]
    c.line(spiral, (0, 0, 0, 0), 3.2)  # drawing transparent cuts the spiral out of the shell
    c.line([(78, 62), (84, 40)], colour, 4)
    c.line([(72, 62), (72, 38)], colour, 4)
    c.circle(84, 38, 4, fill=colour)
    c.circle(72, 36, 4, fill=colour)
    return c.result()


def icon_planet_button():
    c = Canvas(96)
    c.circle(48, 48, 24, fill=WHITE)
    c.draw.ellipse(c.s(8, 36, 88, 60), outline=WHITE, width=5 * SS)
    return c.result()


def icon_reset():
    c = Canvas(96)
    c.arc(48, 50, 28, 300, 230, WHITE, 9)
    c.poly([(20, 14), (40, 32), (16, 40)], fill=WHITE)
    return c.result()


def icon_level_up():
    c = Canvas(96)
    c.poly([(48, 12), (82, 48), (62, 48), (62, 84), (34, 84), (34, 48), (14, 48)], fill=WHITE)
    return c.result()


def icon_close():
    c = Canvas(96)
    c.line([(24, 24), (72, 72)], WHITE, 12)
    c.line([(72, 24), (24, 72)], WHITE, 12)
    return c.result()


def icon_arrow():
    c = Canvas(96)
    c.poly([(12, 36), (52, 36), (52, 18), (86, 48), (52, 78), (52, 60), (12, 60)], fill=GOLD)
    c.glow(3, (255, 210, 120, 255))
    return c.result()


# ---------------------------------------------------------------- colours the assets give

def parse_colour(value):
    """A template or material colour ("#6a8a30" or [r, g, b, a] in 0..1) as 0..1 floats."""
    if isinstance(value, str):
        return [int(value[i:i + 2], 16) / 255.0 for i in (1, 3, 5)] + [1.0]
    return [float(v) for v in value] + [1.0] * (4 - len(value))


def material_json(path):
    return json.loads((ASSETS / f"{path}.mat").read_text(encoding="utf-8"))


def material_colour(field):
    """The colour a template's `sharedMaterial` field draws with: a tint, or its material's own."""
    if isinstance(field, dict):
        if "color" in field:
            return parse_colour(field["color"])
        field = field.get("base", "")
    return parse_colour(material_json(field).get("color", [1, 1, 1, 1]))


def find_child(node, name):
    for child in node.get("children", []):
        if child.get("name") == name:
            return child
        found = find_child(child, name)
        if found:
            return found
    return None


def to_rgba(colour):
    return tuple(int(round(255 * min(max(v, 0.0), 1.0))) for v in colour[:3]) + (255,)


def material_rgba(path):
    """A material's colour as drawn: its colour times the hue of its texture's brightest fifth."""
    doc = material_json(path)
    colour = np.array(parse_colour(doc.get("color", [1, 1, 1, 1]))[:3])
    if "mainTexture" in doc:
        pixels = np.asarray(Image.open(ASSETS / f"{doc['mainTexture']}.png").convert("RGB"), dtype=np.float64).reshape(-1, 3)
        order = np.argsort(pixels.sum(axis=1))
        bright = pixels[order[-max(len(order) // 5, 1):]].mean(axis=0)
        colour = colour * bright / max(bright.max(), 1.0)
    return to_rgba(colour / max(colour.max(), 1e-6))


def template_colour(template, child):
    """The 0..255 RGBA colour of the first mesh of `child` in the weapon template `template`."""
    doc = json.loads((ASSETS / "Prefab" / "Weapon" / f"{template}.prefab").read_text(encoding="utf-8"))
    node = find_child(doc, child)
    for component in node["components"]:
        if component["type"] == "MeshRenderer":
            return to_rgba(material_colour(component["fields"]["sharedMaterial"]))
    raise ValueError(f"{template}/{child} draws no mesh")


def planet_colours(material):
    """(low, high, rim) surface colours of a planet material: the mean of its texture's darkest
    and brightest fifth, times the material's colour; the rim is the bright colour lightened."""
    doc = material_json(f"Material/{material}")
    tint = np.array(parse_colour(doc.get("color", [1, 1, 1, 1]))[:3])
    texture = np.asarray(Image.open(ASSETS / f"{doc['mainTexture']}.png").convert("RGB"), dtype=np.float64)
    pixels = texture.reshape(-1, 3)
    order = np.argsort(pixels @ np.array([0.299, 0.587, 0.114]))
    fifth = max(len(order) // 5, 1)
    low = pixels[order[:fifth]].mean(axis=0) * tint
    high = pixels[order[-fifth:]].mean(axis=0) * tint
    rim = high + (255.0 - high) * 0.35
    return tuple(tuple(np.clip(c, 0, 255)) for c in (low, high, rim))


# ---------------------------------------------------------------- weapon icons (128 px)

def rocket(c):
    body = [(64, 14), (78, 36), (78, 92), (50, 92), (50, 36)]
    c.poly([(58, 92), (70, 92), (74, 118), (64, 108), (54, 118)], fill=(255, 150, 40, 255))
    c.poly([(50, 70), (36, 96), (50, 92)], fill=(200, 40, 40, 255))
    c.poly([(78, 70), (92, 96), (78, 92)], fill=(200, 40, 40, 255))
    c.poly(body, fill=(236, 236, 240, 255))
    c.poly([(64, 14), (78, 36), (50, 36)], fill=(220, 50, 50, 255))
    c.circle(64, 54, 7, fill=(80, 170, 230, 255), outline=(60, 60, 70, 255), width=2)


def tnt(c):
    for x in (34, 54, 74):
        c.rect((x - 9, 40, x + 9, 108), 6, fill=(210, 40, 36, 255), outline=(120, 20, 20, 255), width=2)
    c.rect((22, 62, 106, 78), 3, fill=(60, 40, 30, 255))
    c.line([(54, 40), (58, 26), (72, 18)], (90, 70, 50, 255), 3)
    c.circle(76, 16, 7, fill=(255, 220, 80, 255))
    c.glow(4, (255, 200, 60, 255))


def meteor(c):
    c.poly([(20, 12), (76, 52), (58, 70)], fill=(255, 120, 30, 200))
    c.poly([(34, 8), (82, 44), (70, 56)], fill=(255, 200, 60, 200))
    c.circle(78, 78, 30, fill=(120, 84, 60, 255))
    for x, y, r in ((70, 70, 7), (90, 86, 5), (76, 94, 4)):
        c.circle(x, y, r, fill=(84, 58, 42, 255))
    c.glow(3, (255, 140, 40, 255))


def thunder_hammer(c):
    c.line([(44, 84), (92, 118)], (120, 80, 50, 255), 9)
    c.poly(rotated([(28, 40), (84, 40), (84, 74), (28, 74)], 35, 56, 57), fill=(150, 160, 176, 255),
           outline=(80, 86, 100, 255), width=3)
    c.poly([(70, 6), (48, 40), (62, 40), (50, 66), (82, 30), (66, 30), (80, 6)], fill=(255, 226, 60, 255))
    c.glow(3, (255, 230, 90, 255))


def robot_arm(c):
    grey, dark = (170, 178, 190, 255), (90, 96, 110, 255)
    c.rect((14, 100, 54, 116), 4, fill=dark)
    c.line([(34, 100), (50, 58)], grey, 14)
    c.line([(50, 58), (92, 40)], grey, 12)
    for x, y in ((34, 100), (50, 58), (92, 40)):
        c.circle(x, y, 9, fill=(255, 180, 40, 255), outline=dark, width=2)
    c.line([(92, 40), (112, 26)], dark, 6)
    c.line([(92, 40), (114, 50)], dark, 6)


def bullet(c):
    c.rect((48, 58, 80, 112), 4, fill=(196, 150, 60, 255), outline=(120, 90, 30, 255), width=2)
    c.poly([(48, 58), (80, 58), (78, 40), (64, 14), (50, 40)], fill=(200, 120, 70, 255))
    c.rect((44, 104, 84, 114), 3, fill=(150, 110, 40, 255))


def ice_bomb(c):
    c.circle(64, 68, 40, fill=(150, 215, 250, 255), outline=(60, 140, 210, 255), width=3)
    for angle in range(0, 180, 60):
        a = math.radians(angle)
        dx, dy = 28 * math.cos(a), 28 * math.sin(a)
        c.line([(64 - dx, 68 - dy), (64 + dx, 68 + dy)], WHITE, 4)
    c.circle(64, 68, 6, fill=WHITE)
    c.rect((56, 18, 72, 30), 3, fill=(90, 110, 130, 255))
    c.glow(4, (170, 230, 255, 255))


def piercing_missile(c):
    body_colour = template_colour("ChuanTouDaoDan", "Body")
    fin_colour = template_colour("ChuanTouDaoDan", "FinH")
    bit_colour = template_colour("ChuanTouDaoDan", "Bit")
    body = rotated([(16, 56), (96, 56), (118, 64), (96, 72), (16, 72)], -30, 64, 64)
    fins = rotated([(16, 56), (30, 56), (18, 42), (10, 42)], -30, 64, 64)
    fins2 = rotated([(16, 72), (30, 72), (18, 86), (10, 86)], -30, 64, 64)
    for f in (fins, fins2):
        c.poly(f, fill=fin_colour)
    c.poly(body, fill=shade(body_colour, 1.6), outline=shade(body_colour, 0.7), width=2)
    band = rotated([(56, 56), (70, 56), (70, 72), (56, 72)], -30, 64, 64)
    c.poly(band, fill=fin_colour)
    tip = rotated([(96, 56), (118, 64), (96, 72)], -30, 64, 64)
    c.poly(tip, fill=bit_colour)
    for y in (92, 104):
        c.line([(8, y), (34, y - 14)], (255, 255, 255, 160), 3)


def whirlwind_blade(c):
    for k in range(4):
        blade = rotated([(64, 64), (64, 10), (86, 40)], k * 90, 64, 64)
        c.poly(blade, fill=(196, 204, 216, 255), outline=(90, 96, 110, 255), width=2)
    c.circle(64, 64, 12, fill=(90, 96, 110, 255))
    c.circle(64, 64, 5, fill=(220, 230, 240, 255))
    c.arc(64, 64, 56, 200, 320, (140, 220, 255, 200), 4)
    c.arc(64, 64, 56, 20, 140, (140, 220, 255, 200), 4)


def dragon_axe(c):
    c.line([(30, 116), (84, 18)], (120, 76, 40, 255), 8)
    blade = [(70, 26), (112, 14), (120, 52), (104, 86), (76, 62)]
    c.poly(blade, fill=(200, 210, 224, 255), outline=(90, 100, 120, 255), width=3)
    c.poly([(70, 26), (40, 20), (52, 46)], fill=(200, 60, 50, 255))
    c.circle(80, 38, 5, fill=(230, 60, 50, 255))


def piercing_laser(c):
    c.line([(10, 64), (104, 64)], (255, 60, 60, 255), 10)
    c.line([(10, 64), (104, 64)], (255, 220, 220, 255), 4)
    c.poly([(98, 46), (124, 64), (98, 82)], fill=(255, 90, 90, 255))
    c.circle(40, 64, 22, outline=(255, 120, 120, 200), width=4)
    c.glow(5, (255, 60, 60, 255))


def dragon(c):
    green, dark = (70, 180, 90, 255), (30, 100, 50, 255)
    path = [(16 + i * 4, 96 - 22 * math.sin(i * 0.32)) for i in range(20)]
    c.line(path, dark, 20)
    c.line(path, green, 14)
    c.circle(96, 70, 18, fill=green, outline=dark, width=3)
    c.poly([(106, 62), (124, 70), (106, 80)], fill=green)
    c.poly([(88, 56), (84, 36), (96, 52)], fill=(240, 210, 80, 255))
    c.circle(100, 66, 4, fill=(255, 230, 40, 255))
    c.poly([(40, 70), (50, 46), (60, 74)], fill=(240, 120, 60, 255))


def crawler(c):
    body = template_colour("PaChong", "Body")
    legs = template_colour("PaChong", "LegL1")
    eyes = template_colour("PaChong", "EyeL")
    for k in range(3):
        y = 44 + k * 20
        c.line([(30, y), (12, y + 8)], legs, 4)
        c.line([(98, y), (116, y + 8)], legs, 4)
    c.ellipse((32, 28, 96, 108), fill=body, outline=shade(body, 0.5), width=3)
    for y in (52, 70, 88):
        c.arc(64, y - 30, 40, 60, 120, shade(body, 0.5), 3)
    c.circle(64, 26, 14, fill=shade(body, 1.2))
    c.circle(58, 22, 4, fill=eyes)
    c.circle(70, 22, 4, fill=eyes)


def laser(c):
    c.line([(28, 100), (116, 12)], (80, 230, 255, 255), 12)
    c.line([(28, 100), (116, 12)], WHITE, 4)
    c.glow(6, (60, 220, 255, 255))
    c.rect((8, 92, 44, 120), 6, fill=(80, 90, 110, 255), outline=(40, 46, 60, 255), width=2)


def lightning(c):
    bolt = material_rgba("Material/Lightning")
    c.poly([(74, 6), (30, 70), (58, 70), (44, 122), (98, 50), (68, 50), (90, 6)], fill=bolt,
           outline=shade(bolt, 0.5), width=2)
    c.glow(5, bolt)


def fighter(c):
    c.poly([(64, 8), (74, 40), (118, 78), (118, 88), (74, 78), (72, 104), (88, 118), (40, 118), (56, 104),
            (54, 78), (10, 88), (10, 78), (54, 40)], fill=(170, 184, 200, 255), outline=(70, 80, 100, 255), width=2)
    c.ellipse((58, 30, 70, 56), fill=(80, 190, 240, 255))


def cannon_plane(c):
    hull = template_colour("JuPaoZhanJi", "Fuselage")
    edge = shade(hull, 0.55)
    c.poly([(40, 44), (88, 44), (120, 76), (120, 90), (88, 80), (40, 80), (8, 90), (8, 76)], fill=hull,
           outline=edge, width=2)
    c.rect((50, 18, 78, 104), 10, fill=shade(hull, 1.25), outline=edge, width=2)
    c.rect((58, 2, 70, 30), 3, fill=template_colour("JuPaoZhanJi", "Cannon"))
    c.circle(64, 54, 8, fill=template_colour("JuPaoZhanJi", "Cockpit")[:3] + (255,))


def nuclear_bomber(c):
    c.ellipse((26, 30, 102, 106), fill=(240, 200, 40, 255), outline=(90, 70, 10, 255), width=3)
    c.circle(64, 68, 7, fill=(30, 30, 30, 255))
    for k in range(3):
        start = -90 + k * 120 - 30
        c.draw.pieslice(c.s(64 - 30, 68 - 30, 64 + 30, 68 + 30), start, start + 60, fill=(30, 30, 30, 255))
    c.circle(64, 68, 11, fill=(240, 200, 40, 255))
    c.circle(64, 68, 7, fill=(30, 30, 30, 255))
    c.poly([(52, 32), (40, 10), (88, 10), (76, 32)], fill=(120, 120, 130, 255))


def ufo(c):
    c.ellipse((40, 28, 88, 74), fill=(140, 230, 255, 200), outline=(60, 150, 200, 255), width=2)
    c.ellipse((8, 56, 120, 92), fill=(170, 180, 196, 255), outline=(80, 90, 110, 255), width=3)
    for x in (28, 50, 78, 100):
        c.circle(x, 74, 5, fill=(255, 220, 60, 255))
    c.poly([(44, 90), (84, 90), (100, 124), (28, 124)], fill=(200, 255, 160, 90))


WEAPON_DRAWINGS = {
    "Icon_Weapon_HuoJianDan": rocket, "Icon_Weapon_TNT": tnt, "Icon_Weapon_YunShi": meteor,
    "Icon_Weapon_LeiDianChui": thunder_hammer, "Icon_Weapon_JiXieBi": robot_arm,
    "Icon_Weapon_SingleBullet": bullet, "Icon_Weapon_HanBingDan": ice_bomb,
    "Icon_Weapon_ChuanTouDaoDan": piercing_missile, "Icon_Weapon_XuanFengDao": whirlwind_blade,
    "Icon_Weapon_LongXiaoFu": dragon_axe, "Icon_Weapon_ChuanTouJiGuang": piercing_laser,
    "Icon_Weapon_Dragon": dragon, "Icon_Weapon_PaChong": crawler, "Icon_Weapon_JiGuang": laser,
    "Icon_Weapon_ShanDian": lightning, "Icon_Weapon_ZhanDouJi": fighter,
    "Icon_Weapon_JuPaoZhanJi": cannon_plane, "Icon_Weapon_HeBaoJi": nuclear_bomber, "Icon_Weapon_FeiDie": ufo,
}


def generic_weapon(c):
    """A weapon row the drawings do not know yet still gets a visible icon."""
    c.circle(64, 64, 40, fill=(200, 80, 60, 255), outline=WHITE, width=4)
    c.poly([(64, 34), (74, 58), (98, 64), (74, 70), (64, 94), (54, 70), (30, 64), (54, 58)], fill=WHITE)


# ---------------------------------------------------------------- group icons (white, tinted in game)

def group_throw(c):
    for k in range(6):
        a0 = 200 + k * 22
        c.arc(64, 92, 52, a0, a0 + 12, WHITE, 6)
    c.circle(104, 70, 14, fill=WHITE)


def group_pierce(c):
    c.draw.ellipse(c.s(44, 24, 84, 104), outline=WHITE, width=8 * SS)
    c.line([(10, 64), (104, 64)], WHITE, 8)
    c.poly([(100, 48), (124, 64), (100, 80)], fill=WHITE)


def group_beam(c):
    c.circle(34, 64, 16, fill=WHITE)
    c.line([(34, 64), (120, 64)], WHITE, 10)
    for a in range(0, 360, 45):
        r = math.radians(a)
        c.line([(34 + 22 * math.cos(r), 64 + 22 * math.sin(r)), (34 + 30 * math.cos(r), 64 + 30 * math.sin(r))],
               WHITE, 4)


def group_aircraft(c):
    c.poly([(64, 10), (72, 44), (118, 76), (118, 86), (72, 76), (70, 100), (86, 116), (42, 116), (58, 100),
            (56, 76), (10, 86), (10, 76), (56, 44)], fill=WHITE)


GROUP_DRAWINGS = {"Icon_Group_Throw": group_throw, "Icon_Group_Pierce": group_pierce,
                  "Icon_Group_Beam": group_beam, "Icon_Group_Aircraft": group_aircraft}


# ---------------------------------------------------------------- planets: lit spheres

BANDED = {"Icon_Planet_Gas"}  # gas giants show latitude bands instead of continents


def smooth_noise(seed, size, cells):
    rng = np.random.default_rng(seed)
    grid = rng.random((cells + 1, cells + 1))
    coords = np.linspace(0, cells, size, endpoint=False)
    i = coords.astype(int)
    f = coords - i
    f = f * f * (3 - 2 * f)
    a = grid[i][:, i] * (1 - f)[None, :] + grid[i][:, i + 1] * f[None, :]
    b = grid[i + 1][:, i] * (1 - f)[None, :] + grid[i + 1][:, i + 1] * f[None, :]
    return a * (1 - f)[:, None] + b * f[:, None]


def planet(name, colours, seed):
    low, high, rim = (np.array(c, dtype=np.float64) for c in colours)
    size = 128 * SS
    y, x = np.mgrid[0:size, 0:size]
    nx = (x + 0.5) / size * 2 - 1
    ny = (y + 0.5) / size * 2 - 1
    radius = 0.86
    d2 = (nx * nx + ny * ny) / (radius * radius)
    inside = d2 <= 1.0
    nz = np.sqrt(np.clip(1.0 - d2, 0.0, 1.0))
    surface = (0.55 * smooth_noise(seed, size, 5) + 0.3 * smooth_noise(seed + 1, size, 11)
               + 0.15 * smooth_noise(seed + 2, size, 23))
    if name in BANDED:
        surface = 0.5 + 0.4 * np.sin(ny * 14.0 + 1.5 * surface) + 0.1 * surface
    t = np.clip((surface - 0.35) * 2.2, 0.0, 1.0)[..., None]
    albedo = low * (1 - t) + high * t
    light = np.array([-0.5, -0.55, 0.67])
    light /= np.linalg.norm(light)
    lambert = np.clip((nx / radius) * light[0] + (ny / radius) * light[1] + nz * light[2], 0.0, 1.0)
    rgb = albedo * (0.18 + 0.82 * lambert[..., None])
    fresnel = np.power(1.0 - nz, 3.0)[..., None]
    rgb = rgb * (1 - 0.6 * fresnel) + rim * 0.6 * fresnel
    alpha = np.where(inside, 255.0, 0.0)
    halo = np.clip(1.0 - (np.sqrt(d2) - 1.0) / 0.12, 0.0, 1.0) * (~inside)
    rgb = np.where(inside[..., None], rgb, rim)
    alpha = np.where(inside, alpha, halo * 110.0)
    image = Image.fromarray(np.concatenate([np.clip(rgb, 0, 255), alpha[..., None]], axis=2).astype(np.uint8), "RGBA")
    return image.resize((128, 128), Image.LANCZOS)


# ---------------------------------------------------------------- tables and output

def table_rows(table):
    with open(TABLES / f"{table}.csv", newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def table_icons(table):
    return [row["Icon"] for row in table_rows(table)]


def drawn(drawing, size=128):
    c = Canvas(size)
    drawing(c)
    return c.result()


def sprites():
    out = {
        "Button_Biankuang": frame((18, 34, 70, 200), (110, 200, 240, 255), (110, 200, 240, 80)),
        "Button_Biankuang_Xuanzhong": frame((70, 48, 20, 220), GOLD, (255, 220, 140, 120)),
        "Button_Jineng": frame((236, 246, 250, 255), (110, 200, 240, 255), (150, 220, 250, 160), width=5),
        "Button_Jineng_Xuanzhong": frame((255, 240, 200, 255), (235, 130, 40, 255), (255, 200, 120, 200), width=6),
        "Panel_Bg": panel(),
        "Tip_Bg": pill((10, 16, 34, 215), (96, 214, 255, 180)),
        "Button_Blue": gradient_button((80, 170, 250), (30, 90, 200)),
        "Button_Green": gradient_button((110, 220, 110), (30, 140, 60)),
        "Button_Red": gradient_button((250, 120, 100), (190, 50, 40)),
        "Loading_Bar": loading_bar(),
        "Icon_Zanting": icon_pause(WHITE), "Icon_Zanting_Xuanzhong": icon_pause(GOLD),
        "Icon_Jiasu": icon_quicken(WHITE), "Icon_Jiasu_Xuanzhong": icon_quicken(GOLD),
        "Icon_Jiansu": icon_slow_down(WHITE), "Icon_Jiansu_Xuanzhong": icon_slow_down(GOLD),
        "Icon_HeavenlyBody": icon_planet_button(), "Icon_Reset": icon_reset(), "Icon_LevelUp": icon_level_up(),
        "Icon_Close": icon_close(), "Icon_Arrow": icon_arrow(),
    }
    for name in table_icons("Weapon_Item"):
        out[name] = drawn(WEAPON_DRAWINGS.get(name, generic_weapon))
    for name in table_icons("WeaponGroup_Item"):
        out[name] = drawn(GROUP_DRAWINGS.get(name, group_throw))
    for seed, row in enumerate(table_rows("HeavenlyBody_Item")):
        out[row["Icon"]] = planet(row["Icon"], planet_colours(row["PrefabName"]), 100 + seed * 7)
    return out


def main():
    out_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "assets" / "Texture" / "UI"
    out_dir.mkdir(parents=True, exist_ok=True)
    made = sprites()
    for name, image in made.items():
        image.save(out_dir / f"{name}.png", optimize=True)
    print(f"make_ui_sprites: wrote {len(made)} sprites to {out_dir}")


if __name__ == "__main__":
    main()
