#pragma once
// A node and its whole subtree as one value: a leaf gives its content (Null without one); a
// node whose children are named "0", "1", "2", ... in order gives a list of theirs; any other
// node a record with one entry per child, in order, keyed by the child's name ("" for none).
// Built with an explicit stack, so subtrees of any depth are safe.

#include "druvo/arbor/arbor.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

Value node_to_value(const Arbor& arbor, NodeId node);

}  // namespace druvo
