#pragma once
// The trait words of a node, which trait clauses of path steps test: its kind's word, then
// state words ("todo", "frozen", "orphan", "extracted", "done"/"open"), then a jot's or file's
// tags as they are. Computed once per node when the tree is built, after its edges.

#include <span>

#include "src/arbor/vault_arbor.hpp"

namespace kiv {

// Fills trait_words and trait_ranges for every node, in node order. `indexes` gives per node
// its effective index (a jot's or file's own, a todo's or bookmark's owner's), or null. The
// constant word lists are held once at the start and shared; a jot's or file's words follow.
void compute_traits(VaultArbor& tree, std::span<const EffectiveIndex* const> indexes);

}  // namespace kiv
