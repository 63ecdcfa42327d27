#include "engine/Stage.h"

#include "engine/Check.h"

#include <algorithm>
#include <cmath>
#include <cassert>
#include <functional>

namespace engine {

Behavior::~Behavior() = default;

Clip& Behavior::root() const
{
    Clip* r = stage().root();
    assert(r && "a class object lives in the tree");
    return *r;
}

namespace {

// Frames of 1000/30 ms do not add up exactly in binary; a timer falls due
// within this much of its time, so that 30 frames last one second.
constexpr double due_slack_ms = 1e-6;

}

// The stage keeps this object's address until the destructor takes it back, so the timer must stay
// where it is and the stage must outlive it.
Timer::Timer(Stage& stage, double period_ms, int repeat_count)
    : m_stage(stage)
    , m_period(period_ms)
    , m_repeat(repeat_count)
{
    m_stage.register_timer(this);
}

Timer::~Timer() { m_stage.unregister_timer(this); }

// Starting a running timer leaves its due time alone. A timer stopped early keeps its count: with
// a repeat of 3, stopped after 2, it fires once more. Only a finished one counts from 0 again.
void Timer::start()
{
    if (m_running)
        return;
    if (m_repeat > 0 && m_count >= m_repeat)
        m_count = 0;
    m_running = true;
    m_next_due = m_stage.time() + m_period;
}

void Timer::stop() { m_running = false; }

// The next due time grows from the last one, not from the current time, so delays do not add up.
// Count and m_running are settled before the handlers run; done afterwards, they would undo a
// start() made by a handler.
void Timer::fire()
{
    ++m_count;
    m_next_due += m_period;
    if (m_repeat > 0 && m_count >= m_repeat)
        m_running = false;
    m_handlers.call();
}

Stage::Stage(const Library& library, const ClassRegistry& classes)
    : m_library(library)
    , m_classes(classes)
{
}

Stage::~Stage()
{
    destroy_root();
    m_graveyard.clear();
}

Clip& Stage::create_root(std::string_view symbol)
{
    destroy_root();
    note_full();
    const Symbol* s = m_library.find(symbol);
    MV_CHECK(s, m_library.file_name() + ": the library has no symbol " + std::string(symbol) + " to make the root of");
    Dispatch busy(*this);
    m_root = std::make_unique<Clip>(*this, *s, nullptr, -1);
    m_root->init();
    return *m_root;
}

void Stage::destroy_root()
{
    if (!m_root)
        return;
    m_pressed = nullptr;
    note_full();
    retire(std::move(m_root));
    collect();
}

std::unique_ptr<Clip> Stage::make_detached(std::string_view symbol)
{
    const Symbol* s = m_library.find(symbol);
    MV_CHECK(s, m_library.file_name() + ": the library has no symbol " + std::string(symbol) + " to make");
    auto clip = std::make_unique<Clip>(*this, *s, nullptr, -1);
    clip->init();
    return clip;
}

// Takes ownership but does not free, since a handler of this clip may be running. The press is
// dropped if it lies on the clip or below it, or m_pressed would later point to freed memory.
void Stage::retire(std::unique_ptr<Clip> clip)
{
    if (!clip)
        return;
    for (Clip* c = m_pressed; c; c = c->parent())
        if (c == clip.get())
            m_pressed = nullptr;
    clip->cut();
    m_graveyard.push_back(std::move(clip));
}

void Stage::collect()
{
    if (m_busy > 0)
        return;
    // Freeing may run destructors that retire more; loop until none is left.
    while (!m_graveyard.empty()) {
        // The list is moved out first, because destructors that retire more clips append to
        // m_graveyard while the old ones are being freed.
        auto dead = std::move(m_graveyard);
        m_graveyard.clear();
        dead.clear();
    }
}

void Stage::cut_owner(const Behavior* owner)
{
    if (m_root)
        m_root->remove_handlers_of(owner);
    m_swipe.remove_owner(owner);
    m_frame_handlers.remove_owner(owner);
    m_activate.remove_owner(owner);
    m_deactivate.remove_owner(owner);
    for (Timer* t : m_timers)
        t->m_handlers.remove_owner(owner);
}

void Stage::register_timer(Timer* t) { m_timers.push_back(t); }

void Stage::unregister_timer(Timer* t) { std::erase(m_timers, t); }

size_t Stage::running_timer_count() const
{
    return static_cast<size_t>(std::count_if(m_timers.begin(), m_timers.end(), [](Timer* t) { return t->running(); }));
}

void Stage::notify_enter(const Clip& clip, int state)
{
    if (m_observer)
        m_observer->on_enter(clip, state);
}

namespace {

double area(const Rect& r) { return r.w * r.h; }

Rect united(const Rect& a, const Rect& b)
{
    double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    double x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return { x0, y0, x1 - x0, y1 - y0 };
}

bool holds(const Rect& outer, const Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w
        && inner.y + inner.h <= outer.y + outer.h;
}

// The axis-aligned stage box of a rect of clip coordinates.
Rect mapped(const Transform& t, const Rect& r)
{
    Point a = t.apply({ r.x, r.y }), b = t.apply({ r.x + r.w, r.y + r.h });
    Point c = t.apply({ r.x + r.w, r.y }), d = t.apply({ r.x, r.y + r.h });
    double x0 = std::min({ a.x, b.x, c.x, d.x }), x1 = std::max({ a.x, b.x, c.x, d.x });
    double y0 = std::min({ a.y, b.y, c.y, d.y }), y1 = std::max({ a.y, b.y, c.y, d.y });
    return { x0, y0, x1 - x0, y1 - y0 };
}

bool shows(const Clip& clip) { return clip.visible() && clip.alpha() > 0; }

// The clip and every ancestor visible and not wholly transparent.
bool shown_with_ancestors(const Clip& clip)
{
    for (const Clip* c = &clip; c; c = c->parent())
        if (!shows(*c))
            return false;
    return true;
}

}

void Damage::add(const Rect& r)
{
    if (full || r.empty())
        return;
    for (const Rect& b : boxes)
        if (holds(b, r))
            return;
    std::erase_if(boxes, [&](const Rect& b) { return holds(r, b); });
    boxes.push_back(r);
    if (boxes.size() <= max_boxes)
        return;
    // Merge the two boxes whose union adds the least area.
    size_t bi = 0, bj = 1;
    double best = HUGE_VAL;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            double grow = area(united(boxes[i], boxes[j])) - area(boxes[i]) - area(boxes[j]);
            if (grow < best) {
                best = grow;
                bi = i;
                bj = j;
            }
        }
    boxes[bi] = united(boxes[bi], boxes[bj]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
}

// Damage is noted only for clips in the tree, while the picture is not
// already wholly damaged, and under no hidden or transparent ancestor.
bool Stage::drawn(const Clip& clip) const
{
    return !m_damage.full && clip.in_tree() && shown_with_ancestors(clip);
}

void Stage::changed_content(const Clip& from, bool itself)
{
    for (Clip* c = itself ? const_cast<Clip*>(&from) : from.parent(); c; c = c->parent())
        ++c->m_content;
}

// A clip's own display change, or a child made or removed: the content of
// its ancestors changes.
void Stage::note(const Clip& clip)
{
    changed_content(clip, false);
    if (!drawn(clip))
        return;
    Rect box;
    bool any = false;
    add_art(clip, clip.global_transform(), box, any);
    if (any)
        m_damage.add(box);
}

void Stage::note_items(const Clip& clip, int shown, int other)
{
    changed_content(clip, true);
    if (!drawn(clip))
        return;
    Rect box;
    bool any = false;
    Transform t = clip.global_transform();
    const auto& items = clip.symbol().items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].kind != ItemKind::Clip && items[i].span.holds(shown) && !items[i].span.holds(other))
            add_item(clip, i, t, box, any);
    if (any)
        m_damage.add(box);
}

void Stage::note_item(const Clip& clip, size_t index)
{
    changed_content(clip, true);
    if (!drawn(clip))
        return;
    Rect box;
    bool any = false;
    add_item(clip, index, clip.global_transform(), box, any);
    if (any)
        m_damage.add(box);
}

Rect Stage::stage_box(const Clip& clip) const
{
    if (!shown_with_ancestors(clip))
        return {};
    Rect box;
    bool any = false;
    add_art(clip, clip.global_transform(), box, any);
    return box;
}

// Texts of fields count as the stage last noted them: the picture being
// changed away from shows those.
void Stage::add_item(const Clip& clip, size_t index, const Transform& to_stage, Rect& box, bool& any) const
{
    const Item& item = clip.symbol().items[index];
    if (item.kind == ItemKind::Clip || !item.span.holds(clip.state()))
        return;
    Rect r;
    if (item.kind != ItemKind::Text) {
        double pad = item.stroke && item.stroke_width > 0 ? item.stroke_width / 2 : 0;
        r = { item.x - pad, item.y - pad, item.w + 2 * pad, item.h + 2 * pad };
    } else {
        std::string expanded;
        const std::string* text = &expanded;
        if (const TextField* field = clip.text_for_item(static_cast<int>(index)))
            text = &field->noted_text;
        else if (item.name.empty())
            expanded = clip.expand(item.text);
        if (text->empty())
            return;
        r = m_measure ? m_measure->text_box(item, *text) : Rect { item.x, item.y, item.w, item.h };
    }
    Rect m = mapped(to_stage, r);
    box = any ? united(box, m) : m;
    any = true;
}

void Stage::add_art(const Clip& clip, const Transform& to_stage, Rect& box, bool& any) const
{
    const auto& items = clip.symbol().items;
    for (size_t i = 0; i < items.size(); ++i)
        add_item(clip, i, to_stage, box, any);
    for (const auto& child : clip.children())
        if (shows(*child))
            add_art(*child, child->local_transform().then(to_stage), box, any);
}

void Stage::note_texts(Clip& clip)
{
    for (auto& [index, field] : clip.m_texts) {
        if (field.text == field.noted_text && field.color == field.noted_color)
            continue;
        // What the old text covered, then what the new one covers.
        note_item(clip, static_cast<size_t>(index));
        field.noted_text = field.text;
        field.noted_color = field.color;
        note_item(clip, static_cast<size_t>(index));
    }
    for (auto& child : clip.m_children)
        note_texts(*child);
}

Damage Stage::take_damage()
{
    if (m_root)
        note_texts(*m_root);
    Damage out = std::move(m_damage);
    m_damage = {};
    return out;
}

void Stage::frame()
{
    Dispatch busy(*this);
    // Every playing clip that has been shown at least once steps, parents
    // before children, in the order the tree had when the frame began.
    std::vector<Clip*> order;
    std::function<void(Clip&)> walk = [&](Clip& c) {
        order.push_back(&c);
        for (auto& child : c.m_children)
            walk(*child);
    };
    if (m_root)
        walk(*m_root);
    for (Clip* c : order) {
        // The order was taken before any clip stepped, so one may have been removed since. A clip
        // with m_born_after 7 stays put in frame 7 and first steps in frame 8.
        if (!c->alive() || !c->playing() || c->m_born_after >= m_frame)
            continue;
        int next = c->state() >= c->state_count() ? 1 : c->state() + 1;
        c->goto_state(next, true);
    }
    m_frame_handlers.call();
    ++m_frame;
}

// Searches anew after each firing, because handlers may start, stop or destroy timers. From time
// 0, advance(300) with periods 100 and 250 fires at 100, 200, 250 and 300. The clock stands at the
// due time during a firing, so a timer started there counts from it. Periods must be above zero,
// or the loop may not end.
void Stage::advance(double ms)
{
    double target = m_time + ms;
    for (;;) {
        Timer* due = nullptr;
        for (Timer* t : m_timers)
            if (t->running() && t->m_next_due <= target + due_slack_ms && (!due || t->m_next_due < due->m_next_due))
                due = t;
        if (!due)
            break;
        m_time = std::max(m_time, due->m_next_due);
        Dispatch busy(*this);
        due->fire();
    }
    m_time = std::max(m_time, target);
}

namespace {

// Goes from the topmost thing down, the reverse of drawing, and returns the deepest clip whose own
// art is hit. The first loop may stop at a placed child because those added at run time come last
// in the list.
Clip* hit(Clip& c, Point in_parent)
{
    if (!c.visible())
        return nullptr;
    Point p = c.local_transform().inverse().apply(in_parent);
    const auto& children = c.children();
    // Clips added at run time lie on top of the placed ones.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->placement_index() >= 0)
            break;
        if (Clip* h = hit(**it, p))
            return h;
    }
    const auto& items = c.symbol().items;
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        const Item& item = items[static_cast<size_t>(i)];
        if (!item.span.holds(c.state()))
            continue;
        if (item.kind == ItemKind::Clip) {
            if (Clip* child = c.child_for_item(i))
                if (Clip* h = hit(*child, p))
                    return h;
            continue;
        }
        Rect box { item.x, item.y, item.w, item.h };
        if (box.contains(p) && c.own_art_contains(p))
            return &c;
    }
    return nullptr;
}

std::vector<Clip*> chain(Clip* c)
{
    std::vector<Clip*> out;
    for (; c; c = c->parent())
        out.push_back(c);
    return out;
}

void bubble(Clip* target, PointerEvent ev)
{
    // The chain is collected before the first dispatch, so handlers that change the tree do not
    // change the route.
    for (Clip* c : chain(target))
        if (c->alive())
            c->dispatch(ev);
}

bool within(const Clip* c, const Clip* ancestor)
{
    for (; c; c = c->parent())
        if (c == ancestor)
            return true;
    return false;
}

Clip* common_ancestor(Clip* a, Clip* b)
{
    for (Clip* c = a; c; c = c->parent())
        if (within(b, c))
            return c;
    return nullptr;
}

}

Clip* Stage::hit_test(Point p) const { return m_root ? hit(*m_root, p) : nullptr; }

void Stage::press_at(Point p)
{
    Dispatch busy(*this);
    Clip* target = hit_test(p);
    m_pressed = target;
    if (target)
        bubble(target, PointerEvent::Press);
}

void Stage::release_at(Point p)
{
    Dispatch busy(*this);
    Clip* target = hit_test(p);
    // Copied and cleared before the handlers run, so a nested press is not lost. A click goes to
    // the nearest common ancestor: pressing a button's icon and releasing on its label clicks the
    // button.
    Clip* pressed = m_pressed;
    m_pressed = nullptr;
    if (!target)
        return;
    bubble(target, PointerEvent::Release);
    if (pressed && target->alive() && pressed->alive())
        if (Clip* c = common_ancestor(pressed, target))
            bubble(c, PointerEvent::Click);
}

void Stage::move_to(Point p)
{
    if (!m_pressed)
        return;
    Clip* target = hit_test(p);
    // Moving onto a descendant still counts as inside. Leaving forgets the press, so a later
    // release makes no click.
    if (target && within(target, m_pressed))
        return;
    Dispatch busy(*this);
    Clip* pressed = m_pressed;
    m_pressed = nullptr;
    pressed->dispatch(PointerEvent::RollOut);
}

void Stage::pointer_left()
{
    if (!m_pressed)
        return;
    Dispatch busy(*this);
    Clip* pressed = m_pressed;
    m_pressed = nullptr;
    pressed->dispatch(PointerEvent::RollOut);
}

void Stage::press(Clip& c)
{
    if (!c.alive() || !c.shown())
        return;
    Dispatch busy(*this);
    m_pressed = &c;
    bubble(&c, PointerEvent::Press);
}

void Stage::release(Clip& c)
{
    if (!c.alive() || !c.shown())
        return;
    Dispatch busy(*this);
    Clip* pressed = m_pressed;
    m_pressed = nullptr;
    bubble(&c, PointerEvent::Release);
    if (pressed && pressed->alive() && c.alive())
        if (Clip* a = common_ancestor(pressed, &c))
            bubble(a, PointerEvent::Click);
}

void Stage::roll_out(Clip& c)
{
    if (!c.alive() || !c.shown())
        return;
    Dispatch busy(*this);
    if (m_pressed && within(m_pressed, &c))
        m_pressed = nullptr;
    c.dispatch(PointerEvent::RollOut);
}

void Stage::swipe(int direction)
{
    Dispatch busy(*this);
    m_swipe.call(direction);
}

void Stage::activate()
{
    Dispatch busy(*this);
    m_activate.call();
}

void Stage::deactivate()
{
    Dispatch busy(*this);
    m_deactivate.call();
}

}
