#pragma once
// Runs scenario scripts against the game on the headless platform and prints
// the transcript of what the game did.
//
// Exit codes: 0 when every check held; 1 when one failed ("FAIL line N:
// expected ..., got ..." on the error stream, and the run stops there); 2 for
// a script that cannot be run (unreadable line, unknown step, bad argument, a
// path that names no clip), with its line number.

#include "engine/Library.h"
#include "game/common/Settings.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace sim {

struct Options {
    // Where every share picture is written as N.png; empty for nowhere.
    std::filesystem::path pictures;
};

class Runner {
public:
    Runner(const engine::Library&, game::Settings, std::ostream& transcript, std::ostream& errors, Options);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Runs one script on a fresh platform. `name` names it in messages.
    int run(const std::string& name, std::string_view text);

private:
    struct Session;
    const engine::Library& m_library;
    game::Settings m_settings;
    std::ostream& m_out;
    std::ostream& m_err;
    Options m_options;
    int m_pictures_written = 0;
};

}
