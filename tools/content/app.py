"""The application shell: AppRoot with its screen labels, the start-up splash,
the music player, the title menu, the day loop's frame around the scenes, the
item reward and the share card.

Layout of AppRoot's 35 states: 1 start-up, 10 "title", 15 "game", 20 "setup",
25 "album", 30 "cm"; 35 only stops. The music player, the banner and the
pop-up window stand on 10 to 35, so they stay the same clips while AppRoot
moves between its labels.

The DayLoop's layout is fixed, since the encounter module places its scenes by
these labels: "item" on state 2, "chaN" on state 2 + 5 N (cha1 = 7 ... cha53 =
267), 302 states in all. The scenes go under the first of `ten1` and `hpsc`
in depth order, so everything from `ten1` on draws over them; the reward
lies between the floating number and the HP box.

Buttons keep out of the bottom 100 units of the stage, where the banner lies.
"""

from lib import Symbol
from items import ITEMS

# AppRoot.
ROOT_STATES = 35
TITLE, GAME, SETUP, ALBUM, CM, LAST = 10, 15, 20, 25, 30, 35
SCREENS = (TITLE, LAST)

# DayLoop.
DAY_STATES = 302
ITEM_STATE = 2
ENCOUNTERS = 53


def encounter_state(n):
    return ITEM_STATE + 5 * n


BOOT_STATES = 15

INK = "#3a2e2a"
CREAM = "#fff4d6"
ORANGE = "#ff8a3d"
TITLE_TEXT = "モルバレット"
TAGLINE = "極限の三択問題で生き伸びろ！"
HASHTAG = "#モルバレット！"

# A background that reaches past the stage, for screens of other proportions.
BEYOND = (-1000, -1000, 2640, 2960)


def _stopped(symbol):
    for state in range(1, symbol.states + 1):
        symbol.action(state, "stop")
    return symbol


def placeholders(lib):
    """Stand-ins for the screens and slots of the other modules, which run
    later and replace them with their own."""
    for name, states in (("SettingsScreen", 1), ("AlbumScreen", 1), ("GameOverAd", 1), ("BannerAd", 1),
                         ("AdWindow", 1), ("PrivacyLink", 2)):
        if name in lib.symbols:
            continue
        s = Symbol(name, states=states)
        if name == "PrivacyLink":
            s.text("プライバシーポリシー", (-160, -16, 320, 32), size=22, color="#6d6d6d")
        lib.add(_stopped(s))


def boot(lib):
    """A short splash over the 15 states: the title and a bar that fills."""
    s = Symbol("BootScreen", states=BOOT_STATES, cls="BootScreen")
    s.rect(*BEYOND, fill="#ffffff")
    s.text("🏝️", (170, 250, 300, 220), size=170)
    s.text(TITLE_TEXT, (0, 500, 640, 90), size=72, bold=True, color=ORANGE)
    s.text(TAGLINE, (0, 600, 640, 44), size=30, color=INK)
    s.rect(170, 700, 300, 16, fill="#f1e4c8", radius=8)
    for state in range(1, BOOT_STATES + 1):
        s.rect(170, 700, 300 * state / BOOT_STATES, 16, fill=ORANGE, radius=8, states=state)
    return lib.add(s)


def music_player(lib):
    # Shows nothing: the clip carries the player's two states.
    return lib.add(Symbol("MusicPlayer", states=2, cls="MusicPlayer"))


def title_menu(lib):
    lib.button("TitleStartBtn", "スタート", w=320, h=96, fill="#e53935", size=40)
    lib.button("TitleSetBtn", "せってい", w=220, h=80, fill="#1e88e5", size=32)
    lib.button("TitleAlbumBtn", "ずかん", w=220, h=80, fill="#43a047", size=32)
    lib.button("TitleTwittBtn", "ツイート", w=220, h=72, fill="#1d9bf0", size=30)

    s = Symbol("TitleMenu", states=2, cls="TitleMenu")
    s.rect(*BEYOND, fill=CREAM)
    # The sky reaches far above the stage, for screens taller than its proportion.
    s.ellipse(-160, -480, 960, 920, fill="#ffe2a8")
    s.text("🏝️", (200, 70, 240, 190), size=150)
    s.text(TITLE_TEXT, (0, 270, 640, 96), size=80, bold=True, color=ORANGE)
    s.text(TAGLINE, (0, 370, 640, 44), size=30, color=INK)
    # The record box and the buttons, with a gap of 12 between rows; the last
    # row ends (shadow included) at 842, above the banner.
    s.rect(150, 428, 340, 112, fill="#ffffff", stroke="#f0c78a", line=4, radius=28)
    s.text("ベスト生存記録", (150, 436, 340, 36), size=26, color="#8d6e63")
    # Blank until the menu writes the record in its 2nd state, so that the
    # first frame shows no other record than the stored one.
    s.text("", (150, 474, 340, 60), size=52, bold=True, color="#c62828", name="best")
    s.clip("TitleStartBtn", "startBtn", at=(320, 600))
    s.clip("TitleSetBtn", "setBtn", at=(190, 706))
    s.clip("TitleAlbumBtn", "albumBtn", at=(450, 706))
    s.clip("TitleTwittBtn", "twittBtn", at=(190, 800))
    s.clip("PrivacyLink", "pBtn", at=(470, 800))
    return lib.add(s)


def share_card(lib):
    """The tweet card, 512 x 512, drawn from its origin."""
    s = Symbol("cgMc")
    s.rect(0, 0, 512, 512, fill=CREAM)
    s.rect(16, 16, 480, 480, fill="#ffffff", stroke=ORANGE, line=8, radius=36)
    s.text("🏝️", (156, 50, 200, 170), size=130)
    s.text(TITLE_TEXT, (16, 230, 480, 80), size=64, bold=True, color=ORANGE)
    s.text(TAGLINE, (16, 330, 480, 40), size=28, color=INK)
    s.text("⚔️ 🏃 🎒", (16, 380, 480, 60), size=40)
    s.text(HASHTAG, (16, 440, 480, 36), size=26, color="#1d9bf0", bold=True)
    return lib.add(s)


def floating_number(lib):
    """`ten1`: its class moves `ten2` and fades it; `ten2` holds the text
    `ten` on a dark pill, so that both the white and the red text read."""
    t2 = Symbol("DayTen2")
    # Near black with a light rim: the red "-30" stays readable (over 4:1).
    t2.rect(-90, -36, 180, 72, fill="#111417", stroke="#ffffff", line=3, radius=36)
    t2.text("", (-90, -30, 180, 60), size=46, bold=True, color="#ffffff", name="ten")
    lib.add(t2)
    s = Symbol("DayTen1", states=3, cls="FloatingNumber")
    s.clip("DayTen2", "ten2")
    return lib.add(s)


def reward(lib):
    item = Symbol("RewardItem", states=10, labels={"off": 10})
    for kind, entry in ITEMS.items():
        item.text(entry["emoji"], (-110, -100, 220, 180), size=140, states=kind)
        item.text(entry["name"], (-160, 90, 320, 48), size=36, bold=True, color=INK, states=kind)
    lib.add(_stopped(item))

    labels = {"it%d" % kind: kind for kind in ITEMS}
    labels.update({"no": 10, "off": 11})
    mess = Symbol("RewardMessage", states=11, labels=labels)
    for kind, entry in ITEMS.items():
        mess.text(entry["name"] + "をてにいれた！", (-300, -28, 600, 56), size=38, bold=True, color="#2e7d32",
                  states=kind)
        mess.text(entry["hint"], (-300, 36, 600, 40), size=26, color=INK, states=kind)
    mess.text("なにもみつからなかった…", (-300, -28, 600, 56), size=38, bold=True, color="#6d4c41", states=10)
    mess.text("もちものがいっぱいで", (-300, -28, 600, 56), size=36, bold=True, color="#c62828", states=11)
    mess.text("もっていけなかった…", (-300, 36, 600, 48), size=32, color="#c62828", states=11)
    lib.add(_stopped(mess))

    lib.button("RewardCloseBtn", "つぎの日へ", w=280, h=90, fill=ORANGE, size=36)

    s = Symbol("ItemReward", states=1, cls="ItemReward")
    s.rect(*BEYOND, fill="#fff6e0")
    s.rect(40, 150, 560, 600, fill="#ffffff", stroke="#f0c78a", line=5, radius=36)
    s.text("🎁 たからさがし", (40, 180, 560, 60), size=42, bold=True, color=ORANGE)
    s.clip("RewardItem", "item", at=(320, 390))
    s.clip("RewardMessage", "mess1", at=(320, 600))
    s.clip("RewardCloseBtn", "closebtn", at=(320, 800))
    return lib.add(s)


def day_loop(lib):
    labels = {"item": ITEM_STATE}
    labels.update({"cha%d" % n: encounter_state(n) for n in range(1, ENCOUNTERS + 1)})
    s = Symbol("DayLoop", states=DAY_STATES, cls="DayLoop", labels=labels)
    s.rect(*BEYOND, fill="#fff6e0")
    # From here on everything draws over the scene of each label. The reward
    # covers the floating number, which may still be fading from the win or
    # the flight when the reward comes, but not the HP box.
    s.clip("DayTen1", "ten1", at=(520, 200))
    s.clip("ItemReward", "reward", states=ITEM_STATE)
    s.rect(396, 22, 224, 60, fill="#ffffff", stroke="#e53935", line=4, radius=30)
    s.text("HP", (410, 34, 60, 36), size=28, bold=True, color="#e53935", align="left")
    s.text("", (456, 30, 152, 44), size=36, bold=True, color=INK, align="right", name="hpsc")
    return lib.add(s)


def app_root(lib):
    s = Symbol("AppRoot", states=ROOT_STATES, cls="AppRoot",
               labels={"title": TITLE, "game": GAME, "setup": SETUP, "album": ALBUM, "cm": CM})
    s.rect(*BEYOND, fill="#ffffff")
    s.clip("BootScreen", "boot", states=1)
    s.clip("TitleMenu", "title", states=TITLE)
    s.clip("DayLoop", "game", states=GAME)
    s.clip("SettingsScreen", "setup", states=SETUP)
    s.clip("AlbumScreen", "album", states=ALBUM)
    s.clip("GameOverAd", "gameover", states=CM)
    s.clip("MusicPlayer", "bgmc2", states=SCREENS)
    s.clip("AppCm", "cm", states=SCREENS)
    # Over the screens: the banner, then the pop-up window above it.
    s.clip("BannerAd", "banner", states=SCREENS)
    s.clip("AdWindow", "adwindow", states=SCREENS)
    return lib.add(s)


def build(lib):
    placeholders(lib)
    # `cm` of AppRoot: no code reads it, and it shows nothing.
    lib.add(_stopped(Symbol("AppCm")))
    boot(lib)
    music_player(lib)
    title_menu(lib)
    share_card(lib)
    floating_number(lib)
    reward(lib)
    day_loop(lib)
    app_root(lib)
