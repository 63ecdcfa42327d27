#pragma once
// The stage: the root clip, displayed frames, pointer input, swipes, per-frame
// handlers, timers and the application's notices.
//
// One displayed frame: every playing clip that existed at the frame's start
// steps one state (parents before children, wrapping from the last state to 1);
// then the per-frame handlers run. Clips made during a frame first step on the
// next one. The host draws after `frame()`.

#include "engine/Behavior.h"
#include "engine/Clip.h"
#include "engine/Handler.h"
#include "engine/Library.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Stage;

// A timer with a period and a repeat count (0: no end), firing on the stage's
// clock. Owned by the class object that made it; destroying it stops it.
class Timer {
public:
    Timer(Stage&, double period_ms, int repeat_count);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    template<class T>
    void add_handler(T* owner, void (T::*method)()) { m_handlers.add(owner, method); }
    template<class T>
    void remove_handler(T* owner, void (T::*method)()) { m_handlers.remove(owner, method); }
    void start();
    void stop();
    bool running() const { return m_running; }
    int current_count() const { return m_count; }
    double period() const { return m_period; }

private:
    friend class Stage;
    void fire();

    Stage& m_stage;
    double m_period;
    int m_repeat;
    int m_count = 0;
    bool m_running = false;
    double m_next_due = 0;
    HandlerList<> m_handlers;
};

// Where the picture may have changed since the host last took the damage:
// boxes in stage units that hold every pixel that changed (each change adds
// what it covered before and after), or the whole picture.
struct Damage {
    static constexpr size_t max_boxes = 16; // past this, boxes are merged

    bool full = false;
    std::vector<Rect> boxes;

    bool any() const { return full || !boxes.empty(); }
    void add(const Rect&);
};

// Measures the box a text covers as drawn, in its clip's coordinates. The
// renderer lays texts out and gives the stage one; without it a text counts
// as its item's box.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual Rect text_box(const Item&, const std::string& text) const = 0;
};

// Watches what the clips do, for transcripts and tests.
class StageObserver {
public:
    virtual ~StageObserver() = default;
    // A clip bound to a class enters a state, as its setup begins.
    virtual void on_enter(const Clip&, int state) { (void)state; }
};

class Stage {
public:
    static constexpr double width = 640;
    static constexpr double height = 960;
    static constexpr double frame_ms = 1000.0 / 30.0;

    Stage(const Library&, const ClassRegistry&);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    const Library& library() const { return m_library; }
    const ClassRegistry& classes() const { return m_classes; }
    void set_observer(StageObserver* o) { m_observer = o; }
    StageObserver* observer() const { return m_observer; }

    // The tree.
    Clip& create_root(std::string_view symbol);
    void destroy_root();
    Clip* root() const { return m_root.get(); }
    // A clip that stands outside the tree (to be drawn into a picture only).
    std::unique_ptr<Clip> make_detached(std::string_view symbol);

    // Time and frames.
    void frame();
    // Lets `ms` pass on the stage clock, firing the timers that fall due.
    void advance(double ms);
    double time() const { return m_time; }
    std::uint64_t frame_count() const { return m_frame; }

    // Damage: a flag and the boxes of what changed since the last take. Text
    // fields changed in place are found when the damage is taken.
    Damage take_damage();
    bool damaged() const { return m_damage.any(); }
    void set_text_measure(const TextMeasure* m) { m_measure = m; }
    // The box, in stage units, of everything the clip draws where it stands
    // in the tree; empty when it, or an ancestor, is hidden or transparent.
    Rect stage_box(const Clip&) const;

    // Pointer input in stage coordinates.
    Clip* hit_test(Point p) const;
    void press_at(Point p);
    void release_at(Point p);
    void move_to(Point p);
    void pointer_left();
    // Direct dispatch to a clip, bubbling to its ancestors.
    void press(Clip&);
    void release(Clip&);
    void roll_out(Clip&);

    // Swipes (+1, -1 or 0), per-frame handlers and the application's notices.
    void swipe(int direction);
    void activate();
    void deactivate();

    template<class T>
    void add_swipe_handler(T* o, void (T::*m)(int)) { m_swipe.add(o, m); }
    template<class T>
    void remove_swipe_handler(T* o, void (T::*m)(int)) { m_swipe.remove(o, m); }
    template<class T>
    void add_frame_handler(T* o, void (T::*m)()) { m_frame_handlers.add(o, m); }
    template<class T>
    void remove_frame_handler(T* o, void (T::*m)()) { m_frame_handlers.remove(o, m); }
    template<class T>
    bool has_frame_handler(T* o, void (T::*m)()) const { return m_frame_handlers.has(o, m); }
    template<class T>
    void add_activate_handler(T* o, void (T::*m)()) { m_activate.add(o, m); }
    template<class T>
    void remove_activate_handler(T* o, void (T::*m)()) { m_activate.remove(o, m); }
    template<class T>
    void add_deactivate_handler(T* o, void (T::*m)()) { m_deactivate.add(o, m); }
    template<class T>
    void remove_deactivate_handler(T* o, void (T::*m)()) { m_deactivate.remove(o, m); }
    size_t swipe_handler_count() const { return m_swipe.size(); }
    size_t frame_handler_count() const { return m_frame_handlers.size(); }
    size_t activate_handler_count() const { return m_activate.size(); }
    size_t deactivate_handler_count() const { return m_deactivate.size(); }
    size_t running_timer_count() const;

    // Frees clips that went since the last safe point. The stage calls it
    // after every frame, input, timer and notice it dispatches; hosts call it
    // after delivering platform notices themselves. Does nothing while a
    // dispatch is under way.
    void collect();

    // Marks a dispatch from the platform (a web view's or the music's notice),
    // so that clips that go during it are freed only when it ends.
    class Dispatch {
    public:
        explicit Dispatch(Stage& s)
            : m_stage(s)
        {
            ++m_stage.m_busy;
        }
        ~Dispatch()
        {
            --m_stage.m_busy;
            m_stage.collect();
        }
        Dispatch(const Dispatch&) = delete;
        Dispatch& operator=(const Dispatch&) = delete;

    private:
        Stage& m_stage;
    };

private:
    friend class Clip;
    friend class Timer;

    void retire(std::unique_ptr<Clip>);
    void cut_owner(const Behavior*);
    void register_timer(Timer*);
    void unregister_timer(Timer*);
    void notify_enter(const Clip&, int state);
    // Damage over what `clip` and its children draw now; over its own items
    // that stand on `shown` (its state) but not on `other`; over one item.
    void note(const Clip&);
    void note_items(const Clip&, int shown, int other);
    void note_item(const Clip&, size_t index);
    void note_full() { m_damage.full = true; }
    // A new content version for `from` (or only its ancestors) and up.
    static void changed_content(const Clip& from, bool itself);
    bool drawn(const Clip&) const;
    void note_texts(Clip&);
    void add_item(const Clip&, size_t index, const Transform& to_stage, Rect& box, bool& any) const;
    void add_art(const Clip&, const Transform& to_stage, Rect& box, bool& any) const;

    const Library& m_library;
    const ClassRegistry& m_classes;
    StageObserver* m_observer = nullptr;
    std::unique_ptr<Clip> m_root;
    std::vector<std::unique_ptr<Clip>> m_graveyard;
    std::vector<Timer*> m_timers;
    double m_time = 0;
    std::uint64_t m_frame = 0; // frames completed
    int m_busy = 0;

    Clip* m_pressed = nullptr; // the clip a press reached, until release or roll-out
    Damage m_damage { true, {} };
    std::uint64_t m_clips_made = 0;
    const TextMeasure* m_measure = nullptr;

    HandlerList<int> m_swipe;
    HandlerList<> m_frame_handlers;
    HandlerList<> m_activate;
    HandlerList<> m_deactivate;
};

}
