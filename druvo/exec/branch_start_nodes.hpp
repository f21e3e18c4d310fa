#pragma once
// Where a branch, a path expression or a nav stage starts: the current node, the root, or
// nodes marked earlier on the way.

#include <string_view>
#include <vector>

#include "druvo/exec/trail.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::vector<NodeId> branch_start_nodes(const Anchor& anchor, NodeId current, NodeId root,
                                       const MarkList& marks);

// The nodes of the marks with that name, oldest first; an unnamed mark never matches.
std::vector<NodeId> ids_named(const MarkList& marks, std::string_view name);

}  // namespace druvo
