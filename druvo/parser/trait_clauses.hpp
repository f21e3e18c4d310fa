#pragma once
// Brings a trait selector to the clauses a hop stores: negation pushed down to the names, then
// conjunctive normal form. Nothing is sorted or de-duplicated.

#include <cstddef>
#include <expected>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/trait_selector.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// Clauses one trait filter may have.
inline constexpr std::size_t kTraitClauseLimit = 512;

// The same selector without Not nodes: a negated name becomes "!" and the name, a negated
// "&&" an "||" and a negated "||" an "&&". Double negations cancel.
TraitSelector to_negation_normal_form(const TraitSelector& selector);

// The clauses of a selector in negation normal form. A result over the limit fails with "trait
// filter too complex: its normal form exceeds 512 clauses"; the size of every "||" product and
// "&&" concatenation is checked before it is built.
std::expected<std::vector<TraitClause>, QueryError> to_clauses(const TraitSelector& selector);

}  // namespace druvo
