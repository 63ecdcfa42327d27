#include "engine/Library.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

std::optional<int> Symbol::label_state(std::string_view label) const
{
    auto it = labels.find(std::string(label));
    if (it == labels.end())
        return std::nullopt;
    return it->second;
}

// Looks through all labels, because the map is sorted by name and not by state. With idle on 1 and
// open on 5, state 4 gives idle and state 5 gives open. A state before the first label gives an
// empty string; of two labels on one state the first by name wins.
std::string Symbol::label_at(int state) const
{
    std::string best;
    int best_state = 0;
    for (auto& [label, s] : labels) {
        if (s <= state && s > best_state) {
            best = label;
            best_state = s;
        }
    }
    return best;
}

// Ignores spans, so a placement is found even if it does not stand on the current state. Of
// several with one name, the first in display order is returned.
const Item* Symbol::placement(std::string_view n) const
{
    for (auto& item : items)
        if (item.kind == ItemKind::Clip && item.name == n)
            return &item;
    return nullptr;
}

const Item* Symbol::text_field(std::string_view n) const
{
    for (auto& item : items)
        if (item.kind == ItemKind::Text && item.name == n)
            return &item;
    return nullptr;
}

// The map's transparent comparison takes the view without building a string. The pointer stays
// good while other symbols are added, as map entries do not move.
const Symbol* Library::find(std::string_view name) const
{
    auto it = m_symbols.find(name);
    return it == m_symbols.end() ? nullptr : &it->second;
}

namespace {

using json = nlohmann::json;

// Raised inside the parser; turned into one message for the caller.
struct LoadError {
    std::string symbol;
    std::string what;
};

[[noreturn]] void fail(const std::string& symbol, const std::string& what) { throw LoadError { symbol, what }; }

double number(const json& j, const std::string& sym, const char* what)
{
    if (!j.is_number())
        fail(sym, std::string(what) + " must be a number");
    double v = j.get<double>();
    if (!(std::abs(v) <= max_library_number))
        fail(sym, std::string(what) + " holds " + j.dump() + ", beyond ±1e6");
    return v;
}

// Unsigned and signed values are tested in their own type, since nlohmann::json stores a
// non-negative number from the text as unsigned. 4294967297 is refused, where a bare cast could
// make it 1; 3.0 is stored as floating point and is refused too.
int whole(const json& j, const std::string& sym, const char* what)
{
    // A number too wide for an int would wrap into some other state.
    bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t { INT_MAX }
                                       : j.is_number_integer() && j.get<int64_t>() >= INT_MIN && j.get<int64_t>() <= INT_MAX;
    if (!fits)
        fail(sym, std::string(what) + " must be a whole number");
    return static_cast<int>(j.get<int64_t>());
}

std::string text(const json& j, const std::string& sym, const char* what)
{
    if (!j.is_string())
        fail(sym, std::string(what) + " must be a string");
    return j.get<std::string>();
}

// Length, hash sign and digits are tested first, so std::stoul sees exactly six hex digits and
// cannot throw or stop early. "#ff8000" becomes 0xff8000, with red in the highest of the three
// bytes.
uint32_t colour(const json& j, const std::string& sym)
{
    auto s = text(j, sym, "a colour");
    if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        fail(sym, "colour '" + s + "' is not #rrggbb");
    return static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
}

// Fills the targets in the order the caller lists them. Those before a bad element are already
// written when fail() throws, but that abandons the whole load.
void numbers(const json& j, const std::string& sym, const char* what, std::initializer_list<double*> out)
{
    if (!j.is_array() || j.size() != out.size())
        fail(sym, std::string(what) + " must be an array of " + std::to_string(out.size()) + " numbers");
    size_t i = 0;
    for (double* o : out)
        *o = number(j[i++], sym, what);
}

Span span(const json& item, int states, const std::string& sym)
{
    Span s { 1, states };
    if (!item.contains("states"))
        return s;
    auto& j = item["states"];
    if (j.is_number_integer()) {
        s.first = s.last = whole(j, sym, "a span's state");
    } else if (j.is_array() && j.size() == 2) {
        s.first = whole(j[0], sym, "a span's first state");
        s.last = whole(j[1], sym, "a span's last state");
    } else {
        fail(sym, "states must be a number or [first, last]");
    }
    if (s.first < 1 || s.last > states || s.first > s.last)
        fail(sym, "span [" + std::to_string(s.first) + ", " + std::to_string(s.last) + "] lies outside states 1 to "
                + std::to_string(states));
    return s;
}

// The first key found in the order rect, ellipse, text, image, clip decides the kind, and keys of
// other kinds are ignored: an item with both rect and text is a rectangle. Absent optional keys
// leave the defaults set in Item.
Item parse_item(const json& j, int states, const std::string& sym)
{
    if (!j.is_object())
        fail(sym, "an item must be an object");
    Item item;
    item.span = span(j, states, sym);
    if (j.contains("name"))
        item.name = text(j["name"], sym, "name");

    if (j.contains("rect") || j.contains("ellipse")) {
        item.kind = j.contains("rect") ? ItemKind::Rect : ItemKind::Ellipse;
        numbers(j.contains("rect") ? j["rect"] : j["ellipse"], sym, "a shape's box", { &item.x, &item.y, &item.w, &item.h });
        if (j.contains("fill"))
            item.fill = colour(j["fill"], sym);
        if (j.contains("stroke"))
            item.stroke = colour(j["stroke"], sym);
        if (j.contains("line"))
            item.stroke_width = number(j["line"], sym, "line");
        if (j.contains("radius"))
            item.radius = number(j["radius"], sym, "radius");
    } else if (j.contains("text")) {
        item.kind = ItemKind::Text;
        item.text = text(j["text"], sym, "text");
        numbers(j.value("box", json::array({ 0, 0, 0, 0 })), sym, "a text's box", { &item.x, &item.y, &item.w, &item.h });
        if (j.contains("size"))
            item.size = number(j["size"], sym, "size");
        if (j.contains("color"))
            item.color = colour(j["color"], sym);
        if (j.contains("bold"))
            item.bold = j["bold"].is_boolean() && j["bold"].get<bool>();
        if (j.contains("align")) {
            auto a = text(j["align"], sym, "align");
            if (a == "left")
                item.align = Item::Align::Left;
            else if (a == "center")
                item.align = Item::Align::Center;
            else if (a == "right")
                item.align = Item::Align::Right;
            else
                fail(sym, "align '" + a + "' is not left, center or right");
        }
    } else if (j.contains("image")) {
        item.kind = ItemKind::Image;
        item.file = text(j["image"], sym, "image");
        numbers(j.value("box", json::array({ 0, 0, 0, 0 })), sym, "an image's box", { &item.x, &item.y, &item.w, &item.h });
    } else if (j.contains("clip")) {
        item.kind = ItemKind::Clip;
        item.symbol = text(j["clip"], sym, "clip");
        if (item.name.empty())
            fail(sym, "a placement of '" + item.symbol + "' has no instance name");
        if (j.contains("at"))
            numbers(j["at"], sym, "at", { &item.x, &item.y });
        if (j.contains("scale"))
            numbers(j["scale"], sym, "scale", { &item.scale_x, &item.scale_y });
        if (j.contains("alpha"))
            item.alpha = number(j["alpha"], sym, "alpha");
        if (j.contains("visible")) {
            if (!j["visible"].is_boolean())
                fail(sym, "visible must be true or false");
            item.visible = j["visible"].get<bool>();
        }
        if (j.contains("vars")) {
            if (!j["vars"].is_object())
                fail(sym, "vars must be an object");
            // Values are kept as text: a string goes in without its quotes, other values in their
            // JSON form, so 3 becomes "3" and true becomes "true".
            for (auto& [k, v] : j["vars"].items())
                item.vars[k] = v.is_string() ? v.get<std::string>() : v.dump();
        }
    } else {
        fail(sym, "an item is none of rect, ellipse, text, image or clip");
    }
    return item;
}

// The state count is read first because labels, actions and items are checked against it. Whether
// the placed symbols and the class exist is left to check(), which sees the whole library.
Symbol parse_symbol(const std::string& name, const json& j)
{
    if (!j.is_object())
        fail(name, "a symbol must be an object");
    Symbol s;
    s.name = name;
    s.states = j.contains("states") ? whole(j["states"], name, "states") : 1;
    if (s.states < 1)
        fail(name, "states must be 1 or more");
    if (j.contains("class"))
        s.class_name = text(j["class"], name, "class");
    if (j.contains("labels")) {
        if (!j["labels"].is_object())
            fail(name, "labels must be an object");
        for (auto& [label, state] : j["labels"].items()) {
            int n = whole(state, name, "a label's state");
            if (n < 1 || n > s.states)
                fail(name, "label '" + label + "' names state " + std::to_string(n) + " of " + std::to_string(s.states));
            s.labels[label] = n;
        }
    }
    if (j.contains("actions")) {
        if (!j["actions"].is_object())
            fail(name, "actions must be an object");
        for (auto& [key, a] : j["actions"].items()) {
            int state = 0;
            // The key is a string, and testing end as well as ec makes all of it count: 12 is read
            // whole, 3x stops at the x and is refused, and an empty or overflowing key sets ec.
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), state);
            if (ec != std::errc() || end != key.data() + key.size())
                fail(name, "action key '" + key + "' is not a state number");
            if (state < 1 || state > s.states)
                fail(name, "action on state " + key + " of " + std::to_string(s.states));
            Action action;
            if (a.is_string() && a.get<std::string>() == "stop") {
                action.kind = Action::Kind::Stop;
            } else if (a.is_object() && a.contains("goto")) {
                action.target = whole(a["goto"], name, "goto");
                if (action.target < 1 || action.target > s.states)
                    fail(name, "action on state " + key + " goes to state " + std::to_string(action.target) + " of "
                            + std::to_string(s.states));
                bool play = false;
                if (a.contains("play")) {
                    if (!a["play"].is_boolean())
                        fail(name, "play must be true or false");
                    play = a["play"].get<bool>();
                }
                action.kind = play ? Action::Kind::GotoAndPlay : Action::Kind::GotoAndStop;
            } else {
                fail(name, "action on state " + key + " is neither \"stop\" nor {\"goto\": N}");
            }
            s.actions[state] = action;
        }
    }
    if (j.contains("items")) {
        if (!j["items"].is_array())
            fail(name, "items must be an array");
        // File order is kept: it is the drawing order, and the stage finds placed children by
        // their index in this list.
        for (auto& item : j["items"])
            s.items.push_back(parse_item(item, s.states, name));
    }
    return s;
}

std::string class_phrase(const std::string& class_name)
{
    return class_name.empty() ? "no class" : "class " + class_name;
}

// Every item of the child's name must carry the class the need names: a text
// field none, a placement its symbol's class.
void check_child(const Library& lib, const Symbol& s, const ChildNeed& child)
{
    bool found = false;
    for (auto& item : s.items) {
        if (item.name != child.name || (item.kind != ItemKind::Clip && item.kind != ItemKind::Text))
            continue;
        found = true;
        const std::string& carried = item.kind == ItemKind::Clip ? lib.find(item.symbol)->class_name : std::string();
        if (carried != child.class_name)
            fail(s.name, "places '" + child.name + "' as " + (item.kind == ItemKind::Clip ? "'" + item.symbol + "'" : "a text")
                    + " of " + class_phrase(carried) + "; class " + s.class_name + " needs it of "
                    + class_phrase(child.class_name));
    }
    if (!found && child.presence == ChildNeed::Required)
        fail(s.name, "lacks the child '" + child.name + "' that class " + s.class_name + " needs");
}

void check(const Library& lib, const std::map<std::string, ClassNeeds, std::less<>>& needs)
{
    // Every placed symbol and every class first: the needs below look at the
    // class each placed symbol carries.
    for (auto& [name, s] : lib.symbols()) {
        for (auto& item : s.items) {
            if (item.kind == ItemKind::Clip && !lib.find(item.symbol))
                fail(name, "places '" + item.name + "' of the missing symbol '" + item.symbol + "'");
        }
        if (!s.class_name.empty() && !needs.contains(s.class_name))
            fail(name, "names the unknown class '" + s.class_name + "'");
    }
    for (auto& [name, s] : lib.symbols()) {
        if (s.class_name.empty())
            continue;
        auto& need = needs.find(s.class_name)->second;
        if (s.states < need.min_states)
            fail(name, "has " + std::to_string(s.states) + " states; class " + s.class_name + " needs "
                    + std::to_string(need.min_states));
        for (auto& child : need.children)
            check_child(lib, s, child);
        for (auto& label : need.labels)
            if (!s.label_state(label))
                fail(name, "lacks the label '" + label + "' that class " + s.class_name + " needs");
    }
    // A symbol placing itself, directly or further down, would never end.
    // Depth first with a stack of its own: a chain of placements is as long
    // as the file makes it, and must not run out of the thread's stack.
    enum Mark { Unseen, OnPath, Done };
    std::map<std::string_view, Mark> mark;
    struct Step {
        const Symbol* symbol;
        size_t next_item;
    };
    std::vector<Step> path;
    for (auto& [root_name, root] : lib.symbols()) {
        if (mark[root_name] != Unseen)
            continue;
        mark[root_name] = OnPath;
        path.push_back({ &root, 0 });
        while (!path.empty()) {
            auto& step = path.back();
            if (step.next_item == step.symbol->items.size()) {
                mark[step.symbol->name] = Done;
                path.pop_back();
                continue;
            }
            auto& item = step.symbol->items[step.next_item++];
            if (item.kind != ItemKind::Clip)
                continue;
            Mark m = mark[item.symbol];
            if (m == OnPath)
                fail(step.symbol->name, "places itself through '" + item.symbol + "'");
            if (m == Unseen) {
                const Symbol* child = lib.find(item.symbol);
                mark[child->name] = OnPath;
                path.push_back({ child, 0 });
            }
        }
    }
}

// Names in the file may hold line breaks and other control characters; the
// message stays one line with them written as escapes.
std::string one_line(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Plain char may be signed, and bytes from 0x80 up would then compare as below 0x20. As
        // unsigned they pass unchanged, which keeps UTF-8 names readable.
        auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else
            out += c;
    }
    return out;
}

}

LoadResult parse_library(std::string_view source, const std::string& file,
    const std::map<std::string, ClassNeeds, std::less<>>& needs)
{
    LoadResult result;
    try {
        json doc = json::parse(source);
        if (!doc.is_object() || !doc.contains("symbols") || !doc["symbols"].is_object())
            fail("", "the file has no \"symbols\" object");
        if (!doc.contains("format") || doc["format"] != library_format)
            fail("", "the file is of format " + (doc.contains("format") ? doc["format"].dump() : std::string("none"))
                    + "; this build reads format " + std::to_string(library_format));
        auto lib = std::make_unique<Library>();
        for (auto& [name, s] : doc["symbols"].items())
            lib->add(parse_symbol(name, s));
        check(*lib, needs);
        result.library = std::move(lib);
    } catch (const json::exception& e) {
        result.error = one_line(file + ": not a valid library: " + e.what());
    } catch (const LoadError& e) {
        result.error = one_line(file + ": " + (e.symbol.empty() ? std::string() : "symbol " + e.symbol + ": ") + e.what);
    }
    return result;
}

LoadResult load_library(const std::filesystem::path& path, const std::map<std::string, ClassNeeds, std::less<>>& needs)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LoadResult r;
        r.error = path.string() + ": cannot be read";
        return r;
    }
    std::ostringstream ss;
    // An empty file gives an empty string, which the JSON parser refuses, so it ends as an error
    // and not as an empty library.
    ss << in.rdbuf();
    auto result = parse_library(ss.str(), path.string(), needs);
    // There is no library to mark after an error. One parsed straight from text keeps an empty
    // folder and file name.
    if (result.library)
        result.library->set_origin(path.parent_path(), path.filename().string());
    return result;
}

}
