#pragma once
// The strict JSON reader (RFC 8259) shared by the vault, the query decoders and the collation
// tailorings.

#include <cstddef>
#include <expected>
#include <string_view>

#include "platform/json/parse_error.hpp"
#include "platform/json/value.hpp"

namespace platform::json {

// Arrays and objects may nest this deep; one more level is refused.
inline constexpr std::size_t kMaxNesting = 127;

// Reads `text` as exactly one JSON value, which only space, tab, line feed and carriage return
// may follow. The text must be valid UTF-8. Integers become `Kind::Unsigned`, or `Kind::Signed`
// when written with a minus sign, as long as they fit; every other number is a `Kind::Float`
// read exactly, and one too large for a double is refused. A key repeated within an object keeps
// its first place and its last value.
std::expected<Value, ParseError> parse(std::string_view text);

}  // namespace platform::json
