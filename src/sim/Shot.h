#pragma once
// Pictures of what the desktop window would show.

#include "engine/Stage.h"
#include "platform/Screen.h"
#include "platform/WebView.h"

#include <string>
#include <vector>

namespace sim {

// An open web view, drawn as an outlined box with its page name.
struct ShotBox {
    std::string page;
    platform::StageRect rect;
};

// Writes a PNG of `window` pixels: the stage scaled to fit and centred, as the
// window shows it, with the web views' boxes on top. A null stage draws an
// empty window. False when the file cannot be written.
bool write_shot(const std::string& file, platform::Size window, const engine::Stage*, const std::vector<ShotBox>&);

}
