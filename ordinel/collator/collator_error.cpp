/*
 * Renders a CollatorError as debug text by visiting its variant and appending to one string. The
 * branch is chosen at compile time from the type of the alternative; a tailoring error is written
 * by its own renderer inside the parentheses, and the rest go through the two helpers here.
 */
#include "ordinel/collator/collator_error.hpp"

#include <string_view>
#include <type_traits>

#include "ordinel/collator/debug_text.hpp"

namespace ordinel {

namespace {

void append_tuple_text(std::string& out, std::string_view name, std::string_view text) {
  out += name;
  out += '(';
  append_debug_string(out, text);
  out += ')';
}

// Leaves the brace open so that the caller can add more fields before closing it, as
// StrictRequiresPerfect does with its tier.
void append_locale_field(std::string& out, std::string_view name, std::string_view locale) {
  out += name;
  out += " { locale: ";
  append_debug_string(out, locale);
}

}  // namespace

std::string debug_collator_error(const CollatorError& error) {
  using E = CollatorError;
  std::string out;
  std::visit(
      [&out](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, E::UnknownLocale>) {
          append_tuple_text(out, "UnknownLocale", e.locale);
        } else if constexpr (std::is_same_v<T, E::Unsupported>) {
          append_locale_field(out, "Unsupported", e.locale);
          out += " }";
        } else if constexpr (std::is_same_v<T, E::ApproximateRequiresOptIn>) {
          append_locale_field(out, "ApproximateRequiresOptIn", e.locale);
          out += " }";
        } else if constexpr (std::is_same_v<T, E::StrictRequiresPerfect>) {
          append_locale_field(out, "StrictRequiresPerfect", e.locale);
          out += ", tier: ";
          out += tier_name(e.tier);
          out += " }";
        } else if constexpr (std::is_same_v<T, E::Tailoring>) {
          out += "Tailoring(";
          append_debug_tailoring_error(out, e.error);
          out += ')';
        } else if constexpr (std::is_same_v<T, E::Data>) {
          append_tuple_text(out, "Data", e.text);
        } else {
          // Io is the last alternative left, so one added to the variant without a branch here
          // stops the build.
          static_assert(std::is_same_v<T, E::Io>);
          append_tuple_text(out, "Io", e.message);
        }
      },
      error.error);
  return out;
}

}  // namespace ordinel
