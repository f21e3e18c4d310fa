#pragma once
// A UUID in any of its standard text forms, for ids that records hold as text and that are
// parsed rather than compared: 32 plain hexadecimal digits, the 36-character hyphenated form,
// that form in braces, or after "urn:uuid:". Digits may be in either case; no version is required.

#include <optional>
#include <string_view>

#include "vault/cartulor/fact/entry_id.hpp"

namespace kiv {

std::optional<vault::cartulor::EntryId> parse_uuid(std::string_view text);

}  // namespace kiv
