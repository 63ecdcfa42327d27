#pragma once
// Facts of the system the game runs on.

#include <cstdint>
#include <string>

namespace platform {

class System {
public:
    virtual ~System() = default;
    virtual std::string application_id() const = 0;
    // The name of the operating system, as the platform reports it.
    virtual std::string platform_name() const = 0;
    // Whole milliseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t now_ms() const = 0;
    // A pseudo-random number in [0, 1).
    virtual double random() = 0;
    // A trace line of the game.
    virtual void trace(const std::string& line) = 0;
};

}
