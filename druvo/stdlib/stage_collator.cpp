/*
 * Builds a collator from a stage's first literal argument and compares values by their display
 * texts.
 */
#include "druvo/stdlib/stage_collator.hpp"

#include <string>

#include "druvo/stdlib/stage_arguments.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {

std::optional<ordinel::Collator> stage_collator(std::span<const StageArg> args) {
  const Value* locale = literal_argument(args);
  if (locale == nullptr) return std::nullopt;
  // A literal that is not a text is not refused; its display text is tried as the locale.
  ordinel::CollatorOptions options(display_value(*locale));
  options.allow_approximate = true;
  auto collator = ordinel::Collator::for_locale(std::move(options));
  if (!collator) return ordinel::Collator::root();
  return std::move(*collator);
}

std::optional<ordinel::Collator> stage_collator(const Stage& stage) {
  if (const auto* func = std::get_if<Stage::Func>(&stage.v)) return stage_collator(func->args);
  if (const auto* agg = std::get_if<Stage::Agg>(&stage.v)) return stage_collator(agg->args);
  return std::nullopt;
}

bool collated_less(const ordinel::Collator& collator, const Value& left, const Value& right) {
  // Equal texts give false, as a strict sort order requires. Both texts are rendered again at each
  // comparison.
  return collator.compare(display_value(left), display_value(right)) < 0;
}

}  // namespace druvo
