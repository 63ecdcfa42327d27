#include "platform/desktop/GstAudio.h"

#include <gst/gst.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace desktop {

namespace {

// playbin's GstPlayFlags: audio only, with its own volume element.
constexpr guint play_flag_audio = 0x2;
constexpr guint play_flag_soft_volume = 0x10;

// More copies of one effect than this only add noise.
constexpr size_t max_players_per_effect = 6;

bool made_by(GstElement* element, const char* factory)
{
    GstElementFactory* f = gst_element_get_factory(element);
    return f && std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f)), factory) == 0;
}

// Where no output opens, autoaudiosink falls back on a fakesink of its own:
// the sound then goes nowhere, and decoding it only costs time.
bool plays_to_nowhere(GstElement* bin)
{
    bool nowhere = false;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    while (!nowhere && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (made_by(element, "fakesink")) {
            GstObject* parent = gst_object_get_parent(GST_OBJECT(element));
            nowhere = parent && GST_IS_ELEMENT(parent) && made_by(GST_ELEMENT(parent), "autoaudiosink");
            if (parent)
                gst_object_unref(parent);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return nowhere;
}

}

// One playbin with its bus watched on the main loop.
class GstPlayer {
public:
    GstPlayer(GstAudio& audio, GstElement* bin)
        : m_audio(audio)
        , m_bin(bin)
    {
        if (!m_bin)
            return;
        GstBus* bus = gst_element_get_bus(m_bin);
        m_watch = gst_bus_add_watch(bus, &GstPlayer::on_bus, this);
        gst_object_unref(bus);
        m_audio.remember(this);
        // A bin made earlier (the music's prerolled one) may predate the
        // current volume.
        apply_volume(m_audio.volume());
    }

    virtual ~GstPlayer()
    {
        if (!m_bin)
            return;
        m_audio.forget(this);
        // Removing the watch from inside its own callback is allowed; the
        // callback never touches the player after a notice that may free it.
        g_source_remove(m_watch);
        gst_element_set_state(m_bin, GST_STATE_NULL);
        gst_object_unref(m_bin);
    }

    GstPlayer(const GstPlayer&) = delete;
    GstPlayer& operator=(const GstPlayer&) = delete;

    void apply_volume(double v)
    {
        if (m_bin)
            g_object_set(m_bin, "volume", v, nullptr);
    }
    double volume() const
    {
        double v = 0;
        if (m_bin)
            g_object_get(m_bin, "volume", &v, nullptr);
        return v;
    }
    bool usable() const { return m_bin && !m_failed; }
    // A music play that has not ended or been stopped.
    virtual bool is_music_playing() const { return false; }

protected:
    virtual void on_async_done() { }
    // The output turned out to go nowhere: a play under way ends quietly.
    virtual void on_silenced() { }
    virtual void on_segment_done() { }
    // May free the player.
    virtual void on_eos() { }
    virtual void on_error() { }

    GstAudio& m_audio;
    GstElement* m_bin;
    bool m_failed = false;

private:
    static gboolean on_bus(GstBus*, GstMessage* message, gpointer data)
    {
        auto* self = static_cast<GstPlayer*>(data);
        const bool from_pipeline = GST_MESSAGE_SRC(message) == GST_OBJECT(self->m_bin);
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ASYNC_DONE:
            if (!from_pipeline)
                break;
            if (!self->m_audio.silent() && plays_to_nowhere(self->m_bin))
                self->m_audio.set_silent();
            if (self->m_audio.silent())
                self->on_silenced();
            else
                self->on_async_done();
            break;
        case GST_MESSAGE_SEGMENT_DONE:
            self->on_segment_done();
            break;
        case GST_MESSAGE_EOS:
            self->on_eos();
            return G_SOURCE_CONTINUE; // the player may be gone
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            GstObject* src = GST_MESSAGE_SRC(message);
            // A sink that fails means there is no usable output at all.
            if (GST_IS_ELEMENT(src) && GST_OBJECT_FLAG_IS_SET(src, GST_ELEMENT_FLAG_SINK))
                self->m_audio.set_silent();
            g_debug("sound: %s", error ? error->message : "error");
            if (error)
                g_error_free(error);
            self->m_failed = true;
            gst_element_set_state(self->m_bin, GST_STATE_NULL);
            self->on_error();
            return G_SOURCE_CONTINUE;
        }
        default:
            break;
        }
        return G_SOURCE_CONTINUE;
    }

    guint m_watch = 0;
};

namespace {

class EffectPlayer final : public GstPlayer {
public:
    EffectPlayer(GstAudio& audio, const std::filesystem::path& file)
        : GstPlayer(audio, audio.make_playbin(file))
    {
        if (m_bin)
            gst_element_set_state(m_bin, GST_STATE_PAUSED);
    }

    bool busy() const { return m_busy; }

    void play()
    {
        if (!usable())
            return;
        if (!m_at_start)
            gst_element_seek_simple(m_bin, GST_FORMAT_TIME,
                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
        m_at_start = false;
        m_busy = true;
        gst_element_set_state(m_bin, GST_STATE_PLAYING);
    }

private:
    void on_eos() override
    {
        // Rewind and preroll again, ready for the next play.
        m_busy = false;
        gst_element_set_state(m_bin, GST_STATE_PAUSED);
        m_at_start = gst_element_seek_simple(m_bin, GST_FORMAT_TIME,
            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
    }
    void on_error() override { m_busy = false; }

    bool m_busy = false;
    bool m_at_start = true; // a new player prerolls at the start
};

class GstChannel final : public platform::Channel, public GstPlayer {
public:
    GstChannel(GstAudio& audio, GstElement* bin, double from_ms, int loops)
        : GstPlayer(audio, bin)
        , m_from(static_cast<gint64>(from_ms * GST_MSECOND))
        , m_loops_left(loops < 1 ? 1 : loops)
    {
        if (!usable() || m_audio.silent()) {
            m_state = State::Over;
            return;
        }
        GstState current = GST_STATE_NULL, pending = GST_STATE_NULL;
        gst_element_get_state(m_bin, &current, &pending, 0);
        if (current == GST_STATE_PAUSED && pending == GST_STATE_VOID_PENDING)
            start(); // prerolled already; its ASYNC_DONE may still be queued, and is ignored
        else
            gst_element_set_state(m_bin, GST_STATE_PAUSED);
    }

    ~GstChannel() override = default;

    void stop() override
    {
        if (m_state == State::Over)
            return;
        m_state = State::Over;
        gst_element_set_state(m_bin, GST_STATE_NULL);
    }
    bool is_music_playing() const override { return m_state != State::Over; }
    void set_end_handler(std::function<void()> handler) override { m_end = std::move(handler); }
    void clear_end_handler() override { m_end = nullptr; }

private:
    enum class State { Waiting, Playing, Over };

    // The first segment runs from the start position; each later one from 0.
    // All but the last are segment seeks, which post SEGMENT_DONE instead of
    // EOS and so let the next repetition follow without a gap.
    GstSeekFlags flags(bool flush) const
    {
        int f = GST_SEEK_FLAG_ACCURATE;
        if (flush)
            f |= GST_SEEK_FLAG_FLUSH;
        if (m_loops_left > 1)
            f |= GST_SEEK_FLAG_SEGMENT;
        return static_cast<GstSeekFlags>(f);
    }

    void start()
    {
        m_state = State::Playing;
        gst_element_seek(m_bin, 1.0, GST_FORMAT_TIME, flags(true), GST_SEEK_TYPE_SET, m_from, GST_SEEK_TYPE_NONE,
            static_cast<gint64>(GST_CLOCK_TIME_NONE));
        gst_element_set_state(m_bin, GST_STATE_PLAYING);
    }

    void on_async_done() override
    {
        if (m_state == State::Waiting)
            start();
    }

    void on_silenced() override { stop(); }

    void on_segment_done() override
    {
        if (m_state != State::Playing)
            return;
        --m_loops_left;
        gst_element_seek(m_bin, 1.0, GST_FORMAT_TIME, flags(false), GST_SEEK_TYPE_SET, 0, GST_SEEK_TYPE_NONE,
            static_cast<gint64>(GST_CLOCK_TIME_NONE));
    }

    void on_eos() override
    {
        if (m_state != State::Playing)
            return;
        m_state = State::Over;
        gst_element_set_state(m_bin, GST_STATE_PAUSED);
        if (!m_end)
            return;
        // The handler may destroy this channel: it runs from a copy, and
        // nothing of the channel is touched after it.
        auto end = m_end;
        m_audio.host().deliver(end);
    }

    // A music file that fails sends no end notice: a replay on every end
    // would only fail again at once.
    void on_error() override { m_state = State::Over; }

    gint64 m_from;
    int m_loops_left;
    State m_state = State::Waiting;
    std::function<void()> m_end;
};

class GstMusic final : public platform::Music {
public:
    GstMusic(GstAudio& audio, std::filesystem::path file)
        : m_audio(audio)
        , m_file(std::move(file))
    {
        // Loading begins at once; the first play takes this prerolled bin.
        m_spare = m_audio.make_playbin(m_file);
        if (m_spare)
            gst_element_set_state(m_spare, GST_STATE_PAUSED);
    }
    ~GstMusic() override
    {
        if (m_spare) {
            gst_element_set_state(m_spare, GST_STATE_NULL);
            gst_object_unref(m_spare);
        }
    }
    GstMusic(const GstMusic&) = delete;
    GstMusic& operator=(const GstMusic&) = delete;

    std::unique_ptr<platform::Channel> play(double from_ms, int loops) override
    {
        GstElement* bin = m_spare ? std::exchange(m_spare, nullptr) : m_audio.make_playbin(m_file);
        return std::make_unique<GstChannel>(m_audio, bin, from_ms, loops);
    }

private:
    GstAudio& m_audio;
    std::filesystem::path m_file;
    GstElement* m_spare = nullptr;
};

}

GstAudio::GstAudio(std::filesystem::path data_folder, Host& host, std::string sink)
    : m_folder(std::move(data_folder))
    , m_host(host)
    , m_sink(std::move(sink))
{
    gst_init(nullptr, nullptr);
    // Every effect of the data folder is prerolled now, so that its first
    // play starts at once too.
    for (int n = 1; n <= 9; ++n) {
        const std::string name = "se" + std::to_string(n);
        if (auto file = effect_file(name); !file.empty())
            m_effects[name].push_back(std::make_unique<EffectPlayer>(*this, file));
    }
}

GstAudio::~GstAudio() { m_effects.clear(); }

std::filesystem::path GstAudio::effect_file(const std::string& name) const
{
    // The name comes from the game's own code; still, never leave the folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return {};
    for (const char* ext : { ".wav", ".ogg", ".mp3" }) {
        auto file = m_folder / (name + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec))
            return file;
    }
    return {};
}

GstElement* GstAudio::make_playbin(const std::filesystem::path& file)
{
    if (file.empty())
        return nullptr;
    GstElement* bin = gst_element_factory_make("playbin", nullptr);
    if (!bin)
        return nullptr;
    gst_object_ref_sink(bin);
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(std::filesystem::absolute(file).c_str(), nullptr, &error);
    if (!uri) {
        g_error_free(error);
        gst_object_unref(bin);
        return nullptr;
    }
    g_object_set(bin, "uri", uri, "flags", play_flag_audio | play_flag_soft_volume, "volume", m_volume, nullptr);
    g_free(uri);
    if (!m_sink.empty()) {
        GstElement* sink = gst_parse_bin_from_description(m_sink.c_str(), TRUE, &error);
        if (sink)
            g_object_set(bin, "audio-sink", sink, nullptr);
        else {
            g_debug("sound: bad sink '%s': %s", m_sink.c_str(), error->message);
            g_error_free(error);
        }
    }
    return bin;
}

void GstAudio::set_volume(double volume)
{
    m_volume = volume < 0 ? 0 : volume;
    for (GstPlayer* p : m_players)
        p->apply_volume(m_volume);
}

void GstAudio::play_effect(const std::string& name)
{
    if (m_silent)
        return;
    auto it = m_effects.find(name);
    if (it == m_effects.end()) {
        auto file = effect_file(name);
        if (file.empty()) {
            g_debug("sound: no file for effect %s", name.c_str());
            return;
        }
        it = m_effects.emplace(name, std::vector<std::unique_ptr<GstPlayer>> {}).first;
        it->second.push_back(std::make_unique<EffectPlayer>(*this, file));
    }
    auto& players = it->second;
    for (auto& p : players) {
        auto* e = static_cast<EffectPlayer*>(p.get());
        if (e->usable() && !e->busy()) {
            e->play();
            return;
        }
    }
    if (players.size() >= max_players_per_effect)
        return;
    auto file = effect_file(name);
    players.push_back(std::make_unique<EffectPlayer>(*this, file));
    static_cast<EffectPlayer*>(players.back().get())->play();
}

std::unique_ptr<platform::Music> GstAudio::open_stream(const std::string& file)
{
    std::filesystem::path path = m_folder / file;
    std::error_code ec;
    if (file.find("..") != std::string::npos || !std::filesystem::is_regular_file(path, ec))
        path.clear(); // plays silently
    return std::make_unique<GstMusic>(*this, path);
}

size_t GstAudio::effect_players(const std::string& name) const
{
    auto it = m_effects.find(name);
    return it == m_effects.end() ? 0 : it->second.size();
}

size_t GstAudio::effects_playing(const std::string& name) const
{
    auto it = m_effects.find(name);
    if (it == m_effects.end())
        return 0;
    size_t n = 0;
    for (auto& p : it->second)
        n += static_cast<const EffectPlayer*>(p.get())->busy() ? 1 : 0;
    return n;
}

std::vector<double> GstAudio::player_volumes() const
{
    std::vector<double> v;
    for (GstPlayer* p : m_players)
        v.push_back(p->volume());
    return v;
}

size_t GstAudio::music_playing() const
{
    size_t n = 0;
    for (GstPlayer* p : m_players)
        n += p->is_music_playing() ? 1 : 0;
    return n;
}

void GstAudio::forget(GstPlayer* p) { m_players.erase(p); }
void GstAudio::remember(GstPlayer* p) { m_players.insert(p); }

void GstAudio::set_silent()
{
    if (!m_silent)
        g_debug("sound: no usable audio output; the game runs silently");
    m_silent = true;
}

}
