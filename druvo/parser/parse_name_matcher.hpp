#pragma once
// The name test after a navigation operator: a trait filter alone («/<jot>», nothing
// consumed), a regular expression «~(...)», a quoted exact name, or an unquoted name: "." in a
// path-pattern group, "*" for any name, a glob when it holds "*", else an exact name.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::expected<NameMatcher, QueryError> parse_name_matcher(Parser& parser);

}  // namespace druvo
