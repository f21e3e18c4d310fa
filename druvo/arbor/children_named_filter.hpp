#pragma once
// The default answer of Arbor::children_named, for arbors that keep no index of names.

#include <span>
#include <string_view>
#include <vector>

#include "druvo/arbor/arbor.hpp"

namespace druvo {

// Keeps, in order, the children whose name is present and equals `name` byte for byte.
std::vector<NodeId> children_named_filter(const Arbor& arbor, std::span<const NodeId> children,
                                          std::string_view name);

}  // namespace druvo
