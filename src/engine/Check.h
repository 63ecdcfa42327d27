#pragma once
// Checks on what data can reach (the library file, the clips it makes) stay
// on in every build: a failed one says one line on stderr and ends the
// program with the data-fault status, never a crash. A programmer's mistake
// that no data can reach stays an `assert`.

#include <string>
#include <string_view>

namespace engine {

class Clip;

// Says "morvaletzu: MESSAGE" on stderr and ends the program at once with the
// data-fault status; what was written to stdout so far is flushed first.
[[noreturn]] void data_fault(const std::string& message);

// The status a data fault ends the program with: 1 unless set otherwise.
void set_data_fault_status(int status);

// "FILE: symbol NAME at PATH: WHAT", the loader's form, for a fault met in a
// clip's data while the game runs.
std::string clip_fault(const Clip& clip, std::string_view what);

}

// Checks `condition`; the message, a std::string, is built only when it fails.
#define MV_CHECK(condition, message)                                                                                   \
    do {                                                                                                               \
        if (!(condition)) [[unlikely]]                                                                                 \
            ::engine::data_fault(message);                                                                             \
    } while (false)
