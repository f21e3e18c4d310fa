#pragma once
// The collator of a sort stage that names a locale: "sort('de')" orders texts as German
// readers expect. A locale the collation package cannot serve sorts by the root collation
// rather than failing; collation errors never reach the user.

#include <optional>
#include <span>

#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"
#include "ordinel/collator/collator.hpp"

namespace druvo {

// With a literal first argument, the collator for the locale its display text names (a
// tailoring of approximate tier allowed), or the root collator when that cannot be built;
// none without arguments or when the first is not a literal.
std::optional<ordinel::Collator> stage_collator(std::span<const StageArg> args);
// The same for a function or aggregate stage; other stages take no locale.
std::optional<ordinel::Collator> stage_collator(const Stage& stage);

// True when the display text of `left` collates strictly before that of `right`.
bool collated_less(const ordinel::Collator& collator, const Value& left, const Value& right);

}  // namespace druvo
