/*
 * Walks the child list once, asking the arbor for each name; a nameless child never matches, not
 * even an empty `name`.
 */
#include "druvo/arbor/children_named_filter.hpp"

namespace druvo {

std::vector<NodeId> children_named_filter(const Arbor& arbor, std::span<const NodeId> children,
                                          std::string_view name) {
  std::vector<NodeId> named;
  for (NodeId child : children) {
    std::optional<std::string_view> child_name = arbor.name(child);
    if (child_name && *child_name == name) named.push_back(child);
  }
  return named;
}

}  // namespace druvo
