#pragma once
// The YAML 1.2 reader (over libfyaml's event parser) for the query decoder.
//
// A stream of one document becomes a JSON tree: mappings become objects in document order (a
// repeated key keeps its first place and its last value), sequences become arrays, and scalars
// follow the YAML 1.2 core schema (core_schema.hpp) unless quoted. The tags !!str, !!null,
// !!bool, !!int and !!float, and the non-specific "!", decide a scalar's type; a text that its
// tag does not admit is refused; other tags are ignored. A mapping key is the text of a scalar
// as written, and "<<" is an ordinary key; a sequence or mapping as a key is refused, and so is
// a null key (one left empty, or tagged !!null), which no object can hold. An empty stream gives
// null; a stream of several documents is refused.
//
// Aliases are expanded into copies of their anchor's node, but at most kMaxAliasNodes nodes per
// text, so that a few lines of nested aliases cannot ask for billions.
//
// Before the library reads a text, this layer refuses what it would misread or choke on: bytes
// that are not UTF-8 or not YAML characters, more than kMaxBlankLines blank lines in a row, and
// a tab before a block indicator after an explicit key (see parse.cpp).

#include <cstddef>
#include <expected>
#include <string_view>

#include "platform/json/value.hpp"
#include "platform/yaml/parse_error.hpp"

namespace platform::yaml {

// Sequences and mappings may nest this deep; one more level is refused, also through an alias.
inline constexpr std::size_t kMaxNesting = 127;
inline constexpr std::size_t kMaxAliasNodes = 250'000;
// libfyaml reads a scalar in time quadratic in its longest run of blank lines, so longer runs
// (of lines empty or of blanks only, anywhere in the text) are refused.
inline constexpr std::size_t kMaxBlankLines = 128;

std::expected<json::Value, ParseError> parse(std::string_view text);

}  // namespace platform::yaml
