#pragma once
// Takes the join conditions out of a joined query before it runs: the joined query itself runs
// once, unconditioned, and its conditions are tested afterwards per combination of nodes.

#include <utility>
#include <vector>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// A copy of `joined` and the conditions taken out of it. Only the last step of each branch is
// looked at, and only when it is a hop: its condition predicates that reach a joined query
// ("$*k" with k > 0) or the driver ("$$") move to the list, in branch order and then predicate
// order. Every other predicate, the other branches' steps, the joined queries, the pipeline
// and the outer flag are copied unchanged.
std::pair<Query, std::vector<Predicate>> split_join_conditions(const Query& joined);

}  // namespace druvo
