#pragma once
// The size of a syntax tree as the splice budget measures it: one per node of the five nesting
// types, per branch, per predicate, per trait literal, per stage argument, per interpolation
// segment and per value-match arm, and one more per 64 bytes of the names and literal texts the
// tree holds, so that a body carrying one huge text cannot be copied cheaply. The walks use an
// explicit stack.

#include <cstddef>

#include "druvo/parser/substitute_params.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::size_t syntax_size(const Query& query);
std::size_t syntax_size(const Step& step);
std::size_t syntax_size(const Stage& stage);
std::size_t syntax_size(const Cond& cond);
std::size_t syntax_size(const Expr& expr);

// The size `body` will have once substitute_params has replaced its parameters with the same
// table as both tables: each bound parameter counts as the size of its argument. Measured
// before substituting, so a binding that would blow up is refused before it is built.
std::size_t substituted_size(const Query& body, const ParamBinding& binding);
std::size_t substituted_size(const Step& body, const ParamBinding& binding);
std::size_t substituted_size(const Stage& body, const ParamBinding& binding);
std::size_t substituted_size(const Cond& body, const ParamBinding& binding);

}  // namespace druvo
