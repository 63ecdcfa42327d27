/*
 * Plays a device with no hardware behind it: the game's calls become lines for the sink or changes
 * of one shared Impl, and what a real device does by itself (time passing, a page completing,
 * music ending, a share answered) happens when a call on Platform causes it. The interface classes
 * work on Impl through references. Channels and views also enter themselves in its lists, where
 * Platform finds the live ones and runs the handlers the game set on them. Objects the game owns
 * check the alive flag before they touch Impl.
 */
#include "platform/fake/FakePlatform.h"

#include "platform/fake/Values.h"
#include "render/Renderer.h"

#include <glib.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <deque>
#include <map>
#include <random>

// Index: the shared state (Impl), then one class per device interface in the
// order of Device, then Platform's own calls.

namespace fake {

namespace {

// A line break becomes a backslash and a letter, so one call stays one log line. Backslashes
// already in the text are kept, so a real break and a written \n look alike afterwards.
std::string one_line(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string or_dash(std::string s) { return s.empty() ? "-" : s; }

std::string size_of(const platform::Picture& p) { return std::to_string(p.width) + "x" + std::to_string(p.height); }

class FakeRecord;
class FakeChannel;
class FakeWebView;

}

// The interface objects keep references to this state, so it has to stay at one address for as
// long as Platform lives.
struct Platform::Impl {
    // False once the platform is gone; the views, channels and music that the
    // game still holds then go quietly instead of reaching freed state.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Sink sink;
    std::function<void(const platform::Picture&)> picture_sink;
    void log(const std::string& line) const
    {
        if (sink)
            sink(line);
    }

    platform::Size visible { 640, 960 }, resolution { 640, 960 }, stage { 640, 960 };
    std::string platform_name = "Linux";
    std::string app_id;
    std::int64_t clock_ms = default_clock_ms;
    // Kept as a real so that fractions of a millisecond add up: two advances of 0.5 move now_ms()
    // by 1, though the first alone does not change it.
    double elapsed_ms = 0;
    std::deque<double> randoms;
    // The seed is fixed, so each new platform gives the same sequence.
    std::mt19937_64 generator { 0x6d6f7276616c6574ull };

    bool web_views = true, social = true, composer = true;
    bool started = false;

    // Records are made on first use and never removed, because open() hands out references to
    // them.
    std::map<std::string, std::unique_ptr<FakeRecord>, std::less<>> records;
    FakeRecord& record(std::string_view name);

    double volume = 1;
    bool mixing = false;
    std::vector<FakeChannel*> channels; // oldest first

    std::vector<FakeWebView*> views; // oldest first
    // Starts at 1, which leaves 0 free to mark a view that has loaded nothing.
    std::uint64_t next_load = 1;

    std::function<void(platform::ShareResult)> share_done;

    std::unique_ptr<platform::System> system;
    std::unique_ptr<platform::Audio> audio;
    std::unique_ptr<platform::Storage> storage;
    std::unique_ptr<platform::Screen> screen;
    std::unique_ptr<platform::WebViews> web;
    std::unique_ptr<platform::Opener> opener;
    std::unique_ptr<platform::Social> social_service;
    render::CairoCapture capture;
    std::unique_ptr<platform::Device> device;

    FakeWebView* newest_view(std::string_view page) const;
};

namespace {

using Impl = Platform::Impl;

class FakeSystem final : public platform::System {
public:
    explicit FakeSystem(Impl& impl)
        : m(impl)
    {
    }
    std::string application_id() const override { return m.app_id; }
    std::string platform_name() const override { return m.platform_name; }
    std::int64_t now_ms() const override { return m.clock_ms + static_cast<std::int64_t>(std::floor(m.elapsed_ms)); }
    double random() override
    {
        // Queued values go first, in their order and as given; the generator moves on only when
        // the queue is empty.
        if (!m.randoms.empty()) {
            double r = m.randoms.front();
            m.randoms.pop_front();
            return r;
        }
        // 53 bits of the generator, so the sequence is the same everywhere.
        return static_cast<double>(m.generator() >> 11) * 0x1.0p-53;
    }
    void trace(const std::string& line) override { m.log("trace " + one_line(line)); }

private:
    Impl& m;
};

class FakeChannel final : public platform::Channel {
public:
    explicit FakeChannel(Impl& impl)
        : m(impl)
        , alive(impl.alive)
    {
        m.channels.push_back(this);
    }
    ~FakeChannel() override
    {
        if (*alive)
            std::erase(m.channels, this);
    }
    // The end handler stays set, but end_music() passes over a channel that is not playing. The
    // flag changes even when the platform is gone; only the log line is left out.
    void stop() override
    {
        playing = false;
        if (*alive)
            m.log("music stop");
    }
    void set_end_handler(std::function<void()> fn) override { end = std::move(fn); }
    void clear_end_handler() override { end = nullptr; }

    bool playing = true;
    std::function<void()> end;

private:
    Impl& m;
    // A shared copy, so the flag can still be read after Impl is freed; the reference beside it
    // may be used only while the flag is true.
    std::shared_ptr<bool> alive;
};

class FakeMusic final : public platform::Music {
public:
    explicit FakeMusic(Impl& impl)
        : m(impl)
        , alive(impl.alive)
    {
    }
    ~FakeMusic() override
    {
        if (*alive)
            m.log("music drop");
    }
    std::unique_ptr<platform::Channel> play(double from_ms, int loops) override
    {
        assert(*alive && "the platform outlives the game");
        m.log("music play " + format_real(from_ms) + " " + std::to_string(loops));
        return std::make_unique<FakeChannel>(m);
    }

private:
    Impl& m;
    std::shared_ptr<bool> alive;
};

class FakeAudio final : public platform::Audio {
public:
    explicit FakeAudio(Impl& impl)
        : m(impl)
    {
    }
    void set_mix_with_others() override { m.mixing = true; }
    void set_volume(double v) override
    {
        m.volume = v;
        m.log("volume " + format_real(v));
    }
    void play_effect(const std::string& name) override { m.log("sound " + name); }
    std::unique_ptr<platform::Music> open_stream(const std::string& file) override
    {
        m.log("music open " + file);
        return std::make_unique<FakeMusic>(m);
    }

private:
    Impl& m;
};

class FakeRecord final : public platform::Record {
public:
    explicit FakeRecord(Impl& impl)
        : m(impl)
    {
    }
    platform::StoredValue get(std::string_view key) const override { return find(live, key); }
    void set(std::string_view key, platform::StoredValue value) override
    {
        m.log("write " + std::string(key) + " " + format_value(value));
        live.insert_or_assign(std::string(key), value);
    }
    void flush() override
    {
        m.log("flush");
        saved = live;
    }

    static platform::StoredValue find(const std::map<std::string, platform::StoredValue, std::less<>>& values,
        std::string_view key)
    {
        // An absent key gives the variant's first alternative, monostate, which means "never
        // written".
        auto it = values.find(key);
        return it == values.end() ? platform::StoredValue {} : it->second;
    }

    // The game reads and writes `live`; `saved` is the copy made by the last flush. After a write
    // without a flush the two differ, which shows what a restart would lose.
    std::map<std::string, platform::StoredValue, std::less<>> live, saved;

private:
    Impl& m;
};

class FakeStorage final : public platform::Storage {
public:
    explicit FakeStorage(Impl& impl)
        : m(impl)
    {
    }
    platform::Record& open(std::string_view name) override { return m.record(name); }

private:
    Impl& m;
};

class FakeScreen final : public platform::Screen {
public:
    explicit FakeScreen(Impl& impl)
        : m(impl)
    {
    }
    platform::Size visible_bounds() const override { return m.visible; }
    platform::Size resolution() const override { return m.resolution; }
    platform::Size stage_size() const override { return m.stage; }

private:
    Impl& m;
};

class FakeWebView final : public platform::WebView {
public:
    explicit FakeWebView(Impl& impl)
        : m(impl)
        , alive(impl.alive)
    {
        m.views.push_back(this);
    }
    ~FakeWebView() override
    {
        if (!*alive)
            return;
        std::erase(m.views, this);
        m.log("webview dispose " + or_dash(page));
    }
    void load(const std::string& address, platform::StageRect r) override
    {
        assert(*alive && "the platform outlives the game");
        url = address;
        page = Platform::page_of(address);
        rect = r;
        // A repeated load takes a new number, so an older view that loads again becomes the
        // newest; a reload keeps its number.
        load_order = m.next_load++;
        m.log("webview open " + or_dash(page) + " " + or_dash(url) + " " + format_real(r.x) + " " + format_real(r.y)
            + " " + format_real(r.width) + " " + format_real(r.height));
    }
    void reload() override
    {
        if (*alive)
            m.log("webview reload " + or_dash(page));
    }
    void set_rect(platform::StageRect r) override { rect = r; }

    bool loaded() const { return load_order != 0; }

    std::string url, page;
    platform::StageRect rect;
    std::uint64_t load_order = 0; // 0 until the first load

private:
    Impl& m;
    std::shared_ptr<bool> alive;
};

class FakeWebViews final : public platform::WebViews {
public:
    explicit FakeWebViews(Impl& impl)
        : m(impl)
    {
    }
    bool supported() const override { return m.web_views; }
    std::unique_ptr<platform::WebView> create() override { return std::make_unique<FakeWebView>(m); }

private:
    Impl& m;
};

class FakeOpener final : public platform::Opener {
public:
    explicit FakeOpener(Impl& impl)
        : m(impl)
    {
    }
    void open(const std::string& url, const std::string& window) override
    {
        m.log("open " + one_line(url) + " " + or_dash(window));
    }
    std::string escape_component(const std::string& text) const override
    {
        // With no extra characters allowed and FALSE for UTF-8, GLib escapes all but the
        // unreserved characters: a blank becomes %20 and "é" becomes %C3%A9. The result belongs to
        // the caller, hence the g_free.
        char* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
        std::string out = escaped;
        g_free(escaped);
        return out;
    }

private:
    Impl& m;
};

class FakeSocial final : public platform::Social {
public:
    explicit FakeSocial(Impl& impl)
        : m(impl)
    {
    }
    bool supported() const override { return m.social; }
    void start() override { m.started = true; }
    bool started() const override { return m.started; }
    bool composer_available() const override { return m.composer; }
    void open_composer(const std::string& text, const platform::Picture& picture,
        std::function<void(platform::ShareResult)> done) override
    {
        m.log("composer " + size_of(picture) + " " + one_line(text));
        opened(picture, std::move(done));
    }
    void open_share_sheet(const std::string& title, const std::string& text, const platform::Picture& picture,
        std::function<void(platform::ShareResult)> done) override
    {
        m.log("sheet " + size_of(picture) + " " + one_line(title) + " | " + one_line(text));
        opened(picture, std::move(done));
    }

private:
    // The handler is stored before the picture goes out, so a picture sink may answer with share()
    // at once. Only one share is pending at a time: a second one replaces the first, whose handler
    // is then not called.
    void opened(const platform::Picture& picture, std::function<void(platform::ShareResult)> done)
    {
        m.share_done = std::move(done);
        if (m.picture_sink)
            m.picture_sink(picture);
    }
    Impl& m;
};

}

FakeRecord& Platform::Impl::record(std::string_view name)
{
    auto it = records.find(name);
    if (it == records.end())
        it = records.emplace(std::string(name), std::make_unique<FakeRecord>(*this)).first;
    return *it->second;
}

// Goes by the order of loading, not of creation. If view A loads as 1, view B as 2 and A again as
// 3, all with the same page, A is found. Views that have not loaded are passed over, and null
// means no match.
FakeWebView* Platform::Impl::newest_view(std::string_view page) const
{
    FakeWebView* best = nullptr;
    for (FakeWebView* v : views)
        if (v->loaded() && v->page == page && (!best || v->load_order > best->load_order))
            best = v;
    return best;
}

Platform::Platform()
    : m(std::make_unique<Impl>())
{
    m->system = std::make_unique<FakeSystem>(*m);
    m->audio = std::make_unique<FakeAudio>(*m);
    m->storage = std::make_unique<FakeStorage>(*m);
    m->screen = std::make_unique<FakeScreen>(*m);
    m->web = std::make_unique<FakeWebViews>(*m);
    m->opener = std::make_unique<FakeOpener>(*m);
    m->social_service = std::make_unique<FakeSocial>(*m);
    m->device = std::make_unique<platform::Device>(platform::Device {
        *m->system, *m->audio, *m->storage, *m->screen, *m->web, *m->opener, *m->social_service, m->capture });
}

// The body runs before the members are destroyed, so the flag is already false when Impl goes.
Platform::~Platform() { *m->alive = false; }

platform::Device& Platform::device() { return *m->device; }
void Platform::set_sink(Sink s) { m->sink = std::move(s); }
void Platform::set_picture_sink(std::function<void(const platform::Picture&)> s) { m->picture_sink = std::move(s); }

void Platform::set_visible_bounds(platform::Size s) { m->visible = s; }
void Platform::set_resolution(platform::Size s) { m->resolution = s; }
void Platform::set_stage_size(platform::Size s) { m->stage = s; }

void Platform::set_platform_name(std::string name) { m->platform_name = std::move(name); }
void Platform::set_application_id(std::string id) { m->app_id = std::move(id); }
void Platform::set_clock(std::int64_t ms)
{
    m->clock_ms = ms;
    m->elapsed_ms = 0;
}
void Platform::advance_clock(double ms) { m->elapsed_ms += ms; }
void Platform::queue_random(std::vector<double> values) { m->randoms.insert(m->randoms.end(), values.begin(), values.end()); }

void Platform::set_web_views_supported(bool on) { m->web_views = on; }
void Platform::set_social_supported(bool on) { m->social = on; }
void Platform::set_composer_available(bool on) { m->composer = on; }

// Sets both copies without a log line, as if the value had been flushed in an earlier run;
// monostate erases the key from both. A record the game already holds open shows the change at
// once.
void Platform::preset(std::string_view record, std::string_view key, platform::StoredValue value)
{
    FakeRecord& r = m->record(record);
    if (std::holds_alternative<std::monostate>(value)) {
        r.live.erase(std::string(key));
        r.saved.erase(std::string(key));
        return;
    }
    r.live.insert_or_assign(std::string(key), value);
    r.saved.insert_or_assign(std::string(key), value);
}

platform::StoredValue Platform::live(std::string_view record, std::string_view key) const
{
    auto it = m->records.find(record);
    return it == m->records.end() ? platform::StoredValue {} : FakeRecord::find(it->second->live, key);
}

platform::StoredValue Platform::saved(std::string_view record, std::string_view key) const
{
    auto it = m->records.find(record);
    return it == m->records.end() ? platform::StoredValue {} : FakeRecord::find(it->second->saved, key);
}

// Ends at most one play per call, the newest that is still playing and has an end handler. False
// means there was none.
bool Platform::end_music()
{
    for (auto it = m->channels.rbegin(); it != m->channels.rend(); ++it) {
        FakeChannel* c = *it;
        if (!c->playing || !c->end)
            continue;
        // Cleared before the handler runs, so a call from inside it cannot end the same play
        // twice.
        c->playing = false;
        // The handler may destroy the channel (and so this copy's source).
        auto fn = c->end;
        fn();
        return true;
    }
    return false;
}

double Platform::volume() const { return m->volume; }
bool Platform::mixing_with_others() const { return m->mixing; }

std::vector<Platform::OpenView> Platform::open_views() const
{
    std::vector<OpenView> out;
    for (FakeWebView* v : m->views)
        if (v->loaded())
            out.push_back({ v->page, v->url, v->rect });
    return out;
}

// The result tells whether a loaded view shows the page, not whether a handler was set. A copy of
// the handler is called, since it may dispose of the view and with it the stored function.
bool Platform::web_complete(std::string_view page)
{
    FakeWebView* v = m->newest_view(page);
    if (!v)
        return false;
    if (auto fn = v->on_complete)
        fn();
    return true;
}

bool Platform::web_error(std::string_view page, const std::string& message)
{
    FakeWebView* v = m->newest_view(page);
    if (!v)
        return false;
    if (auto fn = v->on_error)
        fn(message);
    return true;
}

bool Platform::web_navigate(std::string_view page, const std::string& url)
{
    FakeWebView* v = m->newest_view(page);
    if (!v)
        return false;
    // Copied because the handler may dispose of the view before the log line is written. True is
    // returned for a navigation that was let through as well; only a cancelled one is logged.
    std::string name = v->page;
    if (auto fn = v->on_navigate; fn && fn(url))
        m->log("webview cancel " + name + " " + one_line(url));
    return true;
}

bool Platform::share(platform::ShareResult result)
{
    if (!m->share_done)
        return false;
    // Emptied before the call, so that each share is answered once and a handler that opens
    // another share does not have its new handler wiped. The explicit null is needed because a
    // moved-from function has no defined content.
    auto fn = std::move(m->share_done);
    m->share_done = nullptr;
    fn(result);
    return true;
}

bool Platform::social_started() const { return m->started; }

// Reduces an address to its last path part: "/a/ad7.html?12" gives "ad7.html". A path that ends in
// a slash, or a full address with only a host, gives an empty name.
std::string Platform::page_of(std::string_view url)
{
    // The query goes first because it may hold slashes itself: "ad7.html?to=/x/y" would otherwise
    // give "y".
    auto end = url.find_first_of("?#");
    if (end != std::string_view::npos)
        url = url.substr(0, end);
    auto scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        url = url.substr(scheme + 3);
        auto slash = url.find('/');
        url = slash == std::string_view::npos ? std::string_view {} : url.substr(slash);
    }
    auto slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

}
