#pragma once
// The game's persistent record over the platform's key-value store.
//
// Reads are typed: a key never written (or holding another type) reads as 0,
// false or not-a-number; a stored real read as an integer is cut toward zero,
// and a stored integer read as a Boolean is true when it is not 0. Every write, or group of writes made together, is
// followed by one flush, which the caller makes.

#include "platform/Storage.h"

#include <string_view>

namespace game {

class SaveRecord {
public:
    SaveRecord() = default;
    static SaveRecord open(platform::Storage&, std::string_view app_id);

    bool is_open() const { return m_record != nullptr; }
    int read_int(std::string_view key) const;
    bool read_bool(std::string_view key) const;
    double read_real(std::string_view key) const;

    void write(std::string_view key, int value);
    void write(std::string_view key, bool value);
    void write(std::string_view key, double value);
    void flush();

private:
    explicit SaveRecord(platform::Record& r)
        : m_record(&r)
    {
    }
    platform::Record* m_record = nullptr;
};

// The ten item slots, in order.
inline constexpr int item_slot_count = 10;
inline constexpr std::string_view item_slot_keys[item_slot_count] = { "ita", "itb", "itc", "itd", "ite", "itf", "itg", "ith", "iti", "itj" };

}
