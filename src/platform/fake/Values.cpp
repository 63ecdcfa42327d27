/*
 * Turns stored values into transcript text, reads text back into values, and compares two values.
 * Formatting goes by the type a value holds, while parsing tries the fixed words first and then
 * tells integer from real by the look of the number. The functions share no state.
 */
#include "platform/fake/Values.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace fake {

std::string format_real(double v)
{
    // Tested first so that a nan prints without a sign or payload; infinities go on to to_chars,
    // which writes "inf" or "-inf".
    if (std::isnan(v))
        return "nan";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc {})
        return "?";
    return std::string(buf, end);
}

std::string format_value(const platform::StoredValue& v)
{
    if (auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&v))
        return *b ? "true" : "false";
    if (auto* d = std::get_if<double>(&v))
        return format_real(*d);
    return "unset";
}

std::optional<platform::StoredValue> parse_value(std::string_view s)
{
    if (s == "unset")
        return platform::StoredValue {};
    if (s == "true")
        return platform::StoredValue { true };
    if (s == "false")
        return platform::StoredValue { false };
    if (s == "nan")
        return platform::StoredValue { std::numeric_limits<double>::quiet_NaN() };
    if (s == "inf")
        return platform::StoredValue { std::numeric_limits<double>::infinity() };
    if (s == "-inf")
        return platform::StoredValue { -std::numeric_limits<double>::infinity() };
    if (s.empty())
        return std::nullopt;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (*first == '+')
        ++first;
    // "1e3" becomes the real 1000, "1000" an integer. Either way the whole text must be used up,
    // so "12x" gives nothing, as does a number out of range.
    bool real = s.find_first_of(".eE") != std::string_view::npos;
    if (real) {
        double d = 0;
        auto [end, ec] = std::from_chars(first, last, d);
        if (ec != std::errc {} || end != last)
            return std::nullopt;
        return platform::StoredValue { d };
    }
    std::int64_t i = 0;
    auto [end, ec] = std::from_chars(first, last, i);
    if (ec != std::errc {} || end != last)
        return std::nullopt;
    return platform::StoredValue { i };
}

bool same_value(const platform::StoredValue& a, const platform::StoredValue& b)
{
    // Types are compared before values: the integer 1 and the real 1.0 differ, and the std::get
    // below cannot throw.
    if (a.index() != b.index())
        return false;
    if (auto* x = std::get_if<double>(&a)) {
        double y = std::get<double>(b);
        return (std::isnan(*x) && std::isnan(y)) || *x == y;
    }
    return a == b;
}

}
