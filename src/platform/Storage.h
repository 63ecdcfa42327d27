#pragma once
// The persistent key-value store: records opened by name, flushed on demand.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// A stored value: never written, an integer, a Boolean or a real.
using StoredValue = std::variant<std::monostate, std::int64_t, bool, double>;

class Record {
public:
    virtual ~Record() = default;
    virtual StoredValue get(std::string_view key) const = 0;
    virtual void set(std::string_view key, StoredValue value) = 0;
    // Writes the record out to storage. The outcome is the store's concern.
    virtual void flush() = 0;
};

class Storage {
public:
    virtual ~Storage() = default;
    // Every call with the same name gives the same record.
    virtual Record& open(std::string_view name) = 0;
};

}
