#pragma once
// Every key of the SaveRecord with the type it is read and written as. No key
// holds text and no key is ever removed.

#include "game/common/SaveRecord.h"

#include <array>
#include <string>
#include <string_view>

namespace game {

enum class KeyType { Integer, Boolean, Real };

struct RecordKey {
    std::string_view name;
    KeyType type;
};

namespace record_keys {

inline constexpr std::string_view senka = "senka"; // best record, days
inline constexpr std::string_view soundd = "soundd"; // true while all sound is muted
inline constexpr std::string_view ct = "ct";     // start-up value, 1800 unless at least 1

// The win counter of album entry `n` (1 to 53).
inline std::string win_counter(int n) { return "e" + std::to_string(n); }

}

inline constexpr int win_counter_count = 53;

// The complete table: ten item slots, 53 win counters, senka, soundd, ct and
// the eight metric keys written at start-up.
inline constexpr std::array<RecordKey, 74> all_record_keys = [] {
    std::array<RecordKey, 74> keys {};
    constexpr std::string_view counters[win_counter_count] = { "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "e10", "e11",
        "e12", "e13", "e14", "e15", "e16", "e17", "e18", "e19", "e20", "e21", "e22", "e23", "e24", "e25", "e26",
        "e27", "e28", "e29", "e30", "e31", "e32", "e33", "e34", "e35", "e36", "e37", "e38", "e39", "e40", "e41",
        "e42", "e43", "e44", "e45", "e46", "e47", "e48", "e49", "e50", "e51", "e52", "e53" };
    size_t i = 0;
    for (auto k : item_slot_keys)
        keys[i++] = { k, KeyType::Integer };
    for (auto k : counters)
        keys[i++] = { k, KeyType::Integer };
    keys[i++] = { "senka", KeyType::Integer };
    keys[i++] = { "soundd", KeyType::Boolean };
    keys[i++] = { "ct", KeyType::Real };
    keys[i++] = { "sh", KeyType::Integer };
    keys[i++] = { "sw", KeyType::Integer };
    keys[i++] = { "ssh", KeyType::Real };
    keys[i++] = { "ssw", KeyType::Real };
    keys[i++] = { "hhhh", KeyType::Real };
    keys[i++] = { "hhhhh", KeyType::Real };
    keys[i++] = { "pad", KeyType::Real };
    keys[i++] = { "ps", KeyType::Real };
    return keys;
}();

}
