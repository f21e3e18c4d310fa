#pragma once
// Reads one trait selector at the current token: "||" over "&&" over prefix "!", parentheses
// and trait names (quoted or not). No selector is not a failure: the caller puts the cursor
// back at its "<" and reads "<" as an operator. Nesting through "(" and "!" is bounded, and a
// deeper selector fails.

#include <cstddef>
#include <expected>
#include <optional>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/parser/trait_selector.hpp"

namespace druvo {

// Levels of "(" and "!" a trait selector may nest.
inline constexpr std::size_t kTraitNestingLimit = 64;

// "trait filter nested more than {} levels deep".
QueryError trait_nesting_error();

std::expected<std::optional<TraitSelector>, QueryError> parse_trait_selector(Parser& parser);

}  // namespace druvo
