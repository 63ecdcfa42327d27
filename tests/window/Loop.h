#pragma once
// Running the GLib main loop in tests: until a condition holds, with a
// generous limit so that a loaded machine does not fail a test.

#include <glib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

// Iterates the default main context until `done` holds; false after
// `limit_ms` without it.
inline bool run_until(const std::function<bool()>& done, int limit_ms = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    // Wakes the loop at least every 50 ms to look at the clock again.
    const guint wake = g_timeout_add(50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool held = true;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            held = false;
            break;
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    g_source_remove(wake);
    return held;
}

// A fresh empty folder under the system's temporary folder, removed with
// the object.
class TempFolder {
public:
    TempFolder()
    {
        gchar* made = g_dir_make_tmp("morvaletzu-test-XXXXXX", nullptr);
        m_path = made ? made : "";
        g_free(made);
    }
    ~TempFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}
