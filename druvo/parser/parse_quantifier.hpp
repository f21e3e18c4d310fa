#pragma once
// Repetition bounds and reach marks after a hop or a path-pattern group.

#include <cstdint>
#include <expected>
#include <optional>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

struct Quantifier {
  std::uint64_t min = 1;
  std::optional<std::uint64_t> max;  // absent: unbounded
};

// A "{m,n}" token, or an unquoted "*" (0 or more) or "+" (1 or more) glued to the token before
// it. Nothing else is a quantifier and nothing is consumed then. A maximum below the minimum
// fails.
std::expected<std::optional<Quantifier>, QueryError> parse_quantifier(Parser& parser);

// Consumes "?" (Reach::Question) or "!" (Reach::Bang) when one is current.
Reach parse_reach(Parser& parser);

}  // namespace druvo
