#pragma once
// The ISO-8601 date and date-time reader of state references. It is deliberately its own small
// grammar, apart from the query language's instant parser: the two accept different texts.

#include <cstdint>
#include <expected>
#include <string_view>

#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

// A date (year-month-day, digits of any count, each optionally after "+"), optionally "T" and a
// time (hour:minute[:second][.fraction of 1 to 9 digits]), optionally "Z" or a zone of "+hh",
// "+hhmm" or "+hh:mm" (or "-"). Returns nanoseconds since the Unix epoch, clamped to the signed
// 64-bit range. Any other text, and any text with a byte outside ASCII, is Malformed
// "not an ISO-8601 date or date-time: " followed by the whole text.
std::expected<std::int64_t, VaultError> parse_iso8601(std::string_view text);

}  // namespace vault::cartulor
