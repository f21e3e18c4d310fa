/*
 * Weighs a syntax tree by walking its nodes and summing what each one weighs by itself. The
 * own_weight overloads give the share of a single node, built from small helpers for texts,
 * projections, anchors, branches and arguments. Both public measures end in the same walk. For a
 * substituted size the arguments are measured first, and the walk of the body then looks their
 * sizes up by parameter name, so nothing is copied or changed.
 */
#include "druvo/parser/syntax_size.hpp"

#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "druvo/syntax/tree_children.hpp"

namespace druvo {

namespace {

constexpr std::size_t kTextBytesPerNode = 64;

// Sizes can be summed past any budget while a body is measured; they stop at the top.
std::size_t add(std::size_t a, std::size_t b) {
  // Compares with the room left instead of adding first, since an unsigned sum would wrap round to
  // a small size and slip under a budget.
  return b > std::numeric_limits<std::size_t>::max() - a ? std::numeric_limits<std::size_t>::max()
                                                         : a + b;
}

// Rounds down: 63 bytes add nothing, 64 add 1 and 200 add 3. Callers count the node or element
// itself separately, so a short text is not free.
std::size_t text_weight(const std::string& text) {
  return text.size() / kTextBytesPerNode;
}

std::size_t projection_weight(const std::optional<Projection>& projection) {
  if (!projection) return 0;
  return std::visit(
      [](const auto& alt) -> std::size_t {
        using A = std::remove_cvref_t<decltype(alt)>;
        // Property is the alternative whose key may be absent; the others are read as having one.
        if constexpr (std::is_same_v<A, Projection::Property>) {
          return alt.key ? text_weight(*alt.key) : 0;
        } else {
          return text_weight(alt.key);
        }
      },
      projection->v);
}

std::size_t anchor_weight(const Anchor& anchor) {
  if (const auto* mark = std::get_if<Anchor::Mark>(&anchor.v)) return text_weight(mark->name);
  if (const auto* marks = std::get_if<Anchor::MarksName>(&anchor.v))
    return text_weight(marks->name);
  // Other anchors carry no name counted here and add nothing to their branch.
  return 0;
}

std::size_t branch_weight(const Branch& branch) {
  return 1 + anchor_weight(branch.anchor) + projection_weight(branch.projection);
}

// A flat 1 for each predicate, whatever it holds.
std::size_t predicates_weight(const std::vector<Predicate>& predicates) {
  return predicates.size();
}

std::size_t optional_text_weight(const std::optional<std::string>& text) {
  return text ? text_weight(*text) : 0;
}

// Three arguments, one of them a 130-byte text literal, weigh 3 + 2 = 5. Literals that are not
// text add just their 1.
std::size_t args_weight(const std::vector<StageArg>& args) {
  std::size_t weight = args.size();
  for (const StageArg& arg : args) {
    const auto* literal = std::get_if<StageArg::Literal>(&arg.v);
    if (literal != nullptr && literal->value.is_text()) {
      weight += text_weight(literal->value.as_text());
    }
  }
  return weight;
}

// What a node weighs by itself, its sub-nodes of the five nesting types left out.
std::size_t own_weight(const Query& query) {
  // A query with two branches that have neither anchors nor projections weighs 1 + 2 = 3 before
  // its steps are counted.
  std::size_t weight = 1;
  for (const Branch& branch : query.branches) weight += branch_weight(branch);
  return weight;
}

std::size_t own_weight(const Step& step) {
  return std::visit(
      [](const auto& alt) -> std::size_t {
        using A = std::remove_cvref_t<decltype(alt)>;
        if constexpr (std::is_same_v<A, Step::Mark>) {
          return 1 + optional_text_weight(alt.name);
        } else if constexpr (std::is_same_v<A, Step::Hop>) {
          // A hop with short names, two predicates and one trait clause of three short literals
          // weighs 1 + 2 + 3 = 6.
          std::size_t weight = 1 + text_weight(alt.property) + optional_text_weight(alt.hint) +
                               predicates_weight(alt.predicates);
          if (const auto* name = std::get_if<NameMatcher::Name>(&alt.matcher.v)) {
            weight += text_weight(name->text);
          } else if (const auto* glob = std::get_if<NameMatcher::Glob>(&alt.matcher.v)) {
            weight += text_weight(glob->source);
          }
          // The clause itself weighs nothing; its literals do, so the product clauses of a large
          // trait filter are charged for every literal they repeat.
          for (const TraitClause& clause : alt.traits) {
            for (const std::string& literal : clause.literals) weight += 1 + text_weight(literal);
          }
          return weight;
        } else if constexpr (std::is_same_v<A, Step::Group>) {
          return 1 + alt.alts.size() + predicates_weight(alt.predicates);
        } else {
          // Takes whichever alternatives remain, and builds only while each of them has a `name`.
          return 1 + optional_text_weight(alt.name);
        }
      },
      step.v);
}

std::size_t own_weight(const Stage& stage) {
  return std::visit(
      [](const auto& alt) -> std::size_t {
        using A = std::remove_cvref_t<decltype(alt)>;
        if constexpr (std::is_same_v<A, Stage::Func> || std::is_same_v<A, Stage::Agg>) {
          return 1 + text_weight(alt.name) + args_weight(alt.args);
        } else if constexpr (std::is_same_v<A, Stage::Push> ||
                             std::is_same_v<A, Stage::Subcontext> ||
                             std::is_same_v<A, Stage::ExprPush>) {
          return 1 + optional_text_weight(alt.name);
        } else if constexpr (std::is_same_v<A, Stage::Select>) {
          return 2;
        } else if constexpr (std::is_same_v<A, Stage::Nav>) {
          return 1 + branch_weight(alt.branch);
        } else if constexpr (std::is_same_v<A, Stage::Recall>) {
          const auto* named = std::get_if<RecallRef::Named>(&alt.ref.v);
          return 1 + (named != nullptr ? text_weight(named->name) : 0);
        } else {
          // A stage alternative not listed above lands here without an error, so one that gains a
          // text or a list needs its own case to have it counted.
          return 1;
        }
      },
      stage.v);
}

std::size_t own_weight(const Cond& /*cond*/) {
  return 1;
}

std::size_t own_weight(const Expr& expr) {
  return std::visit(
      [](const auto& alt) -> std::size_t {
        using A = std::remove_cvref_t<decltype(alt)>;
        if constexpr (std::is_same_v<A, Expr::Path>) {
          return 1 + branch_weight(alt.branch);
        } else if constexpr (std::is_same_v<A, Expr::Literal>) {
          return 1 + (alt.value.is_text() ? text_weight(alt.value.as_text()) : 0);
        } else if constexpr (std::is_same_v<A, Expr::Recall>) {
          // Null for a recall that is not by name, which then weighs 1.
          const auto* named = std::get_if<RecallRef::Named>(&alt.ref.v);
          return 1 + (named != nullptr ? text_weight(named->name) : 0);
        } else if constexpr (std::is_same_v<A, Expr::Param>) {
          return 1 + text_weight(alt.name);
        } else if constexpr (std::is_same_v<A, Expr::Edge> || std::is_same_v<A, Expr::Edges> ||
                             std::is_same_v<A, Expr::Capsae>) {
          return 1 + projection_weight(alt.projection);
        } else if constexpr (std::is_same_v<A, Expr::Interp>) {
          // Three segments, two of them texts of 10 and 70 bytes, weigh 1 + 3 + 0 + 1 = 5.
          std::size_t weight = 1 + alt.segments.size();
          for (const InterpSegment& segment : alt.segments) {
            if (const auto* text = std::get_if<InterpSegment::Text>(&segment.v)) {
              weight += text_weight(text->text);
            }
          }
          return weight;
        } else if constexpr (std::is_same_v<A, Expr::Match>) {
          return 1 + alt.arms.size();
        } else if constexpr (std::is_same_v<A, Expr::Context>) {
          return 1 + projection_weight(alt.projection);
        } else {
          // As with stages, an expression alternative without a case weighs a flat 1, even if it
          // holds text.
          return 1;
        }
      },
      expr.v);
}

using ArgumentSizes = std::map<std::string, std::size_t, std::less<>>;

// The walk of both measures: a parameter named in `arguments` weighs its argument's size.
template <class Node>
std::size_t measure(const Node& root, const ArgumentSizes* arguments) {
  std::size_t size = 0;
  tree::walk(root, [&](const auto& node) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(node)>, Expr>) {
      const auto* param = std::get_if<Expr::Param>(&node.v);
      // Null `arguments` means a plain measure, in which a parameter weighs like any other node.
      if (param != nullptr && arguments != nullptr) {
        if (auto bound = arguments->find(param->name); bound != arguments->end()) {
          // The argument's size takes the place of the parameter's own weight. A body of size 10
          // that uses a short-named `x` twice, with `x` bound to an argument of size 100, measures
          // 8 + 200 = 208. An unbound parameter falls through to its own weight, as it stays in
          // the tree.
          size = add(size, bound->second);
          return true;
        }
      }
    }
    size = add(size, own_weight(node));
    return true;
  });
  return size;
}

ArgumentSizes argument_sizes(const ParamBinding& binding) {
  ArgumentSizes sizes;
  // Measured without a table because substitution does not walk into arguments: a parameter inside
  // one stays a parameter. Doing it once per name also keeps a body with many uses down to one
  // lookup per use.
  for (const auto& [name, argument] : binding) sizes.emplace(name, measure(argument, nullptr));
  return sizes;
}

template <class Node>
std::size_t measure_substituted(const Node& body, const ParamBinding& binding) {
  // With nothing bound the size is that of the body as it stands, so no table is built.
  if (binding.empty()) return measure(body, nullptr);
  ArgumentSizes sizes = argument_sizes(binding);
  return measure(body, &sizes);
}

}  // namespace

std::size_t syntax_size(const Query& query) {
  return measure(query, nullptr);
}
std::size_t syntax_size(const Step& step) {
  return measure(step, nullptr);
}
std::size_t syntax_size(const Stage& stage) {
  return measure(stage, nullptr);
}
std::size_t syntax_size(const Cond& cond) {
  return measure(cond, nullptr);
}
std::size_t syntax_size(const Expr& expr) {
  return measure(expr, nullptr);
}

std::size_t substituted_size(const Query& body, const ParamBinding& binding) {
  return measure_substituted(body, binding);
}
std::size_t substituted_size(const Step& body, const ParamBinding& binding) {
  return measure_substituted(body, binding);
}
std::size_t substituted_size(const Stage& body, const ParamBinding& binding) {
  return measure_substituted(body, binding);
}
std::size_t substituted_size(const Cond& body, const ParamBinding& binding) {
  return measure_substituted(body, binding);
}

}  // namespace druvo
