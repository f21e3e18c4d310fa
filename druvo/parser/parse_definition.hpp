#pragma once
// The definitions at the head of a query text. Each reads one definition, positioned on its
// word "def" or "macro" (followed by "&"), and appends it to the parser's fragments.
//
// Not built yet: both fail as not yet supported.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"

namespace druvo {

std::expected<void, QueryError> parse_fragment_def(Parser& parser);
std::expected<void, QueryError> parse_macro_def(Parser& parser);

}  // namespace druvo
