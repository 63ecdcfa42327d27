"""The nine item types: type 1 heals, types 2 to 9 each beat some encounters."""

ITEMS = {
    1: {"name": "やくそう", "emoji": "🌿", "hint": "HPが30かいふくする"},
    2: {"name": "たいまつ", "emoji": "🔥", "hint": "あかるい火。こおりやくらやみに"},
    3: {"name": "バナナ", "emoji": "🍌", "hint": "あまいにおい。くいしんぼうに"},
    4: {"name": "にんにく", "emoji": "🧄", "hint": "つよいにおい。よるのものに"},
    5: {"name": "かがみ", "emoji": "🪞", "hint": "すがたをうつす。みえっぱりに"},
    6: {"name": "しお", "emoji": "🧂", "hint": "ふしぎなちから。おばけやなめくじに"},
    7: {"name": "ラッパ", "emoji": "📯", "hint": "おおきな音。おくびょうものに"},
    8: {"name": "ほうせき", "emoji": "💎", "hint": "きらきら光る。よくばりに"},
    9: {"name": "じしゃく", "emoji": "🧲", "hint": "てつをひきよせる。きかいに"},
}
