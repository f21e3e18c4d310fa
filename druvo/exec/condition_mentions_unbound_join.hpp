#pragma once
// Whether a join condition refers to a joined query that has no node in the combination being
// tested. The evaluator skips such a condition instead of testing it.

#include <cstdint>
#include <optional>
#include <span>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// `bindings` holds one entry per joined query, in join order: its node, or none for an outer
// join without a partner. "$*k" reads entry k counting from 1, "$*0" the first as "$*1" does;
// an entry beyond the list is not unbound. The stages of a piped expression and the query of a
// subcontext step are not looked into: they do not read the bindings being tested.
bool condition_mentions_unbound_join(const Cond& cond,
                                     std::span<const std::optional<std::uint64_t>> bindings);

}  // namespace druvo
