#include "game/common/SaveRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace game {

SaveRecord SaveRecord::open(platform::Storage& storage, std::string_view app_id)
{
    return SaveRecord(storage.open(app_id));
}

int SaveRecord::read_int(std::string_view key) const
{
    // Stored integers come from this game's 32-bit fields; anything wider was
    // not written by it and reads as the nearest value that fits. A real (from
    // another build, or written by hand) is cut toward zero, as storing a real
    // into an integer field does.
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    auto v = m_record->get(key);
    if (auto* i = std::get_if<std::int64_t>(&v))
        return static_cast<int>(std::clamp<std::int64_t>(*i, lowest, highest));
    if (auto* d = std::get_if<double>(&v); d && !std::isnan(*d))
        return static_cast<int>(std::clamp<double>(std::trunc(*d), lowest, highest));
    return 0;
}

bool SaveRecord::read_bool(std::string_view key) const
{
    auto v = m_record->get(key);
    if (auto* b = std::get_if<bool>(&v))
        return *b;
    if (auto* i = std::get_if<std::int64_t>(&v))
        return *i != 0;
    return false;
}

double SaveRecord::read_real(std::string_view key) const
{
    auto v = m_record->get(key);
    if (auto* d = std::get_if<double>(&v))
        return *d;
    // A number stored without a fraction is still that number.
    if (auto* i = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*i);
    return std::numeric_limits<double>::quiet_NaN();
}

void SaveRecord::write(std::string_view key, int value) { m_record->set(key, std::int64_t { value }); }
void SaveRecord::write(std::string_view key, bool value) { m_record->set(key, value); }
void SaveRecord::write(std::string_view key, double value) { m_record->set(key, value); }
void SaveRecord::flush() { m_record->flush(); }

}
