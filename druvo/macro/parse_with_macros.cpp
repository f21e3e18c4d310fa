/*
 * Lends parse_query a macro runner that lives on the stack until the parse returns; the runner
 * keeps only the pointer, so the dataset must last as long.
 */
#include "druvo/macro/parse_with_macros.hpp"

#include <utility>

#include "druvo/macro/evaluating_macro_runner.hpp"
#include "druvo/parser/parse_query.hpp"

namespace druvo {

std::expected<Query, QueryError> parse_with_macros(std::span<const Token> tokens,
                                                   std::vector<Fragment> fragments,
                                                   const Arbor* data) {
  const EvaluatingMacroRunner macros(data);
  return parse_query(tokens, std::move(fragments), macros);
}

}  // namespace druvo
