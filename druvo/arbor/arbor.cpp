/*
 * Answers lookups by child name with a linear scan over the node's children.
 */
#include "druvo/arbor/arbor.hpp"

#include "druvo/arbor/children_named_filter.hpp"

namespace druvo {

std::vector<NodeId> Arbor::children_named(NodeId node, std::string_view name) const {
  return children_named_filter(*this, children(node), name);
}

}  // namespace druvo
