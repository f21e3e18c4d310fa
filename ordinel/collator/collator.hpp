#pragma once
// The collator: compares texts the way a locale expects, by the Unicode Collation Algorithm over
// the embedded base table with the locale's tailoring laid over it. Immutable once built and
// safe to share between threads.

#include <expected>
#include <string>
#include <string_view>

#include "ordinel/collator/collator_error.hpp"
#include "ordinel/collator/collator_tables.hpp"
#include "ordinel/collator/tertiary_mode.hpp"
#include "ordinel/collator/tier.hpp"

namespace ordinel {

// What a collator is made from. Set `allow_approximate` (and `tertiary`) between construction
// and Collator::for_locale.
struct CollatorOptions {
  explicit CollatorOptions(std::string requested_locale) : locale(std::move(requested_locale)) {}

  std::string locale;              // as requested, e.g. "ru-RU"
  bool allow_approximate = false;  // accept a tailoring of tier Approximate
  TertiaryMode tertiary = TertiaryMode::Off;
};

class Collator {
 public:
  // The registry's tailoring for the locale (or a shortened form of it). Fails with
  // UnknownLocale, Unsupported (by the registry or by the tailoring's tier),
  // ApproximateRequiresOptIn, or Tailoring when the embedded tailoring does not load.
  static std::expected<Collator, CollatorError> for_locale(CollatorOptions options);
  // The root order: locale "root", tier Perfect, tertiary Off.
  static Collator root();

  // -1, 0 or 1 as a sorts before, with or after b: primary weights first, then secondary
  // weights in text order, then (unless the tertiary mode is Off) the case-adjusted tertiary
  // weights. Never fails and allocates nothing.
  int compare(std::string_view a, std::string_view b) const;

  const std::string& locale() const { return locale_; }
  const CollatorTables& tables() const { return tables_; }
  TertiaryMode tertiary() const { return tertiary_; }
  Tier tier() const { return tier_; }

 private:
  Collator(std::string locale, CollatorTables tables, TertiaryMode tertiary, Tier tier)
      : locale_(std::move(locale)), tables_(std::move(tables)), tertiary_(tertiary), tier_(tier) {}

  std::string locale_;  // as requested, not the registry key it resolved to
  CollatorTables tables_;
  TertiaryMode tertiary_;
  Tier tier_;
};

}  // namespace ordinel
