#pragma once
// The XML text of a node and its whole subtree, built from the arbor's names, children and
// contents.

#include <string>
#include <string_view>

#include "druvo/arbor/arbor.hpp"

namespace druvo {

// One element for a named node; for a node without a name (the root) the elements of its
// children one after another, with nothing around them.
std::string node_xml(const Arbor& arbor, NodeId node);

// One element named `element` for the node: its children's elements when it has children (its
// own content is then not shown), else the escaped display of its content (empty without one).
// Children are named by their names when those are valid XML names, else "item".
std::string node_element(const Arbor& arbor, NodeId node, std::string_view element);

}  // namespace druvo
