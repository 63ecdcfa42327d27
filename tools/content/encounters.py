"""The encounter scene and its 53 placements on the DayLoop, and the in-game
share button.

One scene symbol serves every encounter: the placement of each on its DayLoop
label carries its values (drawIndex, which the scene's class reads to find its
row, and the name, pictures and lines that the art shows through ${...}). The
scene of album entry 1 is a second symbol made by the same function, with the
share button `tw` on its run-over state.
"""

from lib import Symbol
from items import ITEMS
from roster import BY_DRAW

SCENE = "EncounterScene"
SCENE_WITH_SHARE = "EncounterSceneTw"

# State numbers of the scene. The code reaches state 1 by number and the others
# by label; the order keeps `pome` on one span (the choices, win, nige, make).
STATES = {"win": 2, "nige": 3, "make": 4, "use": 5, "item1": 6, "item2": 7, "item3": 8, "ke1": 9, "ke2": 10}
QUESTION = 1

BG = "#fff6e0"
PANEL = "#ffffff"
INK = "#3a2e2a"
SLOT_X = [80 + 120 * i for i in range(5)]
SLOT_Y = [300, 430]
BREAKS = "。！？…、"


def split2(text):
    """Splits a line into two at the punctuation nearest its middle, so that it
    fits the speech box; a short line stays whole."""
    if len(text) <= 18:
        return text, ""
    mid = len(text) / 2
    best = None
    for i, ch in enumerate(text[:-1]):
        if ch in BREAKS:
            cut = i + 1
            while cut < len(text) and text[cut] in BREAKS + "〜":
                cut += 1
            if cut < len(text) and (best is None or abs(cut - mid) < abs(best - mid)):
                best = cut
    if best is None:
        best = int(mid)
    return text[:best], text[best:]


def item_messages(entry):
    """The nine lines of `itmess` for one encounter, two halves each."""
    out = {}
    for kind, item in ITEMS.items():
        if kind == 1:
            first, second = item["name"] + "をつかった！", "HPが30かいふくする！"
        elif kind == entry["weak"]:
            first, second = item["name"] + "をつかった！", entry["name"] + "は" + item["name"] + "がにがてだ！"
        else:
            first, second = item["name"] + "をつかった！", entry["name"] + "にはきかないようだ…"
        out["m%da" % kind] = first
        out["m%db" % kind] = second
    return out


def placement_vars(entry):
    values = {"drawIndex": str(entry["draw"]), "name": entry["name"], "emoji": entry["emoji"]}
    for n, (main, badge) in enumerate(entry["poses"], start=1):
        values["pome%d" % n] = main
        values["badge%d" % n] = badge
    # One text per line of `word`, broken in two where it is long; the box
    # centres it, so a short line sits in the middle rather than on top.
    for key in ("kan1", "kai", "noes"):
        a, b = split2(entry["word"][key])
        values[key] = a + "\n" + b if b else a
    values.update(item_messages(entry))
    return values


def _stopped(symbol):
    for state in range(1, symbol.states + 1):
        symbol.action(state, "stop")
    return symbol


def _pome(lib):
    s = Symbol("EncPome", states=3)
    sizes = {1: 190, 2: 170, 3: 220}
    for state in (1, 2, 3):
        size = sizes[state]
        s.ellipse(-150, 90, 300, 50, fill="#e8dcc0", states=state)
        s.text("${pome%d}" % state, (-200, -size * 0.7, 400, size * 1.3), size=size, states=state)
        s.text("${badge%d}" % state, (-200, -150, 110, 110), size=70, states=state)
    return lib.add(_stopped(s))


def _word(lib):
    s = Symbol("EncWord", states=3, labels={"kan1": 1, "kai": 2, "noes": 3})
    s.rect(-290, -70, 580, 140, fill=PANEL, stroke="#d7c7a0", line=3, radius=24)
    for state, key in ((1, "kan1"), (2, "kai"), (3, "noes")):
        colour = {1: INK, 2: "#2e7d32", 3: "#c62828"}[state]
        s.text("${%s}" % key, (-280, -62, 560, 124), size=28, color=colour, states=state)
    return lib.add(_stopped(s))


def _itmess(lib):
    s = Symbol("EncItmess", states=9)
    s.rect(-290, -200, 580, 400, fill=PANEL, stroke="#d7c7a0", line=3, radius=28)
    for kind, item in ITEMS.items():
        s.text(item["emoji"], (-100, -180, 200, 170), size=130, states=kind)
        s.text("${m%da}" % kind, (-280, 20, 560, 50), size=32, bold=True, color=INK, states=kind)
        s.text("${m%db}" % kind, (-280, 90, 560, 50), size=28, color=INK, states=kind)
    return lib.add(_stopped(s))


def _slot(lib):
    """A slot of the item list: states 1 to 9 show an item type, "off" an empty slot."""
    s = Symbol("EncSlot", states=10, labels={"off": 10})
    for kind, item in ITEMS.items():
        s.rect(-50, -50, 100, 100, fill="#fffdf5", stroke="#f0a030", line=4, radius=18, states=kind)
        s.text(item["emoji"], (-45, -42, 90, 70), size=56, states=kind)
        s.text(item["name"], (-50, 28, 100, 20), size=15, color=INK, states=kind)
    s.rect(-50, -50, 100, 100, fill="#ece6d8", stroke="#c8bea8", line=2, radius=18, states=10)
    return lib.add(_stopped(s))


def _buttons(lib):
    lib.button("EncBatBtn", "たたかう", w=190, h=90, fill="#e53935", size=34)
    lib.button("EncNigeBtn", "にげる", w=190, h=90, fill="#1e88e5", size=34)
    lib.button("EncItemBtn", "どうぐ", w=190, h=90, fill="#43a047", size=34)
    lib.button("EncCloseBtn", "とじる", w=260, h=86, fill="#fb8c00", size=34)
    lib.button("EncUseBtn", "つかう", w=200, h=86, fill="#8e24aa", size=34)
    lib.button("EncBackBtn", "もどる", w=200, h=86, fill="#757575", size=34)


def share_button(lib):
    lib.button("ShareTwBtn", "がめんをシェア", w=300, h=70, fill="#1da1f2", size=28)
    s = Symbol("ShareButton", states=1, cls="ShareButton")
    s.clip("ShareTwBtn", "twBtn")
    return lib.add(s)


def scene_symbol(lib, name, with_share):
    """The scene's ten states with their children. `with_share` adds the share
    button `tw` on the run-over state."""
    labels = dict(STATES)
    s = Symbol(name, states=10, cls="EncounterScene", labels=labels)
    win, nige, make, use = STATES["win"], STATES["nige"], STATES["make"], STATES["use"]
    item1, item2, item3, ke1, ke2 = (STATES[k] for k in ("item1", "item2", "item3", "ke1", "ke2"))

    s.rect(0, 0, 640, 960, fill=BG, radius=0)
    s.rect(20, 90, 600, 430, fill="#fde9b8", radius=36, states=(QUESTION, make))

    # The choices.
    s.text("0日目", (24, 24, 260, 56), size=40, bold=True, color=INK, align="left", name="sen", states=QUESTION)
    s.text("${name}があらわれた！", (20, 100, 600, 50), size=34, bold=True, color=INK, states=QUESTION)
    s.clip("EncPome", "pome", at=(320, 320), states=(QUESTION, make))
    s.clip("EncWord", "word", at=(320, 590), states=QUESTION)
    s.clip("EncBatBtn", "batBtn", at=(110, 740), states=QUESTION)
    s.clip("EncNigeBtn", "nigeBtn", at=(320, 740), states=QUESTION)
    s.clip("EncItemBtn", "itemBtn", at=(530, 740), states=QUESTION)

    # A won fight and a flight.
    s.text("かった！", (20, 540, 600, 80), size=64, bold=True, color="#e53935", states=win)
    s.text("${name}をたおした！", (20, 630, 600, 50), size=32, color=INK, states=win)
    s.clip("EncCloseBtn", "tojiBtn", at=(320, 770), states=win)
    s.text("にげだした！", (20, 540, 600, 80), size=60, bold=True, color="#1e88e5", states=nige)
    s.text("HPを30つかった…", (20, 630, 600, 50), size=32, color=INK, states=nige)
    s.clip("EncCloseBtn", "toji2Btn", at=(320, 770), states=nige)

    # The run is over.
    s.text("まけてしまった…", (20, 100, 600, 56), size=40, bold=True, color="#6d4c41", states=make)
    s.text("きろく", (20, 540, 600, 40), size=30, color=INK, states=make)
    s.text("0日", (20, 580, 600, 90), size=76, bold=True, color="#c62828", name="kettka", states=make)
    if with_share:
        s.clip("ShareButton", "tw", at=(320, 700), states=make)
    s.clip("EncCloseBtn", "toji13Btn", at=(320, 800), states=make)

    # The item list.
    s.text("どうぐをえらんでね", (20, 140, 600, 60), size=40, bold=True, color=INK, states=use)
    s.rect(30, 230, 580, 270, fill="#fde9b8", radius=30, states=use)
    slot_names = ["ita", "itb", "itc", "itd", "ite", "itf", "itg", "ith", "iti", "itj"]
    for i, slot in enumerate(slot_names):
        s.clip("EncSlot", slot + "Btn", at=(SLOT_X[i % 5], SLOT_Y[i // 5]), states=use)
    s.clip("EncUseBtn", "useBtn", at=(200, 720), states=use)
    s.clip("EncBackBtn", "backBtn", at=(440, 720), states=use)

    # What an item did.
    s.clip("EncItmess", "itmess", at=(320, 400), states=(item1, item3))
    s.clip("EncCloseBtn", "toji3Btn", at=(320, 760), states=item1)
    s.clip("EncCloseBtn", "toji4Btn", at=(320, 760), states=item2)
    s.clip("EncCloseBtn", "toji8Btn", at=(320, 760), states=item3)
    s.text("${emoji}", (170, 160, 300, 300), size=200, states=(ke1, ke2))
    # The name on a line of its own: the longest names would break the
    # sentence anywhere.
    s.text("${name}を\nおいはらった！", (20, 500, 600, 110), size=40, bold=True, color="#2e7d32", states=ke1)
    s.clip("EncCloseBtn", "toji10Btn", at=(320, 760), states=ke1)
    s.text("${name}は\nへいきなかおをしている…", (20, 500, 600, 110), size=36, bold=True, color="#6d4c41",
           states=ke2)
    s.clip("EncCloseBtn", "toji12Btn", at=(320, 760), states=ke2)
    return lib.add(s)


def _scene_index(day_loop):
    """Where the scenes go in the DayLoop's depth order: under its HP text and
    its floating number, so that both show over the encounter."""
    for i, item in enumerate(day_loop.items):
        if item.get("name") in ("hpsc", "ten1"):
            return i
    return len(day_loop.items)


def place_scenes(lib):
    day_loop = lib.symbols.get("DayLoop")
    if day_loop is None:
        return
    placements = []
    for label, state in sorted(day_loop.labels.items(), key=lambda kv: kv[1]):
        if not label.startswith("cha") or not label[3:].isdigit():
            continue
        entry = BY_DRAW.get(int(label[3:]))
        if entry is None:
            continue
        symbol = SCENE_WITH_SHARE if entry["share"] else SCENE
        placements.append({"clip": symbol, "name": "scene", "at": [0, 0], "vars": placement_vars(entry),
                           "states": state})
    at = _scene_index(day_loop)
    day_loop.items[at:at] = placements


def build(lib):
    _pome(lib)
    _word(lib)
    _itmess(lib)
    _slot(lib)
    _buttons(lib)
    share_button(lib)
    scene_symbol(lib, SCENE, with_share=False)
    scene_symbol(lib, SCENE_WITH_SHARE, with_share=True)
    place_scenes(lib)
