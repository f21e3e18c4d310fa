#pragma once
// Parsing a whole query text's tokens with its macros expanded by evaluation: the entry that
// callers above the language use.

#include <expected>
#include <span>
#include <vector>

#include "druvo/arbor/arbor.hpp"
#include "druvo/lexer/query_error.hpp"
#include "druvo/lexer/token.hpp"
#include "druvo/parser/fragment.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// parse_query with an EvaluatingMacroRunner over `data`, the dataset data-aware macros expand
// over (null when there is none).
std::expected<Query, QueryError> parse_with_macros(std::span<const Token> tokens,
                                                   std::vector<Fragment> fragments,
                                                   const Arbor* data);

}  // namespace druvo
