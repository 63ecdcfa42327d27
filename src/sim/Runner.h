#pragma once
// Runs scenario scripts against the game on the headless platform and prints
// the transcript of what the game did.
//
// Exit codes: 0 when every check held; 1 when one failed ("FAIL line N:
// expected ..., got ..." on the error stream, and the run stops there); 2 for
// a script that cannot be run (unreadable line, unknown step, bad argument, a
// path that names no clip), with its line number.
//
// Where the steps leave room:
//  - `tapat X Y` prints "tapat X Y -> HIT", as `tap` prints its line.
//  - `music end` with no play listening for its end does nothing (that is
//    what a scenario of a silent game checks); `share` with no sheet or
//    composer waiting, and `web` naming a page no open view shows, are errors
//    of the script.
//  - `frame` is one full frame from wherever the clock stands; `wait` keeps
//    the frame grid, carrying the time since the last frame over.
//  - One step lasts at most an hour: `frame N` takes N up to 108000, `wait MS`
//    takes MS up to 3600000; more is an error of the script.
//  - The platform's clock moves with the stage's.
//  - What the game lets go when a script ends is not printed.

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
