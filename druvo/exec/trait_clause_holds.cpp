/*
 * Treats a clause as an OR over its literals, stopping at the first that holds, so an empty clause
 * holds for no node.
 */
#include "druvo/exec/trait_clause_holds.hpp"

#include <algorithm>
#include <string_view>

namespace druvo {

namespace {

bool literal_holds(std::string_view literal, std::span<const std::string> traits) {
  auto has = [&](std::string_view name) {
    return std::find(traits.begin(), traits.end(), name) != traits.end();
  };
  if (literal.starts_with('!')) {
    std::string_view name = literal.substr(1);
    // Must precede the name lookup: for traits {a}, "!*" fails here, while the lookup would find
    // no "*" and hold.
    if (name == "*") return traits.empty();
    return !has(name);
  }
  if (literal == "*") return !traits.empty();
  return has(literal);
}

}  // namespace

bool trait_clause_holds(const std::vector<std::string>& clause,
                        std::span<const std::string> traits) {
  return std::any_of(clause.begin(), clause.end(),
                     [&](const std::string& literal) { return literal_holds(literal, traits); });
}

}  // namespace druvo
