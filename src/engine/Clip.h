#pragma once
// A clip: one instance of a symbol in the tree.
//
// Lifecycle, in one place:
//  - A clip is made in its state 1. Its children of state 1 are made first (each
//    fully set up), then its own setup of state 1 runs.
//  - Going to the state already shown does nothing. Otherwise the children are
//    updated (placements that newly hold the state get a new child, placements
//    that do not hold it lose theirs, the others keep the same child), then the
//    setup of the new state runs.
//  - A clip that goes is detached at once: its handlers, timers and
//    subscriptions (and those its class object owns anywhere) are cut, and its
//    memory is released when the stage reaches a safe point.

#include "engine/Handler.h"
#include "engine/Library.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Behavior;
class Stage;

// Puts in the values of the ${name} references of a text.
std::string expand_values(std::string_view text, const std::function<std::string(std::string_view)>& value);

enum class PointerEvent { Press, Release, Click, RollOut };

struct TextField {
    const Item* item = nullptr; // the library item it was made from
    std::string text;
    uint32_t color = 0;
    // The text and colour as the stage last noted them, so that a change made
    // straight to the two fields above is found and noted as damage.
    std::string noted_text;
    uint32_t noted_color = 0;
};

struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

// A 2D affine transform (x' = a x + c y + tx, y' = b x + d y + ty).
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    Transform then(const Transform& outer) const;
    Transform inverse() const;
};

class Clip {
public:
    Clip(Stage&, const Symbol&, Clip* parent, int placement_index);
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    Stage& stage() const { return m_stage; }
    const Symbol& symbol() const { return m_symbol; }
    Clip* parent() const { return m_parent; }
    const std::string& name() const { return m_name; }
    // Instance names from the root, joined by dots ("root" for the root).
    std::string path() const;
    bool alive() const { return !m_dead; }

    // States.
    int state() const { return m_state; }
    int state_count() const { return m_symbol.states; }
    bool playing() const { return m_playing; }
    std::string current_label() const { return m_symbol.label_at(m_state); }
    void stop() { m_playing = false; }
    void play() { m_playing = true; }
    void goto_and_stop(int state);
    void goto_and_stop(std::string_view label);
    void goto_and_play(int state);
    void goto_and_play(std::string_view label);

    // Display.
    double x() const { return m_x; }
    double y() const { return m_y; }
    double scale_x() const { return m_scale_x; }
    double scale_y() const { return m_scale_y; }
    double alpha() const { return m_alpha; }
    bool visible() const { return m_visible; }
    // Each change of these notes damage on the stage.
    void set_x(double v);
    void set_y(double v);
    void set_scale(double sx, double sy);
    void set_alpha(double v);
    void set_visible(bool v);
    // Visible itself and under visible ancestors.
    bool shown() const;
    // Changes whenever what the clip and its children draw changes in the
    // clip's own coordinates: not for its own position, scale, alpha or
    // visibility. With `id`, unique on its stage, it keys cached pictures.
    std::uint64_t content_version() const { return m_content; }
    std::uint64_t id() const { return m_id; }

    // Tree.
    Clip* child(std::string_view name) const;
    // A dotted path of instance names below this clip.
    Clip* find(std::string_view dotted) const;
    const std::vector<std::unique_ptr<Clip>>& children() const { return m_children; }
    // The index of the symbol item that placed this clip; -1 for the root and
    // clips added at run time.
    int placement_index() const { return m_placement_index; }
    // The child made for placement `index` of the symbol, if it stands now.
    Clip* child_for_item(int index) const;
    // Adds a clip of a library symbol on top of the others, made in its state 1.
    Clip& add_child(std::string_view symbol, std::string_view name = {});
    void remove_child(Clip&);

    // Text fields of the current state.
    TextField* text(std::string_view name);
    const TextField* text(std::string_view name) const;
    const TextField* text_for_item(int index) const;

    // A per-instance value set on this clip's placement or an ancestor's.
    std::string var(std::string_view name) const;
    // Resolves ${name} references of a text against this clip's values.
    std::string expand(std::string_view text) const;

    // The class object bound to the clip, if its symbol names a class.
    Behavior* behavior() const { return m_behavior.get(); }
    template<class T>
    T* as() const { return dynamic_cast<T*>(m_behavior.get()); }

    // Pointer handlers on this clip.
    template<class T>
    void add_handler(PointerEvent ev, T* owner, void (T::*method)()) { list(ev).add(owner, method); }
    template<class T>
    void remove_handler(PointerEvent ev, T* owner, void (T::*method)()) { list(ev).remove(owner, method); }
    template<class T>
    bool has_handler(PointerEvent ev, T* owner, void (T::*method)()) const { return list(ev).has(owner, method); }
    bool has_any_handler(PointerEvent ev) const { return !list(ev).empty(); }
    void dispatch(PointerEvent ev) { list(ev).call(); }
    void remove_handlers_of(const void* owner);

    // Geometry: the transform from this clip's coordinates to its parent's, and
    // from its coordinates to the root's.
    Transform local_transform() const;
    Transform global_transform() const;
    // Bounds of what the clip draws (itself and its children) in its own coordinates.
    Rect bounds() const;
    // True when the point (in this clip's coordinates) lies on art of its own.
    bool own_art_contains(Point p) const;

private:
    friend class Stage;

    void init();
    void update_children(int old_state, int new_state);
    void goto_state(int state, bool play);
    int state_of(std::string_view label) const;
    void run_setup();
    void insert_child(std::unique_ptr<Clip>);
    std::unique_ptr<Clip> take_child(Clip&);
    void cut();
    bool own_art_differs(int old_state, int new_state) const;
    template<class Change>
    void change_display(Change&&);
    // Whether the clip hangs from the stage's root (detached clips note no damage).
    bool in_tree() const;

    HandlerList<>& list(PointerEvent ev) { return m_handlers[static_cast<int>(ev)]; }
    const HandlerList<>& list(PointerEvent ev) const { return m_handlers[static_cast<int>(ev)]; }

    Stage& m_stage;
    const Symbol& m_symbol;
    Clip* m_parent;
    int m_placement_index; // -1 for the root and clips added at run time
    std::string m_name;
    std::map<std::string, std::string, std::less<>> m_vars;

    int m_state = 1;
    bool m_playing = true;
    bool m_dead = false;
    std::uint64_t m_born_after = 0; // frames completed when the clip was made
    std::uint64_t m_id;
    std::uint64_t m_content = 0;

    double m_x = 0, m_y = 0, m_scale_x = 1, m_scale_y = 1, m_alpha = 1;
    bool m_visible = true;

    std::vector<std::unique_ptr<Clip>> m_children;
    std::vector<std::pair<int, TextField>> m_texts; // by item index
    std::unique_ptr<Behavior> m_behavior;
    HandlerList<> m_handlers[4];
};

}
