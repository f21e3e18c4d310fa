#pragma once
// A quick look at a TOML text, before the real reader builds its tree, for tables and arrays
// nested too deeply. toml++ walks and frees its tree by recursion, so a document of a hundred
// thousand dotted keys would exhaust the stack before any check on the finished tree could run.
//
// The scan follows only what decides depth: headers, dotted keys, inline tables and arrays,
// skipping strings and comments. For a valid document it never counts more levels than the
// tree will have (an array of tables in the middle of a header path is not seen as a level,
// so it may count fewer, at most half as many); the reader's tree is checked exactly afterwards.

#include <cstddef>
#include <expected>
#include <string_view>

#include "platform/toml/parse_error.hpp"

namespace platform::toml {

// Levels are counted as in the reader's tree: the document's own table is level 1.
std::expected<void, ParseError> check_nesting_depth(std::string_view text, std::size_t limit);

}  // namespace platform::toml
