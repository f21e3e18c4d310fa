#pragma once
// The highest joined expression a subtree references: the largest k of any "$*k" inside it, 0
// when there is none ("$*" without an index counts as no reference). The join rules and the
// evaluator's split of join conditions use it.

#include <cstdint>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::uint64_t max_join_ref(const Query& query);
std::uint64_t max_join_ref(const Step& step);
std::uint64_t max_join_ref(const Stage& stage);
std::uint64_t max_join_ref(const Cond& cond);
std::uint64_t max_join_ref(const Expr& expr);

}  // namespace druvo
