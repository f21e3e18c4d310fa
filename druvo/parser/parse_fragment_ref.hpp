#pragma once
// A reference "&name", "&name!" or "&name(a, b)" to a fragment or macro.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/fragment.hpp"
#include "druvo/parser/parser.hpp"

namespace druvo {

// "&" is current. The name is resolved against the parser's fragments: an entry of exactly
// that name wins; otherwise a trailing "*" or "+" whose removal names an entry is read as a
// repetition; otherwise the name stays as written, for the caller to report. "!" counts only
// directly after the name, before any parentheses. Each argument is a full value expression.
std::expected<FragmentRef, QueryError> parse_fragment_ref(Parser& parser);

}  // namespace druvo
