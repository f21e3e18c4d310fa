#pragma once
// A function name and its arguments, as function stages, "@|" stages and call operands write
// them: "name", "name()" or "name(arg, ...)". An argument is an offset range «a..b» or a value
// expression; a literal expression becomes a literal argument.

#include <expected>
#include <string>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

struct Call {
  std::string name;
  std::vector<StageArg> args;
};

std::expected<Call, QueryError> parse_call(Parser& parser);

}  // namespace druvo
