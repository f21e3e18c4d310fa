#pragma once
// The element builders of the reflection arbor: each appends one syntax element's nodes under
// a parent, the element's own node first, then its sub-elements' subtrees one after another, so
// that ids follow pre-order. A query's correlated queries come before its branches, and those
// before its pipeline.
//
// The builders share one explicit stack: an operator chain 100,000 deep becomes 100,000 nodes
// without as many nested calls.

#include <optional>
#include <string_view>

#include "druvo/reflect/reflection_arbor.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// What the start of a branch or path contributes: "anchored", "mark", "mark-index",
// "mark-top", "marks-all" or "marks-name"; nothing for a branch without an anchor.
ReflectionProperties branch_start_properties(const Anchor& anchor);

// `role` is "correlation" for a query joined to another; sub-queries have none.
void reflect_query(ReflectionArbor& arbor, const Query& query, NodeId parent,
                   std::optional<std::string_view> role);
void reflect_step(ReflectionArbor& arbor, const Step& step, NodeId parent);
// Adds exactly one top node under `parent`, the expression's own.
void reflect_expr(ReflectionArbor& arbor, const Expr& expr, NodeId parent);

}  // namespace druvo
