#pragma once
// What the parser needs from evaluation to expand a macro: running the body over its bound
// arguments. Evaluation lies above the parser, so whoever parses hands a runner in; the one that
// evaluates is druvo/macro's, and a parser never reaches the evaluator through an include.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// One parameter's binding: the name without its "$" or "@", and either the one argument of an
// ordinary parameter or the remaining arguments (possibly none) of the rest parameter.
struct MacroArgument {
  std::string name;
  std::variant<Expr, std::vector<Expr>> argument;
};

class MacroRunner {
 public:
  virtual ~MacroRunner() = default;

  // Runs the body of macro `name` (its parameters already substituted) over the arguments'
  // expansion arbor, mounting the dataset when `data_aware`; gives the display text of each
  // value the body yields, in order.
  virtual std::expected<std::vector<std::string>, QueryError> run(
      std::string_view name, const Query& body, std::span<const MacroArgument> arguments,
      bool data_aware) const = 0;
};

}  // namespace druvo
