"""Building blocks of the clip library: symbols, shapes, texts and buttons.

Each content module (app.py, encounters.py, album.py, services.py) has a
function build(lib) that adds its symbols; build.py runs them in order and
writes assets/library.json. The format is described in docs/library-format.md.
"""

FONT_DARK = "#2b2b2b"


def _span(states):
    if states is None:
        return {}
    if isinstance(states, int):
        return {"states": states}
    return {"states": [states[0], states[1]]}


class Symbol:
    def __init__(self, name, states=1, cls=None, labels=None):
        self.name = name
        self.states = states
        self.cls = cls
        self.labels = dict(labels or {})
        self.actions = {}
        self.items = []

    def label(self, name, state):
        self.labels[name] = state
        return self

    def action(self, state, act):
        """act: "stop", ("goto", n) or ("play", n)."""
        if act == "stop":
            self.actions[str(state)] = "stop"
        elif act[0] == "goto":
            self.actions[str(state)] = {"goto": act[1]}
        else:
            self.actions[str(state)] = {"goto": act[1], "play": True}
        return self

    def rect(self, x, y, w, h, fill=None, stroke=None, line=None, radius=None, states=None):
        item = {"rect": [x, y, w, h]}
        if fill:
            item["fill"] = fill
        if stroke:
            item["stroke"] = stroke
            item["line"] = line or 2
        if radius:
            item["radius"] = radius
        item.update(_span(states))
        self.items.append(item)
        return self

    def ellipse(self, x, y, w, h, fill=None, stroke=None, line=None, states=None):
        item = {"ellipse": [x, y, w, h]}
        if fill:
            item["fill"] = fill
        if stroke:
            item["stroke"] = stroke
            item["line"] = line or 2
        item.update(_span(states))
        self.items.append(item)
        return self

    def text(self, text, box, size=24, color=FONT_DARK, align="center", bold=False, name=None, states=None):
        item = {"text": text, "box": list(box), "size": size, "color": color, "align": align}
        if bold:
            item["bold"] = True
        if name:
            item["name"] = name
        item.update(_span(states))
        self.items.append(item)
        return self

    def image(self, file, box, states=None):
        item = {"image": file, "box": list(box)}
        item.update(_span(states))
        self.items.append(item)
        return self

    def clip(self, symbol, name, at=(0, 0), scale=None, alpha=None, visible=None, states=None, vars=None):
        item = {"clip": symbol, "name": name, "at": [at[0], at[1]]}
        if scale is not None:
            item["scale"] = [scale, scale] if isinstance(scale, (int, float)) else list(scale)
        if alpha is not None:
            item["alpha"] = alpha
        if visible is not None:
            item["visible"] = visible
        if vars:
            item["vars"] = dict(vars)
        item.update(_span(states))
        self.items.append(item)
        return self

    def to_json(self):
        out = {"states": self.states}
        if self.cls:
            out["class"] = self.cls
        if self.labels:
            out["labels"] = self.labels
        if self.actions:
            out["actions"] = self.actions
        out["items"] = self.items
        return out


def darker(colour, factor=0.8):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % (int(r * factor), int(g * factor), int(b * factor))


class Library:
    def __init__(self):
        self.symbols = {}

    def add(self, symbol):
        """Adds a symbol; a later module may replace one of an earlier."""
        self.symbols[symbol.name] = symbol
        return symbol

    def button(self, name, label, w=240, h=80, fill="#4caf50", color="#ffffff", size=32, radius=None):
        """A rounded button centred on its origin. State 1 rests; "off" plays
        two pressed states and ends back on state 1, stopped."""
        s = Symbol(name, states=4, labels={"off": 2})
        s.action(1, "stop").action(4, ("goto", 1))
        r = radius if radius is not None else min(h / 2, 24)
        s.rect(-w / 2, -h / 2 + 6, w, h, fill=darker(fill, 0.6), radius=r, states=1)
        s.rect(-w / 2, -h / 2, w, h, fill=fill, radius=r, states=1)
        s.rect(-w / 2 + 4, -h / 2 + 6, w - 8, h - 6, fill=darker(fill), radius=r, states=(2, 4))
        if label:
            s.text(label, (-w / 2, -size * 0.65, w, size * 1.3), size=size, color=color, bold=True, states=1)
            s.text(label, (-w / 2 + 4, -size * 0.65 + 4, w - 8, size * 1.3), size=size * 0.95, color=color, bold=True,
                   states=(2, 4))
        return self.add(s)

    def to_json(self):
        return {"format": 1, "symbols": {n: s.to_json() for n, s in sorted(self.symbols.items())}}
