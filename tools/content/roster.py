"""The 53 encounters as plain data, for the encounter scenes and the album.

The numbers of each encounter (drawIndex, albumIndex, winChance, winHeal,
weakItem, poseFrame, shareButton) stand once, in the game's row file
src/game/encounters/EncounterRows.def, which this module reads; the words and
pictures stand here.

ROSTER maps an album entry (1 to 53, the N of the win counter eN) to:
  album    the album entry, the same as the key
  draw     N of the DayLoop label chaN that shows the encounter
  name     its name, as the scene and the album show it
  emoji    its picture: one emoji
  poses    the picture in the three states of the scene's clip pome, each a
           pair (main emoji, small badge or ""): 1 ready, 2 shaken (also after
           a won fight or a flight), 3 triumphant (after a lost fight)
  word     the three lines of the scene's clip word: kan1 (the choices are
           offered), kai (after a heal), noes (a flight was refused)
  weak     the item type (see items.py) that beats it, or None
  chance   the chance in percent that a fight against it is won
  share    True for the one encounter that holds the share button
  note     one line about it, for the album's detail

BY_DRAW maps a draw index to the same dicts. Each kan1 line and look hints at
the item that beats the encounter, so that a player can learn it.
"""

import pathlib
import re

ROW_FILE = pathlib.Path(__file__).resolve().parents[2] / "src" / "game" / "encounters" / "EncounterRows.def"
ROW_FIELDS = ("draw", "album", "chance", "heal", "weak", "pose", "share")

POSE_BADGES = ("", "💦", "💥")

# The words and pictures of each album entry: album -> (name, emoji, kan1, note).
_ART = {
    1: ("ドラゴン", "🐲", "われのたからにさわるな！もっとよこせ！", "ほうせきをあつめるよくばり。きらきらにめがない。"),
    2: ("あくりょう", "😈", "ケケケ…。きよめのしおだけはかんべんな。", "ひとにとりつく。しおにはかなわない。"),
    3: ("かげおとこ", "👤", "くらやみこそわがすみか。ひかりはいらぬ。", "くらがりにひそむ。あかりでけせる。"),
    4: ("ねずみのむれ", "🐀", "チューチュー！おおきなおとにはびっくりするよ！", "かずでおしよせる。おくびょうもの。"),
    5: ("おちむしゃ", "👺", "むねん…。このよにみれんがある…", "さまようもののふ。きよめのしおでしずまる。"),
    6: ("ロボット", "🤖", "ピピピ。ハイジョシマス。テツノカラダ、サイキョウ。", "てつのからだ。じりょくにくるう。"),
    7: ("ゆきおんな", "❄️", "こおらせてあげる…。ほのおはきらい。", "ふぶきとともにあらわれる。ひにはよわい。"),
    8: ("うさぎ", "🐇", "ぴょん！ちいさなおとにもみみをたてる。", "みみがいい。おおきなおとでにげだす。"),
    9: ("きゅうけつき", "🧛", "よるはわたしのじかん。においのきついものはごめんだ。", "ちをすうよるのきぞく。にんにくがにがて。"),
    10: ("スカンク", "🦨", "くさいガスをだすぞ！…でもほんとはこわがり。", "においはつよいがきがよわい。"),
    11: ("こうもり", "🦇", "キィキィ！よるのそらをとびまわる。", "よるのいきもの。つよいにおいをきらう。"),
    12: ("しか", "🦌", "ビクッ！…ものおとにびんかんだ。", "つのはりっぱだがおくびょう。"),
    13: ("なめくじだいおう", "🐌", "ぬめぬめ〜。しょっぱいのはかんべん…", "ぬめぬめのおう。しおをかけるとちぢむ。"),
    14: ("カバ", "🦛", "グオォ！なにかたべたいなあ…", "おおぐち。たべものでごきげんになる。"),
    15: ("おおかみおとこ", "🐺", "ワオーン！まんげつのよるはさいきょうだ！", "よるにかわるけもの。にんにくのにおいがだめ。"),
    16: ("じょおう", "👸", "わらわがいちばんうつくしい。そうでしょう？", "みえっぱり。じぶんのすがたにみとれる。"),
    17: ("おばけ", "👻", "うらめしや〜。きよめられるのはにがて…", "ふわふわうかぶ。しおをまかれるとにげていく。"),
    18: ("ざしきわらし", "👧", "いたずらしちゃうぞ。おきよめはいや！", "ふるいいえにすむ。きよめのしおがきらい。"),
    19: ("のらねこ", "🐈", "にゃーん。ただのねこのようだ。", "どこにでもいる。どうぐはきかない。"),
    20: ("ゆきだるま", "⛄", "さむいのだいすき。あついのはとけちゃう…", "ひにあたるととけてしまう。"),
    21: ("さる", "🐒", "ウキー！おなかがすいたウキー！", "くいしんぼう。あまいくだものにめがない。"),
    22: ("ゾンビ", "🧟", "アー…。きよめのちからがこわい…", "のろのろあるく。しおをきらう。"),
    23: ("はと", "🕊️", "ポッポー。へいわなとりだ。", "まめがすき。どうぐはきかない。"),
    24: ("いのしし", "🐗", "ブヒッ！まっすぐとっしんしてくる！", "まっすぐにしかすすめない。どうぐはきかない。"),
    25: ("のっぺらぼう", "😶", "……。かおがない。きよめればきえそうだ。", "かおのないようかい。しおできえる。"),
    26: ("ありのぎょうれつ", "🐜", "ぞろぞろぞろ…。どこまでもつづく。", "ちいさいがかずがおおい。どうぐはきかない。"),
    27: ("からかさおばけ", "☂️", "ぴょんぴょん。おばけのかさだよ〜。しおはいや！", "ふるいかさのおばけ。しおにはよわい。"),
    28: ("ぬりかべ", "🧱", "ぬり〜。とおさないぞ。おきよめはこまる。", "みちをふさぐかべのおばけ。しおでくずれる。"),
    29: ("ニワトリ", "🐔", "コケッ！ビビってなんかないぞ！", "いばっているがおくびょう。おおきなおとにとびあがる。"),
    30: ("ゴリラ", "🦍", "ウホッ！はらがへってきげんがわるい！", "ちからもち。あまいおやつでおとなしくなる。"),
    31: ("はらぺこぐま", "🐻", "グルル…。なにかあまいものをくれ…", "いつもおなかがすいている。くだものでまんぞく。"),
    32: ("おに", "👹", "がおー！わるいおにだぞ！きよめのしおはかなわん！", "つのがはえたおに。しおをまかれるとにげる。"),
    33: ("がいこつ", "💀", "カタカタカタ…。しおをまかれたらおしまいだ…", "ほねだけなのにつよい。しおでじょうぶつする。"),
    34: ("へび", "🐍", "シャー！くさむらからでてきた。", "どくはない。どうぐはきかない。"),
    35: ("あひる", "🦆", "ガーガー！おいかけてくる！", "いけのぬし。どうぐはきかない。"),
    36: ("こおりのせい", "🧊", "ひやひや…。ひのけがあるとこまるの。", "つめたいいき。ほのおにとける。"),
    37: ("かに", "🦀", "チョキチョキ！はさまれるといたい。", "よこにあるく。どうぐはきかない。"),
    38: ("うし", "🐄", "モォ〜。のんびりしている。", "おとなしい。どうぐはきかない。"),
    39: ("こおりのドラゴン", "🐉", "すべてをこおらせる…。ほのおだけはゆるさぬ。", "こおりのいきをはく。ほのおにとける。"),
    40: ("しろくま", "🐻‍❄️", "こおりのくにからきた。あついのはだめ…", "さむいのがすき。ひがこわい。"),
    41: ("クジャク", "🦚", "みて！このうつくしいはね！もっとみて！", "じまんのはね。じぶんのすがたがだいすき。"),
    42: ("ゆうれいねこ", "🐈‍⬛", "ニャア…。このよのものではない…", "しんだねこのゆうれい。しおできよめる。"),
    43: ("ハリネズミ", "🦔", "トゲトゲ！ちかよるな！…おおきなおとはやめて。", "トゲはするどいがおくびょう。"),
    44: ("カメ", "🐢", "かたいこうらでまもるぞ。びっくりするとひっこむ。", "かたいこうら。おどろくとかくれる。"),
    45: ("UFO", "🛸", "ピコピコ…。ウチュウノキカイ、テツデデキテイル。", "なぞのひこうきかい。じりょくでくるう。"),
    46: ("まじょ", "🧙‍♀️", "わたしがせかいでいちばんきれい！かがみよかがみ…", "まほうつかい。じぶんのかおがだいすき。"),
    47: ("ライオン", "🦁", "ガオー！…じつはおおきなおとがこわいんだ。", "ひゃくじゅうのおう。でもこわがり。"),
    48: ("おおどろぼう", "🦹", "そのたからをよこせ！きらきらしたものがほしい！", "たからをねらうどろぼう。ほうせきでてをひく。"),
    49: ("おうじさま", "🤴", "ぼくってなんてかっこいいんだ…。", "じぶんにむちゅうなおうじ。"),
    50: ("フラミンゴ", "🦩", "きょうもわたしはピンクでうつくしい。", "かたあしでポーズ。すがたみがだいすき。"),
    51: ("おおぐも", "🕷️", "くらいどうくつにようこそ…。あかりはけせ。", "くらやみにすをはる。ひがにがて。"),
    52: ("おおダコ", "🐙", "すみをはくぞ！…おおごえはやめて〜。", "うみのおおもの。おおきなおとにおどろく。"),
    53: ("サメ", "🦈", "ガブッ！…でもほんとはびくびくしてる。", "するどいキバ。おおきなおとでにげていく。"),
}


def read_rows(path=ROW_FILE):
    """The rows of the row file as dicts of ROW_FIELDS, in the file's order."""
    rows = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        if not line.startswith("MV_ENCOUNTER_ROW"):
            continue
        m = re.fullmatch(r"MV_ENCOUNTER_ROW\(([^)]*)\)\s*", line)
        values = [v.strip() for v in m.group(1).split(",")] if m else []
        if len(values) != len(ROW_FIELDS) or not all(v.isdigit() for v in values):
            raise ValueError("%s:%d: not a row of %d whole numbers: %s" % (path, number, len(ROW_FIELDS), line))
        rows.append(dict(zip(ROW_FIELDS, map(int, values))))
    return rows


def _entry(row, art):
    name, emoji, kan1, note = art
    return {
        "album": row["album"],
        "draw": row["draw"],
        "name": name,
        "emoji": emoji,
        "poses": [(emoji, badge) for badge in POSE_BADGES],
        "word": {
            "kan1": kan1,
            "kai": "げんきがでた！" + name + "がまっている。",
            "noes": "HPがたりない！" + name + "からにげられない！",
        },
        "weak": row["weak"] or None,
        "chance": row["chance"],
        "share": row["share"] == 1,
        "note": note,
    }


ROSTER = {row["album"]: _entry(row, _ART[row["album"]]) for row in read_rows()}
BY_DRAW = {e["draw"]: e for e in ROSTER.values()}

assert sorted(ROSTER) == list(range(1, 54)), "every album entry once"
assert sorted(BY_DRAW) == list(range(1, 54)), "every draw index once"
assert sorted(_ART) == list(range(1, 54)), "words and pictures for every album entry"
