"""The services: the run-end ad screen, the settings screen, the pop-up ad
window, the banner's clip, the album's icon ad slot with its Adm clip, and
the privacy link.

This module runs after the app and album modules and replaces the stand-ins
they may have added for these symbols. The ad pages themselves are web views
laid over the stage by the code; the art here frames the places where they
show (the boxes below match the rectangles the code gives the views).

Layout of the 640 x 960 stage: buttons stay above y 860, the banner's band.
"""

from lib import Symbol

INK = "#3b2a1a"
BACKGROUND = "#fff3d6"
PANEL = "#ffffff"
FRAME = "#ff8a3d"
AD_BOX = "#f2f2f2"

# Rectangles of the views (x, y, w, h), as the code opens them.
GAME_OVER_VIEW = (52, 200, 540, 450)
SETTINGS_VIEW = (128, 23, 390, 325)
WINDOW_VIEW = (52, 280, 540, 450)
ICON_VIEW_SIZE = (160, 120)


def ad_frame(s, box, margin=8, states=None):
    """A rounded frame around a view's rectangle, with a grey box where the
    page will show (seen while it loads, or where there are no web views)."""
    x, y, w, h = box
    s.rect(x - margin, y - margin + 5, w + 2 * margin, h + 2 * margin, fill="#c9b48f", radius=18, states=states)
    s.rect(x - margin, y - margin, w + 2 * margin, h + 2 * margin, fill=PANEL, stroke=FRAME, line=4, radius=18,
           states=states)
    s.rect(x, y, w, h, fill=AD_BOX, radius=6, states=states)
    s.text("AD", (x, y + h / 2 - 20, w, 40), size=28, color="#b0b0b0", bold=True, states=states)


def backdrop(s):
    # Reaches past the stage for screens of other proportions.
    s.rect(-1000, -1000, 2640, 2960, fill=BACKGROUND)


def adm(lib):
    """Shown beneath the icon page, at its place: what the slot shows where
    there are no web views or while the page loads."""
    s = Symbol("Adm")
    w, h = ICON_VIEW_SIZE
    s.rect(0, 4, w, h, fill="#c9b48f", radius=16)
    s.rect(0, 0, w, h, fill="#ffe9a8", stroke=FRAME, line=3, radius=16)
    s.text("📱", (0, 10, w, 60), size=44)
    s.text("おすすめ", (0, 74, w, 34), size=22, color=INK, bold=True)
    return lib.add(s)


def icon_slot(lib):
    """State 1 shows the icon (the code adds Adm and the view), state 2 has
    ended it; the slot draws nothing itself."""
    return lib.add(Symbol("IconAdSlot", states=2, cls="IconAdSlot"))


def banner(lib):
    """States 1 to 4 pass; the 5th builds the banner. The page lies at the
    bottom of the visible screen, which the code computes, so the clip itself
    draws nothing."""
    return lib.add(Symbol("BannerAd", states=5, cls="BannerAd"))


def ad_window(lib):
    """State 1 hidden (nothing drawn, nothing to press), state 2 passed, state
    3 the window: a shade over the screens, the frame of the page and the
    close button."""
    shade = Symbol("AdWindowShade")
    shade.rect(-1000, -1000, 2640, 2960, fill="#000000")
    lib.add(shade)
    lib.button("AdWindowCloseButton", "とじる", w=220, h=76, fill="#7e57c2", size=32)

    s = Symbol("AdWindow", states=3, cls="AdWindow")
    s.clip("AdWindowShade", "shade", alpha=0.55, states=3)
    x, y, w, h = WINDOW_VIEW
    s.rect(x - 16, y - 60 + 6, w + 32, h + 160, fill="#5b3f99", radius=26, states=3)
    s.rect(x - 16, y - 60, w + 32, h + 160, fill=PANEL, stroke="#7e57c2", line=5, radius=26, states=3)
    s.text("おしらせ", (x, y - 52, w, 44), size=30, color="#5b3f99", bold=True, states=3)
    s.rect(x, y, w, h, fill=AD_BOX, radius=6, states=3)
    s.text("AD", (x, y + h / 2 - 20, w, 40), size=28, color="#b0b0b0", bold=True, states=3)
    s.clip("AdWindowCloseButton", "cmwind_btn", at=(320, y + h + 52), states=3)
    return lib.add(s)


def game_over(lib):
    lib.button("GameOverReviewButton", "レビューする", w=300, h=80, fill="#ff8a3d", size=32)
    lib.button("GameOverCloseButton", "とじる", w=260, h=80, fill="#7e57c2", size=34)
    s = Symbol("GameOverAd", cls="GameOverAd")
    backdrop(s)
    s.text("おつかれさま！", (0, 110, 640, 60), size=44, color=INK, bold=True)
    ad_frame(s, GAME_OVER_VIEW)
    s.clip("GameOverReviewButton", "reBtn", at=(320, 718))
    # Shown by the layout; the screen hides it for its first second.
    s.clip("GameOverCloseButton", "closebtn", at=(320, 812))
    return lib.add(s)


def mute_button(lib):
    """State 1 sound on, state 2 muted; the screen sets the state, and the
    button has no press animation."""
    s = Symbol("SettingsMuteButton", states=2)
    s.action(1, "stop").action(2, "stop")
    w, h = 340, 84
    for state, fill, label in ((1, "#4caf50", "🔊 サウンド オン"), (2, "#8a8a96", "🔇 サウンド オフ")):
        s.rect(-w / 2, -h / 2 + 6, w, h, fill="#3d3d45" if state == 2 else "#2e6930", radius=26, states=state)
        s.rect(-w / 2, -h / 2, w, h, fill=fill, radius=26, states=state)
        s.text(label, (-w / 2, -21, w, 42), size=30, color="#ffffff", bold=True, states=state)
    return lib.add(s)


def settings(lib):
    mute_button(lib)
    lib.button("SettingsReviewButton", "レビューする", w=340, h=84, fill="#ff8a3d", size=32)
    lib.button("SettingsAppsButton", "ほかのアプリ", w=340, h=84, fill="#1d9bf0", size=32)
    lib.button("SettingsBackButton", "もどる", w=260, h=80, fill="#8d6e63", size=32)
    s = Symbol("SettingsScreen", cls="SettingsScreen")
    backdrop(s)
    ad_frame(s, SETTINGS_VIEW)
    s.text("せってい", (0, 372, 640, 56), size=40, color=INK, bold=True)
    s.clip("SettingsMuteButton", "myuBtn", at=(320, 480))
    s.clip("SettingsReviewButton", "reBtn", at=(320, 590))
    s.clip("SettingsAppsButton", "jisyaBtn", at=(320, 700))
    # The screen sets its height from the screen metrics as it enters.
    s.clip("SettingsBackButton", "backBtn", at=(320, 793))
    return lib.add(s)


def privacy_link(lib):
    """"off" (state 1) waits for a press, "on" (state 2) shows it pressed; the
    class stops in each. Its art is its own (no child clips), so that a press,
    a release and a roll-out all reach the link itself."""
    s = Symbol("PrivacyLink", states=2, cls="PrivacyLink", labels={"off": 1, "on": 2})
    w, h = 280, 48
    s.rect(-w / 2, -h / 2 + 4, w, h, fill="#b8a58a", radius=h / 2, states=1)
    s.rect(-w / 2, -h / 2, w, h, fill=PANEL, stroke="#8d6e63", line=2, radius=h / 2, states=1)
    s.text("プライバシーポリシー", (-w / 2, -14, w, 28), size=20, color="#6b5540", states=1)
    s.rect(-w / 2 + 3, -h / 2 + 4, w - 6, h - 2, fill="#e8d9c0", stroke="#8d6e63", line=2, radius=h / 2, states=2)
    s.text("プライバシーポリシー", (-w / 2, -11, w, 28), size=19, color="#6b5540", states=2)
    return lib.add(s)


def build(lib):
    adm(lib)
    icon_slot(lib)
    banner(lib)
    ad_window(lib)
    game_over(lib)
    settings(lib)
    privacy_link(lib)
