#pragma once
// Every key of the SaveRecord with the type it is read and written as, made
// from one list of each kind: the ten item slots (SaveRecord.h), the 53 win
// counters e1 to e53, the three keys of the record and the app, and the eight
// screen metrics written at start-up. No key holds text and no key is ever
// removed.

#include "game/common/SaveRecord.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace game {

enum class KeyType { Integer, Boolean, Real };

struct RecordKey {
    std::string_view name;
    KeyType type;
};

// The encounters of the game, each with its win counter and album entry.
inline constexpr int encounter_count = 53;
inline constexpr int win_counter_count = encounter_count;

namespace record_keys {

inline constexpr std::string_view senka = "senka"; // best record, days
inline constexpr std::string_view soundd = "soundd"; // true while all sound is muted
inline constexpr std::string_view ct = "ct";     // start-up value, 1800 unless at least 1

// The screen metrics that start-up writes, in the order it writes them.
inline constexpr std::string_view sh = "sh";
inline constexpr std::string_view sw = "sw";
inline constexpr std::string_view ssh = "ssh";
inline constexpr std::string_view ssw = "ssw";
inline constexpr std::string_view hhhh = "hhhh";
inline constexpr std::string_view hhhhh = "hhhhh";
inline constexpr std::string_view pad = "pad";
inline constexpr std::string_view ps = "ps";
inline constexpr RecordKey metrics[] = {
    { sh, KeyType::Integer },
    { sw, KeyType::Integer },
    { ssh, KeyType::Real },
    { ssw, KeyType::Real },
    { hhhh, KeyType::Real },
    { hhhhh, KeyType::Real },
    { pad, KeyType::Real },
    { ps, KeyType::Real },
};

namespace detail {

// "e1" to "e53", each in a buffer of its own so that the names can be views.
inline constexpr auto counter_text = [] {
    std::array<std::array<char, 4>, win_counter_count> text {};
    for (int n = 1; n <= win_counter_count; ++n) {
        auto& t = text[static_cast<size_t>(n - 1)];
        t[0] = 'e';
        if (n < 10) {
            t[1] = static_cast<char>('0' + n);
        } else {
            t[1] = static_cast<char>('0' + n / 10);
            t[2] = static_cast<char>('0' + n % 10);
        }
    }
    return text;
}();

}

inline constexpr auto win_counters = [] {
    std::array<std::string_view, win_counter_count> names {};
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = std::string_view(detail::counter_text[i].data());
    return names;
}();

// The win counter of album entry `n` (1 to 53).
constexpr std::string_view win_counter(int n) { return win_counters[static_cast<size_t>(n - 1)]; }

}

// The complete table: the item slots, the win counters, senka, soundd, ct and
// the metrics.
inline constexpr auto all_record_keys = [] {
    std::array<RecordKey, std::size(item_slot_keys) + win_counter_count + 3 + std::size(record_keys::metrics)> keys {};
    size_t i = 0;
    for (auto k : item_slot_keys)
        keys[i++] = { k, KeyType::Integer };
    for (auto k : record_keys::win_counters)
        keys[i++] = { k, KeyType::Integer };
    keys[i++] = { record_keys::senka, KeyType::Integer };
    keys[i++] = { record_keys::soundd, KeyType::Boolean };
    keys[i++] = { record_keys::ct, KeyType::Real };
    for (auto k : record_keys::metrics)
        keys[i++] = k;
    return keys;
}();

}
