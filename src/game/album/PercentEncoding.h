#pragma once
// Percent-encoding of text that joins a URI.

#include <string>
#include <string_view>

namespace game {

// Encodes every byte of `text` (UTF-8) but the unreserved characters of
// RFC 3986 (ALPHA, DIGIT, "-", ".", "_", "~") as "%XX" with upper-case hex
// digits, so that blanks, "#", "?", "/" and non-ASCII text survive inside a
// query as data.
std::string percent_encode(std::string_view text);

}
