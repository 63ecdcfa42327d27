#include "engine/Clip.h"

#include "engine/Behavior.h"
#include "engine/Check.h"
#include "engine/Stage.h"

#include <algorithm>
#include <cmath>

namespace engine {

Transform Transform::then(const Transform& o) const
{
    // o ∘ this: apply this first, then o.
    return {
        o.a * a + o.c * b,
        o.b * a + o.d * b,
        o.a * c + o.c * d,
        o.b * c + o.d * d,
        o.a * tx + o.c * ty + o.tx,
        o.b * tx + o.d * ty + o.ty,
    };
}

Transform Transform::inverse() const
{
    double det = a * d - b * c;
    // A clip scaled to 0 has no inverse; the all-zero result sends every point to the origin
    // instead of dividing by zero.
    if (det == 0)
        return { 0, 0, 0, 0, 0, 0 };
    Transform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The offset is undone through the already inverted r.a to r.d, so these come first. Scale 2
    // with tx 10 gives r.a 0.5 and r.tx -5: 3 maps to 16, and 16 back to 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Clip::Clip(Stage& stage, const Symbol& symbol, Clip* parent, int placement_index)
    : m_stage(stage)
    , m_symbol(symbol)
    , m_parent(parent)
    , m_placement_index(placement_index)
    , m_id(++stage.m_clips_made)
{
    if (parent && placement_index >= 0) {
        const Item& p = parent->m_symbol.items[static_cast<size_t>(placement_index)];
        m_name = p.name;
        m_x = p.x;
        m_y = p.y;
        m_scale_x = p.scale_x;
        m_scale_y = p.scale_y;
        m_alpha = p.alpha;
        m_visible = p.visible;
        for (auto& [k, v] : p.vars)
            m_vars.emplace(k, v);
    }
    if (!symbol.class_name.empty()) {
        m_behavior = stage.classes().make(symbol.class_name);
        MV_CHECK(m_behavior, clip_fault(*this, "names the class " + symbol.class_name + ", which the game does not have"));
        m_behavior->m_clip = this;
    }
}

Clip::~Clip()
{
    // A clip that never went through the stage (a detached one) still cuts
    // what its class objects own before it is freed.
    if (!m_dead)
        cut();
    m_children.clear();
    m_behavior.reset();
}

std::string Clip::path() const
{
    if (!m_parent)
        return "root";
    std::string p = m_name;
    for (const Clip* c = m_parent; c && c->m_parent; c = c->m_parent)
        p = c->m_name + "." + p;
    return p;
}

void Clip::init()
{
    m_state = 1;
    m_playing = true;
    m_born_after = m_stage.frame_count();
    // State 0 stands for "no state yet": every placement that holds state 1 counts as new.
    update_children(0, 1);
    if (!m_dead)
        run_setup();
}

void Clip::insert_child(std::unique_ptr<Clip> child)
{
    int index = child->m_placement_index;
    auto at = m_children.end();
    if (index >= 0) {
        // Placed children stay in item order, below those added at run time. With indices 0, 4,
        // -1, a child of item 2 goes before 4, and one of item 6 before -1.
        at = std::find_if(m_children.begin(), m_children.end(),
            [index](const auto& c) { return c->m_placement_index < 0 || c->m_placement_index > index; });
    }
    m_children.insert(at, std::move(child));
}

std::unique_ptr<Clip> Clip::take_child(Clip& child)
{
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == m_children.end())
        return nullptr;
    auto owned = std::move(*it);
    m_children.erase(it);
    return owned;
}

void Clip::update_children(int old_state, int new_state)
{
    const auto& items = m_symbol.items;
    // Children and fields that do not stand on the new state go first.
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.span.holds(new_state))
            continue;
        if (item.kind == ItemKind::Clip) {
            if (Clip* c = child_for_item(static_cast<int>(i))) {
                m_stage.note(*c);
                m_stage.retire(take_child(*c));
            }
        } else if (item.kind == ItemKind::Text && !item.name.empty()) {
            std::erase_if(m_texts, [i](const auto& t) { return t.first == static_cast<int>(i); });
        }
    }
    // Then placements that newly hold the state get new children, each set up
    // before the next one is made and before this clip's own setup runs.
    for (size_t i = 0; i < items.size() && !m_dead; ++i) {
        const Item& item = items[i];
        if (!item.span.holds(new_state) || (old_state != 0 && item.span.holds(old_state)))
            continue;
        if (item.kind == ItemKind::Clip) {
            if (child_for_item(static_cast<int>(i)))
                continue;
            const Symbol* s = m_stage.library().find(item.symbol);
            MV_CHECK(s, clip_fault(*this, "places '" + item.name + "' of the missing symbol '" + item.symbol + "'"));
            auto child = std::make_unique<Clip>(m_stage, *s, this, static_cast<int>(i));
            Clip* raw = child.get();
            insert_child(std::move(child));
            raw->init();
            m_stage.note(*raw);
        } else if (item.kind == ItemKind::Text && !item.name.empty()) {
            TextField field;
            field.item = &item;
            field.text = expand(item.text);
            field.color = item.color;
            field.noted_text = field.text;
            field.noted_color = field.color;
            m_texts.emplace_back(static_cast<int>(i), std::move(field));
        }
    }
}

void Clip::run_setup()
{
    // A class object replaces the symbol's actions altogether. The stage is told first, so it
    // hears of this state before any that enter() moves on to.
    if (m_behavior) {
        m_stage.notify_enter(*this, m_state);
        m_behavior->enter(m_state);
        return;
    }
    auto it = m_symbol.actions.find(m_state);
    if (it == m_symbol.actions.end())
        return;
    switch (it->second.kind) {
    case Action::Kind::Stop:
        stop();
        break;
    case Action::Kind::GotoAndStop:
        goto_state(it->second.target, false);
        break;
    case Action::Kind::GotoAndPlay:
        goto_state(it->second.target, true);
        break;
    }
}

void Clip::goto_state(int state, bool play)
{
    if (m_dead)
        return;
    MV_CHECK(state >= 1 && state <= m_symbol.states,
        clip_fault(*this, "has no state " + std::to_string(state) + " of " + std::to_string(m_symbol.states)));
    m_playing = play;
    if (state == m_state)
        return;
    int old = m_state;
    // Children note their own damage as they come and go.
    const bool art = own_art_differs(old, state);
    if (art)
        m_stage.note_items(*this, old, state);
    m_state = state;
    update_children(old, state);
    if (art)
        m_stage.note_items(*this, state, old);
    if (!m_dead)
        run_setup();
}

bool Clip::own_art_differs(int old_state, int new_state) const
{
    for (const Item& item : m_symbol.items)
        if (item.kind != ItemKind::Clip && item.span.holds(old_state) != item.span.holds(new_state))
            return true;
    return false;
}

bool Clip::in_tree() const
{
    if (m_dead)
        return false;
    const Clip* top = this;
    while (top->m_parent)
        top = top->m_parent;
    return top == m_stage.root();
}

// A display change notes what the clip covered before and after it.
template<class Change>
void Clip::change_display(Change&& change)
{
    m_stage.note(*this);
    change();
    m_stage.note(*this);
}

void Clip::set_x(double v)
{
    if (v != m_x)
        change_display([&] { m_x = v; });
}

void Clip::set_y(double v)
{
    if (v != m_y)
        change_display([&] { m_y = v; });
}

void Clip::set_scale(double sx, double sy)
{
    if (sx != m_scale_x || sy != m_scale_y)
        change_display([&] {
            m_scale_x = sx;
            m_scale_y = sy;
        });
}

void Clip::set_alpha(double v)
{
    if (v != m_alpha)
        change_display([&] { m_alpha = v; });
}

void Clip::set_visible(bool v)
{
    if (v != m_visible)
        change_display([&] { m_visible = v; });
}

void Clip::goto_and_stop(int state) { goto_state(state, false); }
void Clip::goto_and_play(int state) { goto_state(state, true); }

int Clip::state_of(std::string_view label) const
{
    auto s = m_symbol.label_state(label);
    MV_CHECK(s, clip_fault(*this, "has no label '" + std::string(label) + "'"));
    return *s;
}

void Clip::goto_and_stop(std::string_view label)
{
    goto_state(state_of(label), false);
}

void Clip::goto_and_play(std::string_view label)
{
    goto_state(state_of(label), true);
}

bool Clip::shown() const
{
    for (const Clip* c = this; c; c = c->m_parent)
        if (!c->m_visible)
            return false;
    return true;
}

Clip* Clip::child(std::string_view n) const
{
    for (auto& c : m_children)
        if (c->m_name == n)
            return c.get();
    return nullptr;
}

// An empty path gives this clip itself; a missing step gives null. Where siblings share a name,
// the first one is followed.
Clip* Clip::find(std::string_view dotted) const
{
    const Clip* c = this;
    while (c && !dotted.empty()) {
        auto dot = dotted.find('.');
        auto part = dotted.substr(0, dot);
        c = c->child(part);
        dotted = dot == std::string_view::npos ? std::string_view {} : dotted.substr(dot + 1);
    }
    return const_cast<Clip*>(c);
}

Clip* Clip::child_for_item(int index) const
{
    for (auto& c : m_children)
        if (c->m_placement_index == index)
            return c.get();
    return nullptr;
}

Clip& Clip::add_child(std::string_view symbol, std::string_view name)
{
    const Symbol* s = m_stage.library().find(symbol);
    MV_CHECK(s, clip_fault(*this, "adds a clip of the missing symbol '" + std::string(symbol) + "'"));
    auto child = std::make_unique<Clip>(m_stage, *s, this, -1);
    child->m_name = std::string(name);
    Clip* raw = child.get();
    m_children.push_back(std::move(child));
    raw->init();
    m_stage.note(*raw);
    return *raw;
}

void Clip::remove_child(Clip& c)
{
    if (c.m_parent == this)
        m_stage.note(c);
    if (auto owned = take_child(c))
        m_stage.retire(std::move(owned));
}

// The pointer leads into a vector that state changes add to and erase from, so it must not be kept
// across one.
TextField* Clip::text(std::string_view n)
{
    for (auto& [i, t] : m_texts)
        if (t.item->name == n)
            return &t;
    return nullptr;
}

const TextField* Clip::text(std::string_view n) const { return const_cast<Clip*>(this)->text(n); }

const TextField* Clip::text_for_item(int index) const
{
    for (auto& [i, t] : m_texts)
        if (i == index)
            return &t;
    return nullptr;
}

// The nearest clip that has the value wins; a name found nowhere reads as empty text.
std::string Clip::var(std::string_view n) const
{
    for (const Clip* c = this; c; c = c->m_parent) {
        auto it = c->m_vars.find(n);
        if (it != c->m_vars.end())
            return it->second;
    }
    return {};
}

std::string expand_values(std::string_view text, const std::function<std::string(std::string_view)>& value)
{
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        auto open = text.find("${", pos);
        if (open == std::string_view::npos)
            break;
        auto close = text.find('}', open + 2);
        if (close == std::string_view::npos)
            break;
        out.append(text.substr(pos, open - pos));
        out.append(value(text.substr(open + 2, close - open - 2)));
        pos = close + 1;
    }
    out.append(text.substr(pos));
    return out;
}

std::string Clip::expand(std::string_view text) const
{
    return expand_values(text, [this](std::string_view name) { return var(name); });
}

void Clip::remove_handlers_of(const void* owner)
{
    for (auto& l : m_handlers)
        l.remove_owner(owner);
    for (auto& c : m_children)
        c->remove_handlers_of(owner);
}

void Clip::cut()
{
    // Marked first, so that state changes asked for from here on are ignored and the destructor
    // does not cut again.
    m_dead = true;
    for (auto& l : m_handlers)
        l.clear();
    // Callbacks wrapped by guard() stop working here, although the object itself lives on until
    // the clip is freed.
    if (m_behavior) {
        *m_behavior->m_alive = false;
        m_stage.cut_owner(m_behavior.get());
    }
    for (auto& c : m_children)
        c->cut();
}

Transform Clip::local_transform() const { return { m_scale_x, 0, 0, m_scale_y, m_x, m_y }; }

// Works from the inside out. A child at x 10 in a parent scaled by 2 at x 100 gets a 2 and tx 120,
// so its point 5 lands on 130.
Transform Clip::global_transform() const
{
    Transform t = local_transform();
    for (const Clip* c = m_parent; c; c = c->m_parent)
        t = t.then(c->local_transform());
    return t;
}

namespace {

// The flag tells "nothing yet" from a real box; without it the default box at 0,0 would pull every
// union to the origin.
void unite(Rect& r, bool& any, const Rect& o)
{
    if (o.w < 0 || o.h < 0)
        return;
    if (!any) {
        r = o;
        any = true;
        return;
    }
    double x1 = std::min(r.x, o.x), y1 = std::min(r.y, o.y);
    double x2 = std::max(r.x + r.w, o.x + o.w), y2 = std::max(r.y + r.h, o.y + o.h);
    r = { x1, y1, x2 - x1, y2 - y1 };
}

}

Rect Clip::bounds() const
{
    Rect r;
    bool any = false;
    for (auto& item : m_symbol.items) {
        if (item.kind == ItemKind::Clip || !item.span.holds(m_state))
            continue;
        unite(r, any, { item.x, item.y, item.w, item.h });
    }
    for (auto& c : m_children) {
        if (!c->m_visible)
            continue;
        Rect b = c->bounds();
        // A child that draws nothing would otherwise stretch the bounds to its position; a box
        // with only one side at zero still counts.
        if (b.w <= 0 && b.h <= 0)
            continue;
        Transform t = c->local_transform();
        // Two opposite corners are enough because a local transform only scales and moves. A
        // negative scale swaps them: 0 to 20 at scale -1 and x 50 becomes 50 to 30, hence the min
        // and abs.
        Point p1 = t.apply({ b.x, b.y }), p2 = t.apply({ b.x + b.w, b.y + b.h });
        unite(r, any, { std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::abs(p2.x - p1.x), std::abs(p2.y - p1.y) });
    }
    return r;
}

bool Clip::own_art_contains(Point p) const
{
    for (auto& item : m_symbol.items) {
        if (item.kind == ItemKind::Clip || !item.span.holds(m_state))
            continue;
        Rect box { item.x, item.y, item.w, item.h };
        if (!box.contains(p))
            continue;
        if (item.kind != ItemKind::Ellipse)
            return true;
        double rx = item.w / 2, ry = item.h / 2;
        // Distances are measured in radii. In a 100 by 50 ellipse at 0,0 the point 90,45 gives 0.8
        // and 0.8, a sum of squares of 1.28: inside the box but off the ellipse. The box test has
        // already ruled out zero radii.
        double dx = (p.x - item.x - rx) / rx, dy = (p.y - item.y - ry) / ry;
        if (dx * dx + dy * dy <= 1)
            return true;
    }
    return false;
}

}
