/*
 * Evaluates a macro body as a query over an arbor built from the call's arguments and renders the
 * resulting values as texts. The two refusals that need no evaluation, a missing dataset and a
 * barred shell stage, come first. A data-aware body then runs over a mount that joins the arbor
 * with the dataset, any other body over the arbor alone.
 */
#include "druvo/macro/evaluating_macro_runner.hpp"

#include <utility>

#include "druvo/exec/query_uses_sh.hpp"
#include "druvo/exec/refuse_sh.hpp"
#include "druvo/exec/run_evaluation.hpp"
#include "druvo/reflect/build_expansion_arbor.hpp"
#include "druvo/reflect/data_mount.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {

std::expected<std::vector<std::string>, QueryError> EvaluatingMacroRunner::run(
    std::string_view name, const Query& body, std::span<const MacroArgument> arguments,
    bool data_aware) const {
  if (data_aware && data_ == nullptr) {
    return std::unexpected(QueryError::parse(
        "macro '&" + std::string(name) +
        "!' is data-aware: its expansion reads the dataset, so it needs an input (it cannot "
        "expand from query text alone)"));
  }
  // Without a dataset nothing can grant the shell, so a body that uses it is refused even when the
  // macro is not data-aware.
  const bool shell_allowed = data_ != nullptr && data_->allow_shell();
  if (!shell_allowed && query_uses_sh(body)) {
    return std::unexpected(QueryError::unsupported(std::string(kShRefusal)));
  }
  ReflectionArbor arbor = build_expansion_arbor(arguments);
  std::expected<QueryResult, QueryError> result;
  if (data_aware) {
    const DataMount mount(std::move(arbor), *data_);
    result = evaluate_query(body, mount);
  } else {
    result = evaluate_query(body, arbor);
  }

  if (!result) return std::unexpected(std::move(result.error()));
  if (result->is_nodes()) {
    return std::unexpected(QueryError::parse(
        "macro '&" + std::string(name) +
        "' must produce query text; its body returned nodes (project or interpolate)"));
  }
  // A result with no values gives an empty vector here, which join_expansion later reports as an
  // error.
  std::vector<std::string> texts;
  texts.reserve(result->values().size());
  for (const Value& value : result->values()) texts.push_back(display_value(value));
  return texts;
}

}  // namespace druvo
