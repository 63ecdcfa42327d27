#pragma once
// Stored values as transcripts write them: integers in decimal, true/false,
// reals in the shortest form that reads back the same, nan, unset.

#include "platform/Storage.h"

#include <optional>
#include <string>
#include <string_view>

namespace fake {

std::string format_real(double);
std::string format_value(const platform::StoredValue&);

// Reads a value in the form format_value writes. A number with a point or an
// exponent (or nan, inf) is a real, one without an integer. Empty when the text
// is none of these.
std::optional<platform::StoredValue> parse_value(std::string_view);

// True when both hold the same type and value (two nans are equal here).
bool same_value(const platform::StoredValue&, const platform::StoredValue&);

}
