#!/usr/bin/env python3
"""Writes the game's screen layouts (assets/ui/Hud, MainMenu, Results, Loading).

The layouts are plain data files; this script only keeps their many alike entries (panels,
labels, buttons, visibility switches) consistent. Edit here and run it again:
    python3 scripts/screen_layouts.py
Reference size 1080 x 1920 (portrait); every block is anchored to an edge or to a stretching
middle area, so the same layout fits 1920 x 1080 (landscape) inside the safe area.
"""
import json
import os

SLATE = "#1E2430CC"
SLATE_SOLID = "#1E2430"
WHITE = "#FFFFFF"
MUTED = "#B9C7D6"
GOLD = "#F5C542"
GOLD_DARK = "#B8902A"
ACCENT = "#D8383A"
DISABLED = "#5A6070"
TOP_HUD = 380  # the HUD's top bar, progress bar and its caption take this much of the top


def rect(amin=(0, 0), amax=(1, 1), pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
        "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def stretch(top=0, bottom=0, left=0, right=0):
    # Stretches over the parent, inset by the four margins.
    r = rect((0, 0), (1, 1), ((left - right) / 2, (bottom - top) / 2),
             (-(left + right), -(top + bottom)))
    return r


def obj(name, components, children=None, active=True):
    o = {"name": name, "components": components}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def image(color, sprite="ui/sprites/rounded", raycast=False, **extra):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
        fields["type"] = "Sliced"
    fields.update(extra)
    return {"type": "Image", "fields": fields}


def fill_image(color):
    return {"type": "Image", "fields": {
        "sprite": "ui/sprites/white", "color": color, "raycastTarget": False,
        "type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0}}


def path(p):
    return {"bindingPath": p, "ignoreNamespaces": False}


def bind_text(p, fmt=""):
    fields = {"propertyBindingPath": path(p)}
    if fmt:
        fields["_format"] = fmt
    return {"type": "UIBindText", "fields": fields}


def visible(p, flag=None, mode="Equal"):
    fields = {"propertyBindingPath": path(p)}
    if flag is not None:
        fields["flagValue"] = flag
        fields["_comparisonMode"] = mode
    return {"type": "UIVisibleBinding", "fields": fields}


def trigger_seam(p):
    # An animation trigger with no clip yet: the holder is bound, nothing shows.
    return {"type": "UIVisibleBindingConditional", "fields": {
        "propertyBindingPath": path(p), "value": -1}}


def click(p):
    return {"type": "UIClickBinding", "fields": {"methodBindingPath": path(p)}}


def text(name, r, value, size, color=WHITE, align="MiddleCenter", bold=True, binding=None,
         active=True):
    comps = [r, {"type": "Text", "fields": {
        "text": value, "fontSize": size, "fontStyle": "Bold" if bold else "Normal",
        "alignment": align, "color": color, "raycastTarget": False,
        "resizeTextForBestFit": True, "resizeTextMinSize": 10, "resizeTextMaxSize": size}}]
    if binding:
        comps.append(binding)
    return obj(name, comps, active=active)


def button(name, r, label, color, method, enabled=True, extra=None, children=None,
           active=True, label_size=64):
    comps = [r, image(color if enabled else DISABLED, raycast=True),
             {"type": "Button", "fields": {"interactable": enabled}}, click(method)]
    if extra:
        comps += extra
    kids = [text("Label", stretch(), label, label_size,
                 WHITE if enabled else "#C8CCD4")] + (children or [])
    return obj(name, comps, kids, active=active)


def badge(name, p, label, pos=(0, 0)):
    return obj(name, [rect((1, 1), (1, 1), pos, (150, 56), (1, 1)),
                      image(GOLD), visible(p)],
               [text("Label", stretch(), label, 30, SLATE_SOLID)], active=False)


def crown_icon(name, r):
    return obj(name, [r, image(GOLD, "ui/sprites/circle")],
               [obj("Shine", [rect((0.25, 0.5), (0.55, 0.8)), image("#FFE58A", "ui/sprites/circle")])])


def root(name, order, namespace, content, full_screen=()):
    # `full_screen` children cover the whole canvas (backdrops); the rest stays in the safe area.
    return {"object": obj(name, [
        {"type": "RectTransform"},
        {"type": "Canvas", "fields": {"sortingOrder": order}},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920],
                                            "matchWidthOrHeight": 0.5}},
        {"type": "UIRootBinding"},
        {"type": "UINameSpace", "fields": {"_nameSpace": namespace}}],
        list(full_screen) + [obj("SafeArea", [stretch(), {"type": "SafeAreaFitter"}], content)])}


def hud():
    top = obj("TopBar", [rect((0, 1), (1, 1), (0, 0), (0, 250), (0.5, 1)),
                         visible("GroupFadeAnimation", 0)], [
        obj("Score", [rect((0.5, 1), (0.5, 1), (0, -24), (400, 200), (0.5, 1)), image(SLATE)], [
            text("Caption", rect((0, 1), (1, 1), (0, -12), (-40, 40), (0.5, 1)), "SCORE", 32, MUTED),
            text("Value", rect((0, 0), (1, 1), (0, -6), (-40, -90)), "0", 96,
                 binding=bind_text("CurrentScore")),
            text("Multiplier", rect((0, 0), (1, 0), (0, 10), (-40, 40), (0.5, 0)), "", 32, GOLD,
                 binding=bind_text("CurrentScoreMultiplier", "x{0}")),
        ]),
        obj("RunCoins", [rect((1, 1), (1, 1), (-24, -24), (240, 110), (1, 1)), image(SLATE)], [
            crown_icon("Crown", rect((0, 0.5), (0, 0.5), (20, 0), (64, 64), (0, 0.5))),
            text("Value", rect((0, 0), (1, 1), (50, 0), (-120, -16)), "0", 60,
                 binding=bind_text("CurrentCoin")),
            text("Multiplier", rect((1, 0), (1, 0), (-10, -34), (110, 34), (1, 0)), "", 28, GOLD,
                 binding=bind_text("CoinMultiplier", "x{0}")),
            obj("Pulse", [rect(), image("#FFE58A55"), trigger_seam("CrownCollectedAnimation")],
                active=False),
        ]),
        obj("Balance", [rect((0, 1), (0, 1), (24, -24), (240, 110), (0, 1)), image(SLATE)], [
            text("Caption", rect((0, 1), (1, 1), (0, -6), (-20, 30), (0.5, 1)), "BALANCE", 24, MUTED),
            text("Value", rect((0, 0), (1, 1), (0, -12), (-20, -44)), "0", 52, GOLD,
                 binding=bind_text("TotalCoin")),
        ]),
    ])
    progress = obj("Progress", [rect((0.5, 1), (0.5, 1), (0, -260), (900, 64), (0.5, 1)),
                                image(SLATE)], [
        obj("RunFill", [rect((0, 0), (1, 1), (0, 0), (-16, -16)), fill_image(GOLD),
                        {"type": "UIImageFillBinding", "fields": {
                            "propertyBindingPath": path("CurrentProgressFill")}}]),
        obj("LevelFill", [rect((0, 0), (1, 1), (0, 0), (-16, -16)), fill_image(GOLD_DARK),
                          {"type": "UIImageFillBinding", "fields": {
                              "propertyBindingPath": path("ProgressFill")}}]),
        obj("Caption", [rect((0, 0), (1, 0), (0, -4), (0, 40), (0.5, 1)),
                        visible("ProgressBarAnimation", 0)], [
            obj("Totals", [stretch(), visible("ShowTotalScore")], [
                text("Score", rect((0, 0), (0.5, 1), (-6, 0), (-12, 0)), "0", 32, WHITE,
                     "MiddleRight", binding=bind_text("TotalScore")),
                text("Needed", rect((0.5, 0), (1, 1), (6, 0), (-12, 0)), "", 32, MUTED,
                     "MiddleLeft", binding=bind_text("TotalScoreNeeded", "/ {0}")),
            ]),
            obj("Percentage", [stretch(), visible("ShowPercentage")], [
                text("Label", rect((0, 0), (0.3, 1)), "LEVEL", 28, MUTED, "MiddleLeft"),
            ]),
        ]),
    ])
    banner = obj("LevelBeat", [rect((0.5, 0.5), (0.5, 0.5), (0, 200), (820, 200)),
                               image("#F5C542EE"), visible("VisibleLevelBeat")], [
        text("Label", stretch(10, 10, 20, 20), "LEVEL COMPLETE!", 84, SLATE_SOLID)],
        active=False)
    tutorial = obj("Tutorial", [stretch(), visible("TutorialFadeAnimation", 1, "NotEqual")], [
        obj("Hand", [rect((0.5, 0.3), (0.5, 0.3), (0, 0), (150, 150)),
                     image("#FFFFFFDD", "ui/sprites/circle")]),
        text("Left", rect((0.5, 0.3), (0.5, 0.3), (-200, 0), (120, 120)), "<", 110),
        text("Right", rect((0.5, 0.3), (0.5, 0.3), (200, 0), (120, 120)), ">", 110),
        obj("Text", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (900, 300)), image(SLATE),
                     visible("TutorialTextFadeAnimation", 0)], [
            text("Steer", rect((0, 0.5), (1, 1), (0, 0), (-60, -30)), "SLIDE TO STEER", 72),
            text("Goal", rect((0, 0), (1, 0.5), (0, 0), (-60, -30)),
                 "Dodge the rocks, grab the crowns", 44, MUTED, bold=False),
        ], active=False),
    ], active=False)
    content = [obj("Hud", [stretch(), visible("GameVisibleBinding")],
                   [top, progress, banner, tutorial])]
    # The tutorial's dim reaches the screen's edges; like the rest of the HUD it takes no taps.
    dim = obj("TutorialDim", [stretch(), image("#10141C99", sprite=None),
                              visible("TutorialFadeAnimation", 1, "NotEqual")], active=False)
    return root("Hud", 10, "GameContext", content, [dim])


def main_menu():
    heading = obj("Heading", [rect((0.5, 0.82), (0.5, 0.82), (0, 0), (900, 140)),
                              visible("MenuHeadingVisibleBinding")], [
        obj("Title", [stretch(), visible("HeadingAnimationIndex", 0)], [
            text("Name", rect((0, 0.3), (1, 1)), "DRIFT", 150),
            text("Tagline", rect((0, 0), (1, 0.3)), "THE ENDLESS ROAD", 40, GOLD),
        ], active=False)])
    info = obj("LevelInfo", [rect((0.5, 0.36), (0.5, 0.36), (0, 0), (860, 230)),
                             visible("ProgressBarVisibleBinding")], [
        obj("Panel", [stretch(), image(SLATE), visible("LevelInfoFade", 0)], [
            text("Number", rect((0, 1), (0.5, 1), (30, -18), (-30, 60), (0, 1)), "LEVEL 1", 52,
                 align="MiddleLeft", binding=bind_text("CurrentLevelNumber", "LEVEL {0}")),
            text("Name", rect((0.5, 1), (1, 1), (-30, -18), (-30, 60), (1, 1)), "", 44, GOLD,
                 align="MiddleRight", binding=bind_text("CurrentLevelName")),
            obj("Bar", [rect((0, 0.5), (1, 0.5), (0, 0), (-60, 40)), image("#10141C")], [
                obj("Fill", [rect((0, 0), (1, 1), (0, 0), (-8, -8)), fill_image(GOLD),
                             {"type": "UIImageFillBinding", "fields": {
                                 "propertyBindingPath": path("LevelProgressFill")}}]),
                text("Percent", stretch(), "0%", 30, WHITE,
                     binding=bind_text("LevelPercentage", "{0}%")),
            ]),
            crown_icon("Crown", rect((0, 0), (0, 0), (30, 22), (52, 52), (0, 0))),
            text("Coins", rect((0, 0), (0.5, 0), (96, 18), (-96, 60), (0, 0)), "0", 44, GOLD,
                 "MiddleLeft", binding=bind_text("CurrentCoin")),
            text("Multiplier", rect((0.5, 0), (1, 0), (-30, 18), (-30, 60), (1, 0)), "", 40, WHITE,
                 "MiddleRight", binding=bind_text("CurrentScoreMultiplier", "SCORE x{0}")),
            badge("NewLevel", "NewLevelAvailableBinding", "NEW!", (20, 30)),
        ], active=False)])
    settings = obj("Settings", [rect((1, 1), (1, 1), (-24, -24), (120, 120), (1, 1)),
                                visible("SettingsButtonVisibleBinding")], [
        button("SettingsButton", stretch(), "SET", SLATE, "SettingsPressed", enabled=False,
               label_size=40)])
    buttons = obj("Buttons", [rect((0, 0), (1, 0), (0, 40), (0, 200), (0.5, 0)),
                              visible("ButtonsVisibleBinding")], [
        button("LevelButton", rect((0.5, 0.5), (0.5, 0.5), (-350, 0), (250, 170)), "LEVELS",
               SLATE, "LevelSelectPressed", enabled=False,
               extra=[visible("LevelButtonAnimation", 0)], active=False, label_size=48),
        button("StartButton", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (400, 190)), "START",
               ACCENT, "StartButtonPressed", extra=[visible("StartButtonAnimation", 0)],
               active=False, label_size=80),
        button("GarageButton", rect((0.5, 0.5), (0.5, 0.5), (350, 0), (250, 170)), "GARAGE",
               SLATE, "GarageButtonPressed", enabled=False,
               extra=[visible("GarageButtonAnimation", 0)], active=False, label_size=48,
               children=[badge("NewCar", "NewCarAvailableBinding", "NEW!", (20, 30))]),
    ])
    middle = obj("Middle", [stretch(top=TOP_HUD, bottom=250)], [heading, info, settings])
    content = [obj("Menu", [stretch(), visible("MainMenuVisibleBinding")], [middle, buttons])]
    return root("MainMenu", 20, "MainMenu", content)


def upgrade_card(name, x, title, current, current_fmt, nxt, nxt_fmt, price, alpha, method,
                 seam):
    return obj(name, [rect((0.5, 0.5), (0.5, 0.5), (x, 0), (440, 240)), image(SLATE)], [
        text("Title", rect((0, 1), (1, 1), (0, -14), (-30, 44), (0.5, 1)), title, 34, MUTED),
        text("Current", rect((0, 0.5), (0.45, 0.5), (20, 20), (-20, 70)), "", 56,
             binding=bind_text(current, current_fmt)),
        text("Arrow", rect((0.45, 0.5), (0.55, 0.5), (0, 20), (0, 70)), ">", 48, MUTED),
        text("Next", rect((0.55, 0.5), (1, 0.5), (-20, 20), (-20, 70)), "", 56, GOLD,
             binding=bind_text(nxt, nxt_fmt)),
        button("BuyButton", rect((0.5, 0), (0.5, 0), (0, 16), (300, 84), (0.5, 0)), "",
               "#3F7A45", method,
               extra=[{"type": "UIGroupAlphaBinding", "fields": {
                   "propertyBindingPath": path(alpha)}}],
               children=[
                   crown_icon("Crown", rect((0, 0.5), (0, 0.5), (18, 0), (44, 44), (0, 0.5))),
                   text("Price", rect((0, 0), (1, 1), (26, 0), (-70, -10)), "", 44,
                        binding=bind_text(price))]),
        obj("Upgraded", [rect(), image("#FFE58A55"), trigger_seam(seam)], active=False),
    ])


def results():
    score = obj("ScoreGroup", [rect((0.5, 0.84), (0.5, 0.84), (0, 0), (900, 190)), image(SLATE),
                               visible("ScoreGroupFadeAnimation", 0)], [
        text("Title", rect((0, 1), (1, 1), (0, -10), (-40, 46), (0.5, 1)), "RUN OVER", 40, MUTED),
        text("Score", rect((0, 0), (0.62, 1), (20, -10), (-40, -80)), "0", 110,
             binding=bind_text("ScoreEarned")),
        crown_icon("Crown", rect((0.62, 0.5), (0.62, 0.5), (10, -20), (60, 60), (0, 0.5))),
        text("Coins", rect((0.62, 0), (1, 1), (45, -10), (-110, -80)), "0", 80, GOLD,
             "MiddleLeft", binding=bind_text("CurrentCoin", "+{0}")),
    ], active=False)
    upgrades = obj("UpgradeGroup", [rect((0.5, 0.49), (0.5, 0.49), (0, 0), (900, 240)),
                                    visible("UpgradeFadeGroupAnimation", 0)], [
        upgrade_card("ScoreUpgrade", -230, "SCORE MULTIPLIER", "CurrentScoreMultiplier", "x{0}",
                     "NextScoreMultiplier", "x{0}", "ScoreUpgradePrice", "ScoreButtonAvailable",
                     "UpgradeScore", "ScoreMultiplierUpgradeAnimation"),
        upgrade_card("CoinUpgrade", 230, "CROWN MULTIPLIER", "CoinMultiplier", "x{0}",
                     "CoinMultiplierNext", "x{0}", "CoinUpgradePrice", "CrownButtonAvailable",
                     "UpgradeCoin", "CrownMultiplierUpgradeAnimation"),
    ], active=False)
    buttons = obj("ButtonsGroup", [rect((0, 0), (1, 0), (0, 0), (0, 200), (0.5, 0)),
                                   visible("ButtonsFadeGroupAnimation", 0)], [
        button("LevelButton", rect((0.5, 0.5), (0.5, 0.5), (-350, 0), (250, 170)), "LEVELS",
               SLATE, "LevelSelectPressed", enabled=False, label_size=48,
               children=[badge("NewLevel", "NewLevelAvailableBinding", "NEW!", (20, 30))]),
        button("StartButton", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (400, 190)), "START",
               ACCENT, "StartButtonPressed", label_size=80),
        button("GarageButton", rect((0.5, 0.5), (0.5, 0.5), (350, 0), (250, 170)), "GARAGE",
               SLATE, "GarageButtonPressed", enabled=False, label_size=48,
               children=[badge("NewCar", "NewCarAvailableBinding", "NEW!", (20, 30))]),
    ], active=False)
    settings = obj("Settings", [rect((1, 1), (1, 1), (-24, -24), (120, 120), (1, 1)),
                                visible("SettingsButtonVisible")], [
        button("SettingsButton", stretch(), "SET", SLATE, "SettingsButtonPressed",
               enabled=False, label_size=40)])
    background = obj("Background", [stretch(), image("#10141CAA", sprite=None, raycast=True),
                                    visible("BackgroundFadeAnimation", 0)], active=False)
    body = obj("Body", [stretch(top=TOP_HUD, bottom=40)], [score, upgrades, buttons, settings])
    content = [obj("Results", [stretch(), visible("DeathScreenVisibleBinding")], [body],
                   active=False)]
    # The dim behind the results reaches the screen's edges, notch or not.
    backdrop = obj("Backdrop", [stretch(), visible("DeathScreenVisibleBinding")], [background],
                   active=False)
    return root("Results", 30, "DeathScreenContext", content, [backdrop])


def loading():
    # Over the whole screen, safe area or not, so no tap reaches anything while it shows.
    content = [obj("Loading", [stretch(), image(SLATE_SOLID, sprite=None, raycast=True),
                               visible("LoadingScreenVisible")], [
        text("Title", rect((0.5, 0.55), (0.5, 0.55), (0, 0), (900, 200)), "DRIFT", 150),
        text("Status", rect((0.5, 0.45), (0.5, 0.45), (0, 0), (900, 80)), "Loading the road...",
             44, MUTED, bold=False),
    ])]
    # Above every other screen, so it takes every tap while it shows.
    return root("Loading", 100, "LoadingScreenContext", [], content)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "assets", "ui")
    for name, layout in (("Hud", hud()), ("MainMenu", main_menu()), ("Results", results()),
                         ("Loading", loading())):
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump(layout, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
