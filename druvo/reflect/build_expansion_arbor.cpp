#include "druvo/reflect/build_expansion_arbor.hpp"

#include <utility>

#include "druvo/reflect/reflect_syntax.hpp"
#include "druvo/unparse/unparse.hpp"

namespace druvo {
namespace {

// Reflects one argument under its binding node and gives its top node the argument's text.
void reflect_argument(ReflectionArbor& arbor, const Expr& expr, NodeId binding,
                      const std::string& form) {
  // The expression's own node is the first one the builder adds.
  const NodeId top = arbor.size();
  reflect_expr(arbor, expr, binding);
  arbor.append_property(top, "form", Value::text(form));
}

}  // namespace

ReflectionArbor build_expansion_arbor(std::span<const MacroArgument> arguments) {
  ReflectionArbor arbor;
  for (const MacroArgument& binding : arguments) {
    if (const auto* expr = std::get_if<Expr>(&binding.argument)) {
      std::string form = unparse_expr(*expr);
      ReflectionProperties properties;
      properties.push_back(ReflectionProperty{"form", Value::text(form)});
      const NodeId node = arbor.add_node(binding.name, std::move(properties), arbor.root());
      reflect_argument(arbor, *expr, node, form);
      continue;
    }
    const NodeId node = arbor.add_node(binding.name, {}, arbor.root());
    for (const Expr& each : std::get<std::vector<Expr>>(binding.argument)) {
      reflect_argument(arbor, each, node, unparse_expr(each));
    }
  }
  return arbor;
}

}  // namespace druvo
