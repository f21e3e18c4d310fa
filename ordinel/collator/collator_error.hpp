#pragma once
// The collator's error: what `Collator::for_locale` and the readers of the embedded tables
// report. It has a debug rendering and no message text: no user ever sees one.

#include <string>
#include <variant>

#include "ordinel/collator/tailoring_error.hpp"
#include "ordinel/collator/tier.hpp"

namespace ordinel {

struct CollatorError {
  // No registry entry for the locale or any shortened form; carries the requested text.
  struct UnknownLocale {
    std::string locale;
    bool operator==(const UnknownLocale&) const = default;
  };
  // The registry marks the locale unsupported, or its tailoring declares tier Unsupported.
  struct Unsupported {
    std::string locale;
    bool operator==(const Unsupported&) const = default;
  };
  // Tier Approximate without `allow_approximate`.
  struct ApproximateRequiresOptIn {
    std::string locale;
    bool operator==(const ApproximateRequiresOptIn&) const = default;
  };
  // Declared for completeness; nothing produces it.
  struct StrictRequiresPerfect {
    std::string locale;
    Tier tier = Tier::Perfect;
    bool operator==(const StrictRequiresPerfect&) const = default;
  };
  // The tailoring failed to load or to apply.
  struct Tailoring {
    TailoringError error;
    bool operator==(const Tailoring&) const = default;
  };
  // An embedded table is malformed: "base table: " or "fold table: " and the reason.
  struct Data {
    std::string text;
    bool operator==(const Data&) const = default;
  };
  // Declared for completeness; nothing produces it.
  struct Io {
    std::string message;
    bool operator==(const Io&) const = default;
  };

  using Variant = std::variant<UnknownLocale, Unsupported, ApproximateRequiresOptIn,
                               StrictRequiresPerfect, Tailoring, Data, Io>;

  Variant error;

  template <class Alternative>
  bool is() const {
    return std::holds_alternative<Alternative>(error);
  }
  template <class Alternative>
  const Alternative* get() const {
    return std::get_if<Alternative>(&error);
  }

  bool operator==(const CollatorError&) const = default;
};

// The variant name with its payload as a tuple (UnknownLocale, Tailoring, Data, Io) or as named
// fields (Unsupported, ApproximateRequiresOptIn, StrictRequiresPerfect).
std::string debug_collator_error(const CollatorError& error);

}  // namespace ordinel
