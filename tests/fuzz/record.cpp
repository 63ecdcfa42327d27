// Fuzzes the record file reader and the value form. Whatever the bytes, the
// reader gives values or refuses the file, and every value that it gives is
// written back in a form that reads as the same value of the same type.

#include "platform/store/KeyFileStore.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

bool same(const platform::StoredValue& a, const platform::StoredValue& b)
{
    if (a.index() != b.index())
        return false;
    if (auto* x = std::get_if<double>(&a)) {
        double y = std::get<double>(b);
        return std::isnan(*x) ? std::isnan(y) : std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}

void round_trip(const platform::StoredValue& v)
{
    if (std::holds_alternative<std::monostate>(v))
        return;
    require(same(store::parse_value(store::format_value(v)), v));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto values = store::parse_record_file(bytes))
        for (auto& [key, value] : *values)
            round_trip(value);

    // The bytes as one value's text, and as the bits of a real and an integer.
    round_trip(store::parse_value(bytes));
    if (size >= 8) {
        double d;
        std::int64_t i;
        std::memcpy(&d, data, sizeof d);
        std::memcpy(&i, data, sizeof i);
        round_trip(d);
        round_trip(i);
    }
    return 0;
}
