#pragma once
// Path-pattern groups «( ... | ... )» with their quantifier, group predicates and reach.
//
// Written after an operator («/(a|b)»), the operator distributes over name alternatives, each
// one hop. Written alone (the strict form «(/a|/b/c)»), each alternative is a list of steps,
// fragment splices and pattern pushes «.name(...)», and holds at least one hop or group.

#include <expected>
#include <optional>
#include <string>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// The operator written before a group, which each of its alternatives takes.
struct HopOperator {
  Axis axis = Axis::Child;
  Reach reach = Reach::None;
  std::string property;  // resolution axes only
  std::optional<std::string> hint;
};

// "(" is current. Without a quantifier the group runs once.
std::expected<Step, QueryError> parse_pattern_group(Parser& parser,
                                                    const std::optional<HopOperator>& op);

}  // namespace druvo
