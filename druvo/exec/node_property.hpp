#pragma once
// The projection that ends a branch or a path, applied to one node: "::name" reads a property,
// the bare "::" the content, ":::key" the core metadata and "::::key" the adapter metadata,
// which passes through uninterpreted. Whatever does not apply gives Null.

#include "druvo/arbor/arbor.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

Value node_property(const Arbor& arbor, NodeId node, const Projection& projection);

}  // namespace druvo
