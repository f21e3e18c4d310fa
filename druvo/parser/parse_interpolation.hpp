#pragma once
// Double-quoted texts with "${...}" holes, and backquoted sh commands. Each hole's source is
// lexed again and read as one additive expression by a parser of its own: its nesting count
// starts at 0, but it draws on the budget shared by the whole parse, so holes inside holes
// stay bounded. A failure inside a hole is wrapped with the hole's text, kind prefix kept.

#include <expected>
#include <span>
#include <string_view>

#include "druvo/lexer/query_error.hpp"
#include "druvo/lexer/token.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::expected<Expr, QueryError> parse_hole(Parser& parser, std::string_view hole);

// An Expr::Interp with one segment per part, in order.
std::expected<Expr, QueryError> build_interp(Parser& parser, std::span<const InterpPart> parts);

// A backquoted text as a stage: "sh" with the text as a literal when it is one plain run,
// otherwise with its interpolation.
std::expected<Stage, QueryError> shell_stage(Parser& parser, std::span<const InterpPart> parts);

}  // namespace druvo
