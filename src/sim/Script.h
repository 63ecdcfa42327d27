#pragma once
// Scenario scripts: one step a line, words split at spaces, "#" starting a
// comment, a word in double quotes keeping its spaces (\", \\ and \n, a line
// break, inside).

#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Step {
    int line = 0;
    std::vector<std::string> words; // never empty
};

struct ParsedScript {
    std::vector<Step> steps;
    int error_line = 0; // the first line that cannot be read; 0 when all can
    std::string error;
};

ParsedScript parse_script(std::string_view text);

}
