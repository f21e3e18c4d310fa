#pragma once
// The parser's entry: the tokens of one query to its syntax tree.

#include <expected>
#include <span>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/lexer/token.hpp"
#include "druvo/parser/fragment.hpp"
#include "druvo/parser/macro_runner.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// `fragments` are the definitions visible from the start (the query driver passes none);
// `data` is the dataset data-aware macros expand over, when there is one. Nothing of the parse
// is kept after it returns.
std::expected<Query, QueryError> parse_query(std::span<const Token> tokens,
                                             std::vector<Fragment> fragments,
                                             const MacroRunner& macros);

// The definitions at the head of the text: while "def" or "macro" is followed by "&", one
// definition is read and appended to the parser's fragments. Either word without "&" after it
// is not a definition.
std::expected<void, QueryError> parse_definitions(Parser& parser);

// A whole query text with the given parser: definitions, the joined expression, no trailing
// input, and the join reference rules.
std::expected<Query, QueryError> parse_top_level(Parser& parser);

}  // namespace druvo
