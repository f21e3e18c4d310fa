#pragma once
// Whether a subtree reaches the enclosing scope: true when an Expr::Outer ("$$") occurs in it.

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

bool uses_outer_scope(const Query& query);
bool uses_outer_scope(const Step& step);
bool uses_outer_scope(const Stage& stage);
bool uses_outer_scope(const Cond& cond);
bool uses_outer_scope(const Expr& expr);

}  // namespace druvo
