"""The album: its screen, the pager's arrows, the four pages of thumbnails,
the entry detail with its back control, and the share buttons.

Layout of the 640 x 960 stage: the back, tweet and LINE buttons stand in a
row at the top (the icon ad slot takes x 450 to 610 beside them and may move
the two share buttons); the pages fill y 150 to 830; the pager's dots sit
below them; the bottom 100 units are left to the banner.
"""

from lib import Symbol

try:
    from roster import ROSTER
except ImportError:  # the roster is not there yet: placeholder entries
    ROSTER = {n: {"name": "No.%d" % n, "emoji": "❓", "note": ""} for n in range(1, 54)}

ENTRIES = 53
PER_PAGE = 16
PAGES = 4

BACKGROUND = "#fff3d6"
PANEL = "#ffffff"
INK = "#3b2a1a"
ACCENT = "#ff8a3d"
LOCKED = "#6b6b7b"

# Thumbnail grid: four columns and four rows, centres in page coordinates.
COLUMNS = (125, 255, 385, 515)
ROWS = (245, 400, 555, 710)
THUMB_W, THUMB_H = 116, 140


def entry(n):
    row = ROSTER.get(n) or {}
    return {
        "name": row.get("name") or "No.%d" % n,
        "emoji": row.get("emoji") or "❓",
        "note": row.get("note") or "",
    }


def page_entries(k):
    first = PER_PAGE * (k - 1) + 1
    return list(range(first, min(first + PER_PAGE, ENTRIES + 1)))


def top_button(lib, name, label, w, h, fill, size):
    """A button whose origin is the middle of its top edge, so that a y sets
    where its top stands (the icon ad slot moves the share buttons by y)."""
    s = lib.button(name, label, w=w, h=h, fill=fill, size=size)
    for item in s.items:
        for key in ("rect", "box"):
            if key in item:
                item[key][1] += h / 2
    return s


def thumbnail(lib):
    """State 1 locked (a silhouette), state 2 unlocked (the encounter's
    picture); the entry comes from the placement's values."""
    s = Symbol("AlbumThumb", states=2)
    s.action(1, "stop").action(2, "stop")
    x, y = -THUMB_W / 2, -THUMB_H / 2
    s.rect(x, y + 5, THUMB_W, THUMB_H, fill="#c9b48f", radius=18)
    s.rect(x, y, THUMB_W, THUMB_H, fill="#4a4a58", radius=18, states=1)
    s.ellipse(-34, -50, 68, 68, fill=LOCKED, states=1)
    s.rect(-44, 8, 88, 26, fill=LOCKED, radius=13, states=1)
    s.text("？", (-34, -42, 68, 50), size=40, color="#a9a9b8", bold=True, states=1)
    s.rect(x, y, THUMB_W, THUMB_H, fill="#fffaf0", stroke=ACCENT, line=4, radius=18, states=2)
    s.text("${emoji}", (x, -58, THUMB_W, 84), size=60, states=2)
    s.text("No.${no}", (x, 40, THUMB_W, 26), size=18, color="#d9d9e3", bold=True, states=1)
    s.text("No.${no}", (x, 40, THUMB_W, 26), size=18, color=INK, bold=True, states=2)
    return lib.add(s)


def page(lib, k):
    s = Symbol("AlbumPage%d" % k, states=2, cls="AlbumPage")
    s.rect(50, 156, 540, 680, fill="#e7d3ad", radius=28)
    s.rect(50, 150, 540, 680, fill=PANEL, radius=28)
    for j, n in enumerate(page_entries(k), start=1):
        col, row = (j - 1) % 4, (j - 1) // 4
        s.clip("AlbumThumb", "em%d" % j, at=(COLUMNS[col], ROWS[row]),
               vars={"no": str(n), "emoji": entry(n)["emoji"]})
    return lib.add(s)


def pager(lib):
    """One state per page: its dots; the arrows stand on every state, and
    the pager's code shows or hides them."""
    s = Symbol("AlbumPager", states=PAGES, cls="AlbumPager")
    for k in range(1, PAGES + 1):
        for d in range(1, PAGES + 1):
            x = 320 + (d - (PAGES + 1) / 2) * 34 - 9
            s.ellipse(x, 838, 18, 18, fill=ACCENT if d == k else "#d8c8a8", states=k)
    lib.button("AlbumNextArrow", "＞", w=44, h=110, fill=ACCENT, size=26, radius=16)
    lib.button("AlbumPrevArrow", "＜", w=44, h=110, fill=ACCENT, size=26, radius=16)
    # leftBtn moves the strip to the left, bringing the next page in from the right.
    s.clip("AlbumNextArrow", "leftBtn", at=(614, 490))
    s.clip("AlbumPrevArrow", "rightBtn", at=(26, 490))
    return lib.add(s)


def detail(lib):
    """State 1 closed (nothing drawn); state N + 1 shows entry N."""
    states = ENTRIES + 1
    s = Symbol("AlbumDetail", states=states, cls="AlbumDetail")
    shown = (2, states)
    # The panel covers the pages, the arrows and the pager's dots, so that
    # only the back control and the top row take clicks while an entry is
    # open; it stops at the banner's band.
    s.rect(0, 144, 640, 716, fill="#f4e3c1", states=shown)
    s.rect(24, 150, 592, 690, fill=PANEL, stroke=ACCENT, line=6, radius=30, states=shown)
    for n in range(1, ENTRIES + 1):
        e = entry(n)
        st = n + 1
        s.text("No.%d" % n, (48, 170, 200, 36), size=26, color=ACCENT, align="left", bold=True, states=st)
        s.text(e["emoji"], (120, 210, 400, 220), size=160, states=st)
        s.text(e["name"], (40, 450, 560, 60), size=44, color=INK, bold=True, states=st)
        if e["note"]:
            s.text(e["note"], (40, 524, 560, 40), size=20, color="#6b5540", states=st)
    s.text("かったかず", (120, 596, 200, 44), size=26, color="#6b5540", align="right", states=shown)
    s.text("0回", (340, 586, 200, 60), size=44, color=ACCENT, align="left", bold=True, name="kai", states=shown)
    s.clip("AlbumDetailBack", "back", states=shown)
    return lib.add(s)


def detail_back(lib):
    s = Symbol("AlbumDetailBack", states=2, cls="AlbumDetailBack")
    lib.button("AlbumCloseButton", "とじる", w=220, h=80, fill="#7e57c2", size=32)
    s.clip("AlbumCloseButton", "backBtn", at=(320, 750))
    return lib.add(s)


def placeholders(lib):
    # The services module, which runs later, replaces this slot with its own.
    if "IconAdSlot" not in lib.symbols:
        s = Symbol("IconAdSlot", states=2)
        s.action(1, "stop").action(2, "stop")
        lib.add(s)
    # The share card belongs to the app module, which runs first; a stand-in
    # keeps the album's tweet from naming a missing symbol.
    if "cgMc" not in lib.symbols:
        s = Symbol("cgMc")
        s.rect(0, 0, 512, 512, fill=ACCENT)
        s.text("極限の三択問題で生き伸びろ！", (0, 200, 512, 60), size=32, color="#ffffff", bold=True)
        lib.add(s)


def screen(lib):
    s = Symbol("AlbumScreen", cls="AlbumScreen")
    # The background reaches past the stage for screens of other proportions.
    s.rect(-1000, -1000, 2640, 2960, fill=BACKGROUND)
    s.text("ずかん", (0, 100, 640, 42), size=32, color=INK, bold=True)
    for k in range(1, PAGES + 1):
        s.clip("AlbumPage%d" % k, "level%d" % k, at=(720 * (k - 1), 0))
    # Curtains beside the stage hide the neighbouring pages on wide screens.
    s.rect(-1000, -1000, 1000, 2960, fill=BACKGROUND)
    s.rect(640, -1000, 1000, 2960, fill=BACKGROUND)
    s.clip("AlbumPager", "st")
    s.clip("AlbumDetail", "phot")
    top_button(lib, "AlbumBackButton", "もどる", 130, 64, "#8d6e63", 28)
    top_button(lib, "AlbumTweetButton", "ツイート", 140, 64, "#1d9bf0", 26)
    top_button(lib, "AlbumLineButton", "LINE", 140, 64, "#06c755", 28)
    s.clip("AlbumBackButton", "backBtn", at=(80, 26))
    s.clip("AlbumTweetButton", "twittBtn", at=(225, 26))
    s.clip("AlbumLineButton", "lineBtn", at=(375, 26))
    # The slot moves twittBtn and lineBtn as it sets itself up, so it comes
    # after them.
    s.clip("IconAdSlot", "iconad")
    return lib.add(s)


def build(lib):
    placeholders(lib)
    thumbnail(lib)
    for k in range(1, PAGES + 1):
        page(lib, k)
    pager(lib)
    detail_back(lib)
    detail(lib)
    screen(lib)
