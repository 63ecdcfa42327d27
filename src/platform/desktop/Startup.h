#pragma once
// What the program checks before it opens a window; each check gives one
// clear message for the player, or nothing when all is well.

#include <filesystem>
#include <optional>
#include <string>

namespace desktop {

// The font the game's texts need, as fontconfig knows it.
constexpr const char* required_font = "IPAGothic";

// Empty when fontconfig knows a font of the family.
std::string check_font(const std::string& family);

// The game data folder: `given` when not empty; else, for the program in its
// build folder, the source tree's assets; else the data installed beside the
// program (`<prefix>/share/morvaletzu` for `<prefix>/bin/morvaletzu`), found
// from where the running program lies, so that any prefix works.
std::filesystem::path data_folder(const std::filesystem::path& given);

// The data folder for a program at `program` (its full path).
std::filesystem::path installed_data_folder(const std::filesystem::path& program);

// WebKit's DMA-BUF renderer aborts on Wayland without a GPU (and on some
// drivers); it is turned off unless the player has set
// WEBKIT_DISABLE_DMABUF_RENDERER. Call before GTK starts.
void prefer_shared_memory_web_rendering();

// The folder that holds the record: `<user data dir>/<application id>`.
std::filesystem::path record_folder(const std::string& app_id);

// Makes `folder` (and its missing parents) mode 0700, and narrows it to 0700
// when it is the player's own and wider (left so by an earlier version). Run
// before anything else makes a folder inside it: WebKit's data folder lies
// there, and making it first would leave the record's folder 0755. A fault is
// left to the record's first flush to say.
void make_private_folder(const std::filesystem::path& folder);

// Empty when the application id is one GIO accepts (the record, the window
// and the desktop files are named by it).
std::string check_app_id(const std::string& app_id);

}
