/*
 * Turns the flags into a compiled expression and a replace-all switch, then runs the replacement
 * over the display text.
 */
#include "druvo/stdlib/substitution.hpp"

#include <string>

#include "platform/regex/regex.hpp"

namespace druvo {

std::expected<std::optional<Value>, QueryError> substitute(std::string_view display,
                                                           std::string_view pattern,
                                                           std::string_view replacement,
                                                           std::string_view flags) {
  std::string expression;
  // Placed ahead of the pattern so that it covers all of it; the error below quotes the pattern
  // without this prefix.
  if (flags.find('i') != std::string_view::npos) expression = "(?i)";
  expression += pattern;
  const auto regex = platform::regex::Regex::compile(expression);
  // A successful result holding no value, which is distinct from the error returned below.
  if (!regex) return std::nullopt;
  const bool all = flags.find('g') != std::string_view::npos;
  auto replaced = regex->replace(display, replacement, all);
  if (!replaced) {
    return std::unexpected(QueryError::eval("substitution pattern '" + std::string(pattern) +
                                            "' reached " + replaced.error().describe() +
                                            " before it could tell whether it matches"));
  }
  return Value::text(std::move(*replaced));
}

}  // namespace druvo
