#pragma once
// Facts of the system: the application id, the operating system's name, the
// wall clock, random numbers and the game's trace lines (to standard output).

#include "platform/System.h"

#include <random>
#include <string>

namespace desktop {

class DesktopSystem final : public platform::System {
public:
    explicit DesktopSystem(std::string application_id);

    std::string application_id() const override { return m_app_id; }
    // The NAME of os-release ("Debian GNU/Linux"), or "Linux" without one.
    std::string platform_name() const override;
    std::int64_t now_ms() const override;
    double random() override;
    void trace(const std::string& line) override;

private:
    std::string m_app_id;
    std::mt19937_64 m_random;
};

}
