#pragma once
// Settings of the build, handed to the game as one object so that tests and
// the scenario runner can pass their own.

#include <string>

namespace game {

struct Settings {
    std::string app_id;
    std::string server;          // the maker's server, host[:port]
    std::string share_link;      // host and path, no scheme
    std::string line_share_link; // host and path, no scheme
};

// The values this build was configured with.
Settings build_settings();

}
