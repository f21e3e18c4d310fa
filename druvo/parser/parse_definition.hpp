#pragma once
// The definitions at the head of a query text. Each reads one definition, positioned on its
// word "def" or "macro" (followed by "&"), and appends it to the parser's fragments; a failed
// definition appends nothing.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"

namespace druvo {

// "def &name($a, $b): body;". The body's first token decides its kind: "[" a predicate
// fragment (one or more bracket predicates), "|" or "@" a pipeline fragment, anything else a
// query fragment (joins, unions and a trailing pipeline allowed), whose parse failure is
// reported inside "in fragment '&name' body: ...". While the body is read, the parameter names
// are the parser's params, so "$a" parses as a parameter.
std::expected<void, QueryError> parse_fragment_def(Parser& parser);

// "macro &name!($a, @rest): body;" ("!" for a data-aware macro). The body is a union with its
// pipeline, a query over the macro's expansion arbor that produces the expansion text; while it
// is read, the "$" parameter names are the parser's params (the rest name is not among them).
std::expected<void, QueryError> parse_macro_def(Parser& parser);

}  // namespace druvo
