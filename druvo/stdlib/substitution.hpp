#pragma once
// The substitution "s/pattern/replacement/flags": a regular-expression replacement in the
// display text. Flag 'i' matches without regard to case, 'g' replaces every match instead of
// the first; other flags are ignored.

#include <expected>
#include <optional>
#include <string_view>

#include "druvo/lexer/query_error.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// The replaced display text, or none when the expression does not compile (the caller then
// keeps the input as it was). A search the engine gives up on fails, naming the pattern and
// the bound it reached.
std::expected<std::optional<Value>, QueryError> substitute(std::string_view display,
                                                           std::string_view pattern,
                                                           std::string_view replacement,
                                                           std::string_view flags);

}  // namespace druvo
