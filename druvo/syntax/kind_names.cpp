/*
 * Turns syntax tree enums and small nodes into their fixed words and operator texts. Plain enums
 * index a table through name_of, so table order must equal enumerator order. Kinds whose text
 * depends on the node's content are handled by switches. Functions returning a view point at
 * string literals, which live for the whole program, while those that assemble or copy text return
 * an owned string.
 */
#include "druvo/syntax/kind_names.hpp"

#include <array>

namespace druvo {

namespace {

// The enumerator's number is the index: Axis::Resolve is 11 and picks "-->". A value past the
// table makes at() throw std::out_of_range. A wrong order is not detected and yields the wrong
// word.
template <class Enum, std::size_t N>
std::string_view name_of(const std::array<std::string_view, N>& names, Enum value) {
  return names.at(static_cast<std::size_t>(value));
}

constexpr std::array<std::string_view, 13> kAxisTexts = {
    "/", "//", "\\", "\\\\", ">", "<", ">>", "<<", "->", "<-", "--", "-->", "<--"};

// kind() is the variant's index, so the alternatives of Expr::Variant, ExprKind and this table
// must change together. The same holds for the stage names below.
constexpr std::array<std::string_view, 20> kExprKindNames = {
    "path",    "literal", "arith",   "neg",    "parens", "recall", "topic",
    "ordinal", "param",   "capture", "outer",  "edge",   "capsae", "piped",
    "now",     "cond",    "edges",   "interp", "match",  "context"};

constexpr std::array<std::string_view, 12> kStageKindNames = {
    "func",   "push",   "subcontext", "expr",   "expr-push", "agg",
    "select", "filter", "recall",     "spread", "nav",       "map"};

}  // namespace

std::string_view axis_text(Axis axis) {
  return name_of(kAxisTexts, axis);
}

std::string_view reach_text(Reach reach) {
  constexpr std::array<std::string_view, 3> kTexts = {"", "?", "!"};
  return name_of(kTexts, reach);
}

std::string presented_axis_text(Axis axis, Reach reach) {
  std::string text(axis_text(axis));
  text += reach_text(reach);
  return text;
}

// The default covers the runs, EdgeBoth and both resolution axes; a new axis also counts as not
// single-hop until it is listed.
bool is_single_hop_axis(Axis axis) {
  switch (axis) {
    case Axis::Child:
    case Axis::Parent:
    case Axis::NextSibling:
    case Axis::PrevSibling:
    case Axis::EdgeOut:
    case Axis::EdgeIn:
      return true;
    default:
      return false;
  }
}

std::string_view cmp_op_text(CmpOp op) {
  constexpr std::array<std::string_view, 9> kTexts = {"=",  "!=", "<",  "<=", ">",
                                                      ">=", "=~", "!~", "*="};
  return name_of(kTexts, op);
}

std::string_view arith_op_text(ArithOp op) {
  constexpr std::array<std::string_view, 6> kTexts = {"+", "-", "*", "div", "idiv", "mod"};
  return name_of(kTexts, op);
}

std::string_view expr_kind_name(ExprKind kind) {
  return name_of(kExprKindNames, kind);
}

std::string_view stage_kind_name(StageKind kind) {
  return name_of(kStageKindNames, kind);
}

// A push leaves the switch because its name depends on its body; std::get is valid there since the
// other kinds have already returned.
std::string_view step_kind_name(const Step& step) {
  switch (step.kind()) {
    case StepKind::Mark:
      return "mark";
    case StepKind::Hop:
      return "step";
    case StepKind::Group:
      return "group";
    case StepKind::Push:
      break;
  }
  const auto& push = std::get<Step::Push>(step.v);
  return push.body.kind() == PushBodyKind::Expr ? "expr-push" : "subcontext";
}

std::optional<std::string_view> cond_kind_name(CondKind kind) {
  constexpr std::array<std::string_view, 4> kNames = {"or", "and", "not", "compare"};
  // Test is number 4 and the table ends at 3, so this check must come before the lookup, which
  // would otherwise throw.
  if (kind == CondKind::Test) return std::nullopt;
  return name_of(kNames, kind);
}

std::string_view predicate_kind_name(PredicateKind kind) {
  constexpr std::array<std::string_view, 3> kNames = {"expr", "index", "range"};
  return name_of(kNames, kind);
}

std::string_view projection_kind_name(ProjectionKind kind) {
  constexpr std::array<std::string_view, 3> kNames = {"property", "core", "adapter"};
  return name_of(kNames, kind);
}

std::string_view matcher_kind_name(NameMatcherKind kind) {
  constexpr std::array<std::string_view, 5> kNames = {"name", "glob", "regex", "any", "dot"};
  return name_of(kNames, kind);
}

// The text alone does not identify the kind: a glob with source "*" reads the same as Any. Use
// matcher_kind_name to tell them apart.
std::string matcher_text(const NameMatcher& matcher) {
  switch (matcher.kind()) {
    case NameMatcherKind::Name:
      return std::get<NameMatcher::Name>(matcher.v).text;
    case NameMatcherKind::Glob:
      return std::get<NameMatcher::Glob>(matcher.v).source;
    case NameMatcherKind::Regex:
      return std::get<NameMatcher::Regex>(matcher.v).compiled.pattern();
    case NameMatcherKind::Any:
      return "*";
    case NameMatcherKind::Dot:
      return ".";
  }
  return {};
}

// An index is written in decimal, so a Named reference called "3" and Index 3 would both give
// "$.3".
std::string recall_ref_text(const RecallRef& ref) {
  switch (ref.kind()) {
    case RecallRefKind::Current:
      return "$.";
    case RecallRefKind::Index:
      return "$." + std::to_string(std::get<RecallRef::Index>(ref.v).index);
    case RecallRefKind::Named:
      return "$." + std::get<RecallRef::Named>(ref.v).name;
    case RecallRefKind::Register:
      return "@.";
    case RecallRefKind::Percent:
      return "%.";
    case RecallRefKind::PercentPercent:
      return "%%.";
  }
  return {};
}

}  // namespace druvo
