#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "druvo/exec/eval_expr.hpp"
#include "druvo/exec/output_stages.hpp"
#include "druvo/exec/run_sh.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {
namespace {

// The command for one item: a literal as written, an expression evaluated for the item; a span,
// or no argument, gives none.
std::optional<std::string> item_command(const std::vector<StageArg>& args, const PipelineItem& item,
                                        std::int64_t ordinal, const StageFrame& frame) {
  if (args.empty()) return std::nullopt;
  const StageArg& first = args.front();
  if (const auto* literal = std::get_if<StageArg::Literal>(&first.v)) {
    return display_value(literal->value);
  }
  if (const auto* expr = std::get_if<StageArg::Expr>(&first.v)) {
    const Scope scope = frame.item_scope(item, ordinal);
    return display_value(eval_single(frame.in(scope), item.node, expr->expr));
  }
  return std::nullopt;
}

}  // namespace

ItemList sh_stage(ItemList items, const std::vector<StageArg>& args, const StageFrame& frame) {
  std::int64_t ordinal = 0;
  for (PipelineItem& item : items) {
    ++ordinal;
    const std::optional<std::string> command = item_command(args, item, ordinal, frame);
    std::optional<Value> output;
    // Nothing to run is not a command: no process is started for it.
    if (command && !command->empty()) {
      output = run_sh(*command, item.value());
    }
    item.set_value(output ? std::move(*output) : Value::null());
  }
  return items;
}

}  // namespace druvo
