#!/usr/bin/python3
"""Writes the UI templates (JSON) under assets/Prefab/UI/: every view (the screens, the popup
boxes and the tip) under View/ and every list item under Item/. The view and popup roots, with
the popup root's "TipPoint", belong to the main scene.

The canvas's shorter side is always 1080 units (the scene's scaler expands over a 1080x1080
reference): a landscape canvas is 1080 tall and 1440 (4:3) to 2520 (21:9) wide, a portrait one
1080 wide and taller. Everything is anchored to a screen edge or to the centre; the top row of
buttons and the weapon tabs fit side by side in 1080 units, the weapon bar and the panels' lists
scroll, and the centred panels are at most 1040 wide and sit in the band between the top buttons
and the weapon tabs, so no panel button lies over a button of the main view. Panels open
with an "OpenTween" scale pop (the reset box with an animator instead); menus animate in unscaled
time so they work while the game is paused, tips follow game time. Frame sprites are 9-sliced
with the borders the sprite generator draws them with (tools/make_ui_sprites.py).
Usage: tools/make_ui_templates.py [output_dir]   (Debian python3)
"""
import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SPRITE = "Texture/UI/"
BORDERS = {"Button_Biankuang": 24, "Button_Biankuang_Xuanzhong": 24, "Button_Jineng": 24, "Panel_Bg": 40,
           "Tip_Bg": 30, "Button_Blue": 30, "Button_Green": 30, "Button_Red": 30}
TEXT = "#ffffff"
DIM = [0, 0, 0, 0.6]


# ---------------------------------------------------------------- building blocks

def node(name, rect=None, components=(), children=(), active=True):
    out = {"name": name, "rectTransform": rect if rect is not None else stretch()}
    if not active:
        out["active"] = False
    if components:
        out["components"] = list(components)
    if children:
        out["children"] = list(children)
    return out


def stretch(**extra):
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], **extra}


def at(x, y, w, h, anchor=(0.5, 0.5), pivot=None):
    rect = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": [x, y], "sizeDelta": [w, h]}
    if pivot is not None:
        rect["pivot"] = list(pivot)
    return rect


def component(kind, **fields):
    return {"type": kind, "fields": fields} if fields else {"type": kind}


def image(sprite=None, color=None, raycast=True):
    fields = {}
    if sprite:
        fields["sprite"] = SPRITE + sprite
        if sprite in BORDERS:
            b = BORDERS[sprite]
            fields["type"] = "Sliced"
            fields["border"] = [b, b, b, b]
    if color is not None:
        fields["color"] = color
    if not raycast:
        fields["raycastTarget"] = False
    return component("Image", **fields)


def text(value, size, color=TEXT, alignment="MiddleCenter"):
    return component("Text", text=value, fontSize=size, color=color, alignment=alignment, raycastTarget=False,
                     horizontalOverflow="Overflow", verticalOverflow="Overflow")


def label(name, rect, value, size, color=TEXT, alignment="MiddleCenter"):
    return node(name, rect, [text(value, size, color, alignment)])


def picture(name, rect, sprite=None, color=None):
    return node(name, rect, [image(sprite, color, raycast=False)])


def button(name, rect, sprite, children=(), target=None):
    fields = {"targetGraphic": {"ref": target}} if target else {}
    return node(name, rect, [image(sprite), component("Button", **fields)], children)


def hit_area(name, target):
    """A transparent button over a whole item, pressing tints the item's frame."""
    return node(name, stretch(), [image(color=[1, 1, 1, 0]), component("Button", targetGraphic={"ref": target})])


# The band between the main view's top buttons and its weapon tabs, in units from the canvas's
# top and bottom edges; panels stay inside it.
BAND_TOP = 180
BAND_BOTTOM = 340
BAND_CENTRE = (BAND_BOTTOM - BAND_TOP) / 2


def in_band(w, h):
    """A panel of a fixed size, centred in the band."""
    return at(0, BAND_CENTRE, w, h)


def band_high(w):
    """A panel of a fixed width that takes the band's whole height."""
    return {"anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "anchoredPosition": [0, BAND_CENTRE],
            "sizeDelta": [w, -(BAND_TOP + BAND_BOTTOM)]}


def open_tween(children, rect):
    """The panel container that pops open (and shrinks back on close), in unscaled time."""
    tween = component("TweenAnimation", type="Scale", useFrom=True, **{"from": [0.85, 0.85, 1]}, to=[1, 1, 1],
                      duration=0.22, ease="OutBack", ignoreTimeScale=True, autoPlay=False)
    return node("OpenTween", rect, [tween], children)


def scroll_view(content_rect, content_components, horizontal, root):
    """A clipping viewport whose content is dragged along one axis; `root` is the path of the
    scroll view's own node from the template's root."""
    viewport = node("Viewport", stretch(), [component("RectMask2D"), image(color=[1, 1, 1, 0])],
                    [node("Content", content_rect, content_components)])
    return component("ScrollRect", content={"ref": root + "/Viewport/Content"}, viewport={"ref": root + "/Viewport"},
                     horizontal=horizontal, vertical=not horizontal), viewport


def panel_frame(w, title):
    return [picture("Panel", stretch(), "Panel_Bg"),
            label("lblTitle", at(0, -60, w - 240, 70, anchor=(0.5, 1)), title, 46)]


def close_button():
    return button("btnClose", at(-30, -30, 96, 96, anchor=(1, 1)), "Button_Red",
                  [picture("picClose", at(0, 0, 52, 52), "Icon_Close")])


def dimmed_view(name, children, **fields):
    """A full-screen view whose dark backdrop also keeps touches off what lies below."""
    return node(name, stretch(), [image(color=DIM), component(name, **fields)], children)


def menu_view(name, w, rect, title, body, **fields):
    """A dimmed full-screen view with a panel in the band: title, close button and body."""
    return dimmed_view(name, [open_tween(panel_frame(w, title) + body + [close_button()], rect)],
                       _IgnoreTimeScale=True, **fields)


# ---------------------------------------------------------------- main view

def speed_button(name, icon_name, icon, x):
    return button(name, at(x, -75, 110, 110, anchor=(1, 1)), "Button_Biankuang",
                  [picture(icon_name, at(0, 0, 72, 72), icon)])


def screen_button(name, icon, caption, x):
    return button(name, at(x, -90, 130, 140, anchor=(0, 1)), "Button_Biankuang",
                  [picture("pic" + name[3:], at(0, 14, 76, 76), icon), label("lbl" + name[3:], at(0, -46, 130, 36),
                                                                          caption, 26)])


def main_view():
    children = [
        screen_button("btnHeavenlyBody", "Icon_HeavenlyBody", "星球", 95),
        screen_button("btnLevelUp", "Icon_LevelUp", "升级", 245),
        screen_button("btnReset", "Icon_Reset", "重置", 395),
        speed_button("btnSlowDown", "picSlowDown", "Icon_Jiansu", -325),
        speed_button("btnPause", "picPause", "Icon_Zanting", -195),
        speed_button("btnQuicken", "picQuicken", "Icon_Jiasu", -65),
        # A picture of the planet without the UI; left of the speed buttons, clear of the left
        # row even on a portrait canvas.
        button("btnPhoto", at(-455, -75, 110, 110, anchor=(1, 1)), "Button_Biankuang",
               [label("lblPhoto", at(0, 0, 110, 40), "拍照", 30)]),
        # The destruction meter, over the planet under the top row.
        label("lblDestruction", at(0, -200, 640, 48, anchor=(0.5, 1)), "破坏度 0.0%  最高 0.0%", 32),
        node("WeaponType", at(29, 228, 480, 96, anchor=(0, 0), pivot=(0, 0)),
             [component("HorizontalLayoutGroup", spacing=14, childAlignment="MiddleLeft")]),
    ]
    # The weapon bar spans the screen's width and scrolls when a group's weapons do not fit.
    scroll, viewport = scroll_view(at(0, 0, 600, 200, anchor=(0, 0.5), pivot=(0, 0.5)),
                                   [image("Panel_Bg", color=[1, 1, 1, 0.85])], True, "WeaponBar")
    children.append(node("WeaponBar", {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                       "anchoredPosition": [0, 16], "sizeDelta": [0, 200]}, [scroll], [viewport]))
    return node("UIMainView", stretch(), [component("UIMainView", leftPadding=29, spacing=16, delay=0.2, time=0.2)],
                children)


def item_weapon():
    return node("UIItemWeapon", at(0, 0, 150, 180), [component("UIItemWeapon")], [
        picture("picBg", stretch(), "Button_Jineng"),
        picture("picIcon", at(0, 16, 100, 100), None),
        label("lblName", at(0, -62, 146, 36), "", 26),
        label("lblLevel", at(-10, 70, 120, 30), "Lv.1", 22, "#20364f", "MiddleRight"),
        # The selected weapon's cooldown, rising from the bottom while taps would be dropped.
        node("picCooldown", stretch(offsetMin=[8, 8], offsetMax=[-8, -8]),
             [component("Image", color=[0.35, 0.75, 1, 0.45], type="Filled", fillMethod="Vertical", fillOrigin=0,
                        fillAmount=0, raycastTarget=False)], active=False),
        hit_area("btnSelect", "picBg"),
    ])


def item_weapon_type():
    return node("UIItemWeaponType", at(0, 0, 96, 96), [component("UIItemWeaponType")], [
        picture("picWeaponType", stretch(), "Button_Biankuang"),
        picture("picWeaponTypeIcon", at(0, 0, 64, 64), None),
        hit_area("btnClick", "picWeaponType"),
    ])


# ---------------------------------------------------------------- planet selection

PANEL_WIDTH = 1040  # fits the narrowest canvas (1080, portrait) with a margin
PLANET_PANEL = (PANEL_WIDTH, 560)


def heavenly_body_view():
    w, h = PLANET_PANEL
    # The row of planets scrolls sideways when they do not all fit; the view sizes its content.
    scroll, viewport = scroll_view(at(0, 0, 0, 300, anchor=(0, 0.5), pivot=(0, 0.5)),
                                   [component("HorizontalLayoutGroup", padding={"left": 10, "right": 10}, spacing=10,
                                              childAlignment="MiddleCenter")], True, "OpenTween/Scroll")
    body = [node("Scroll", at(0, -30, w - 60, 320), [scroll], [viewport])]
    return menu_view("UIHeavenlyBodyView", w, in_band(w, h), "选择星球", body)


def item_heavenly_body():
    # Seven of them fit the panel's row side by side; more scroll.
    return node("UIItemHeavenlyBody", at(0, 0, 124, 260), [component("UIItemHeavenlyBody")], [
        picture("picBg", stretch(), "Button_Biankuang"),
        picture("picIcon", at(0, 28, 110, 110), None),
        label("lblName", at(0, -88, 124, 44), "", 28),
        hit_area("btnSelect", "picBg"),
    ])


# ---------------------------------------------------------------- level-up

def level_up_view():
    w = PANEL_WIDTH
    scroll, viewport = scroll_view({"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
                                   [component("VerticalLayoutGroup", padding=8, spacing=12,
                                              childAlignment="UpperCenter")], False, "OpenTween/Scroll")
    # Under the title, above the panel's bottom edge; as tall as the band allows, the rows scroll.
    body = [node("Scroll", {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [30, 30], "offsetMax": [-30, -130]},
                 [scroll], [viewport])]
    return menu_view("UILevelUpView", w, band_high(w), "武器升级", body)


def item_level_up():
    next_level = picture("picLevelUpIconBg", at(-20, 0, 110, 110), "Button_Jineng")
    next_level["children"] = [picture("picLevelUpIcon", at(0, 0, 92, 92), None),
                              label("lblLevelUp", at(120, 0, 120, 50), "Lv.2", 34, "#ffd27a")]
    return node("UIItemLevelUp", at(0, 0, 980, 130), [component("UIItemLevelUp")], [
        picture("Bg", stretch(), "Button_Biankuang"),
        picture("picIcon", at(-400, 0, 100, 100), None),
        label("lblLevel", at(-270, 0, 130, 50), "Lv.1", 34),
        picture("picArrow", at(-150, 0, 70, 70), "Icon_Arrow"),
        next_level,
        button("btnLevelUp", at(340, 0, 250, 96), "Button_Green",
               [label("lblBtnLevelUp", at(0, 0, 240, 80), "看广告升级", 30)]),
        # Flashes over the row when a level is granted.
        picture("picFlash", stretch(), None, [1, 0.9, 0.55, 0]),
    ])


# ---------------------------------------------------------------- loading cover

BARS = 15
BAR_WIDTH = 1300  # wider than half of the widest (21:9) canvas, so each row covers its half


def loading_view():
    def row(name, side):
        bars = []
        for i in range(1, BARS + 1):
            shade = [1, 1, 1, 1] if i % 2 else [0.86, 0.9, 1, 1]
            # Left bars hang off their right edge, right bars off their left edge, both at rest off screen.
            pivot = [1, 0.5] if side == "Left" else [0, 0.5]
            x = -BAR_WIDTH if side == "Left" else BAR_WIDTH
            # Each bar takes a fifteenth of the screen's height, whatever its shape (2 units overlap).
            rect = {"anchorMin": [0.5, (BARS - i) / BARS], "anchorMax": [0.5, (BARS - i + 1) / BARS], "pivot": pivot,
                    "anchoredPosition": [x, 0], "sizeDelta": [BAR_WIDTH, 2]}
            bars.append(node(f"Image{i}", rect, [image("Loading_Bar", color=shade, raycast=False)]))
        anchor = 0 if side == "Left" else 1
        return node(name, {"anchorMin": [anchor, 0], "anchorMax": [anchor, 1], "sizeDelta": [0, 0]}, children=bars)

    group = node("GroupInfo", stretch(), children=[row("Left", "Left"), row("Right", "Right")])
    # The clear full-screen image keeps every touch off the game while the cover runs.
    return node("UILoadingView", stretch(), [image(color=[0, 0, 0, 0]), component("UILoadingView", duration=0.4,
                                                                                  delay=0.1)], [group])


# ---------------------------------------------------------------- reset confirmation (animator)

RESET_PANEL = (940, 500)

RESET_CONTROLLER = {
    "defaultState": "Idle",
    "clips": {
        "open": {"length": 0.22, "tracks": [
            {"path": "Panel", "property": "scale.x", "interpolation": "smooth", "keys": [[0, 0.85], [0.22, 1]]},
            {"path": "Panel", "property": "scale.y", "interpolation": "smooth", "keys": [[0, 0.85], [0.22, 1]]},
            {"path": "Panel", "property": "alpha", "keys": [[0, 0], [0.12, 1]]}]},
        "close": {"length": 0.16, "tracks": [
            {"path": "Panel", "property": "scale.x", "keys": [[0, 1], [0.16, 0.85]]},
            {"path": "Panel", "property": "scale.y", "keys": [[0, 1], [0.16, 0.85]]},
            {"path": "Panel", "property": "alpha", "keys": [[0, 1], [0.16, 0]]}]},
    },
    "states": [
        {"name": "Idle"},
        {"name": "Open", "clip": "open", "behaviours": ["UIStateBehaviorEvent"],
         "transitions": [{"to": "Shown", "exitTime": 1}]},
        {"name": "Shown"},
        {"name": "Close", "clip": "close", "behaviours": ["UIStateBehaviorEvent"],
         "transitions": [{"to": "Idle", "exitTime": 1}]},
    ],
    "anyStateTransitions": [{"to": "Open", "trigger": "Open"}, {"to": "Close", "trigger": "Close"}],
}


def reset_view():
    w, h = RESET_PANEL
    panel = node("Panel", in_band(w, h), [component("CanvasGroup")], [
        picture("Bg", stretch(), "Panel_Bg"),
        label("lblTitle", at(0, h / 2 - 64, w - 100, 70), "重置星球", 46),
        label("lblInfo", at(0, 20, w - 140, 120), "要把星球恢复原状吗？所有的坑洞都会消失。", 34),
        button("btnYes", at(-170, -h / 2 + 90, 260, 100), "Button_Green", [label("lblYes", stretch(), "确定", 36)]),
        button("btnNo", at(170, -h / 2 + 90, 260, 100), "Button_Blue", [label("lblNo", stretch(), "取消", 36)]),
    ])
    animator = component("Animator", updateMode="UnscaledTime", controller=RESET_CONTROLLER)
    return node("UIResetView", stretch(), [image(color=DIM), animator, component("UIAnimationTools"),
                                           component("UIResetView", _IgnoreTimeScale=True)], [panel])


# ---------------------------------------------------------------- popup boxes and tips

BOX_PANEL = (900, 480)


def popup_box(name, two_buttons):
    w, h = BOX_PANEL
    yes_x = -170 if two_buttons else 0
    children = [
        picture("Panel", stretch(), "Panel_Bg"),
        label("lblTitle", at(0, h / 2 - 64, w - 100, 70), "提示", 44),
        label("lblInfo", at(0, 20, w - 140, 140), "", 34),
        button("btnYes", at(yes_x, -h / 2 + 90, 260, 100), "Button_Green",
               [label("lblBtnYesText", stretch(), "确定", 36)]),
    ]
    if two_buttons:
        children.append(button("btnNo", at(170, -h / 2 + 90, 260, 100), "Button_Blue",
                               [label("lblBtnNoText", stretch(), "取消", 36)]))
    content = open_tween([node("Content", stretch(), children=children)], in_band(*BOX_PANEL))
    return dimmed_view(name, [content], _IgnoreTimeScale=True)


def tip():
    return node("PopupBoxTipUI", at(0, 0, 820, 96), [component("PopupBoxTipUI", _DelayCloseTime=2.6)], [
        picture("Bg", stretch(), "Tip_Bg"),
        label("lblText", stretch(), "", 36),
    ])


# ---------------------------------------------------------------- output

def templates():
    return {
        "View/UIMainView": main_view(),
        "View/UIHeavenlyBodyView": heavenly_body_view(),
        "View/UILevelUpView": level_up_view(),
        "View/UILoadingView": loading_view(),
        "View/UIResetView": reset_view(),
        "View/PopupBoxYesUI": popup_box("PopupBoxYesUI", False),
        "View/PopupBoxYesOrNoUI": popup_box("PopupBoxYesOrNoUI", True),
        "View/PopupBoxTipUI": tip(),
        "Item/UIItemWeapon": item_weapon(),
        "Item/UIItemWeaponType": item_weapon_type(),
        "Item/UIItemHeavenlyBody": item_heavenly_body(),
        "Item/UIItemLevelUp": item_level_up(),
    }


def pretty(tree):
    """Indented JSON with number lists kept on one line."""
    text = json.dumps(tree, ensure_ascii=False, indent=1)
    return re.sub(r"\[\s*(-?[\d.]+(?:,\s*-?[\d.]+)*)\s*\]",
                  lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text) + "\n"


def main():
    out_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "assets" / "Prefab" / "UI"
    made = templates()
    for name, tree in made.items():
        path = out_dir / f"{name}.prefab"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(pretty(tree), encoding="utf-8")
    print(f"make_ui_templates: wrote {len(made)} templates to {out_dir}")


if __name__ == "__main__":
    main()
