/*
 * Walks a tree with an explicit stack and overwrites bound parameters where they stand. The
 * overloads share one template and differ just in the type of the root. Each pending entry pairs a
 * node with the table that applies to it, so that choice travels down to the children.
 */
#include "druvo/parser/substitute_params.hpp"

#include <variant>
#include <vector>

#include "druvo/syntax/tree_children.hpp"

namespace druvo {

namespace {

struct Pending {
  std::variant<Query*, Step*, Stage*, Cond*, Expr*> node;
  bool in_interp = false;
};

template <class Node>
void substitute_below(Node& root, const ParamBinding& main, const ParamBinding& interp) {
  if (main.empty() && interp.empty()) return;
  std::vector<Pending> pending{{&root, false}};
  while (!pending.empty()) {
    Pending item = pending.back();
    pending.pop_back();
    std::visit(
        [&](auto* node) {
          bool children_in_interp = item.in_interp;
          if constexpr (std::is_same_v<decltype(node), Expr*>) {
            if (const auto* param = std::get_if<Expr::Param>(&node->v)) {
              const ParamBinding& table = item.in_interp ? interp : main;
              if (auto bound = table.find(param->name); bound != table.end()) {
                *node = Expr(bound->second);
              }
              // Ends the visit for bound and unbound parameters alike: with `a` bound to the
              // parameter `b` and `b` bound to 1, `a` becomes `b`, not 1.
              return;
            }
            if (node->kind() == ExprKind::Interp) children_in_interp = true;
          }
          tree::for_each_child(*node, [&](auto& child) {
            // These pointers stay good because the only node overwritten is a parameter, and its
            // children are never pushed.
            pending.push_back({&child, children_in_interp});
          });
        },
        item.node);
  }
}

}  // namespace

void substitute_params(Query& query, const ParamBinding& main, const ParamBinding& interp) {
  substitute_below(query, main, interp);
}
void substitute_params(Step& step, const ParamBinding& main, const ParamBinding& interp) {
  substitute_below(step, main, interp);
}
void substitute_params(Stage& stage, const ParamBinding& main, const ParamBinding& interp) {
  substitute_below(stage, main, interp);
}
void substitute_params(Cond& cond, const ParamBinding& main, const ParamBinding& interp) {
  substitute_below(cond, main, interp);
}
void substitute_params(Expr& expr, const ParamBinding& main, const ParamBinding& interp) {
  substitute_below(expr, main, interp);
}

}  // namespace druvo
