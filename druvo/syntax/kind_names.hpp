#pragma once
// The fixed lower-case names of the syntax tree's kinds and the texts of its operators. Macro
// bodies see a tree through these words, so they are part of the language.

#include <optional>
#include <string>
#include <string_view>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// "/", "//", "\", ..., "-->", "<--".
std::string_view axis_text(Axis axis);
// The axis text with "?" or "!" appended when the reach is set: "//?", ">>!".
std::string presented_axis_text(Axis axis, Reach reach);
// "", "?", "!".
std::string_view reach_text(Reach reach);
// The single-hop axes, on which a quantifier may stand directly.
bool is_single_hop_axis(Axis axis);

std::string_view cmp_op_text(CmpOp op);
std::string_view arith_op_text(ArithOp op);

std::string_view expr_kind_name(ExprKind kind);
std::string_view stage_kind_name(StageKind kind);
// "mark", "step", "group", and for a push "expr-push" or "subcontext" by its body.
std::string_view step_kind_name(const Step& step);
// None for Cond::Test, which is presented as its expression alone.
std::optional<std::string_view> cond_kind_name(CondKind kind);
// "expr", "index", "range".
std::string_view predicate_kind_name(PredicateKind kind);
// "property", "core", "adapter".
std::string_view projection_kind_name(ProjectionKind kind);

// "name", "glob", "regex", "any", "dot".
std::string_view matcher_kind_name(NameMatcherKind kind);
// The name, the glob's source, the pattern, "*" or ".".
std::string matcher_text(const NameMatcher& matcher);

// "$.", "$.3", "$.name", "@.", "%.", "%%.".
std::string recall_ref_text(const RecallRef& ref);

}  // namespace druvo
