/*
 * Builds collators and compares texts with them. for_locale looks the locale up in the registry,
 * makes tables either from an empty tailoring or from the tailoring file of the match, and hands
 * them to a Collator only when their tier is acceptable; root takes the empty tailoring directly.
 * compare then runs over the finished tables one level at a time, with new CeIters for each level,
 * and goes on to the next level only on a tie.
 */
#include "ordinel/collator/collator.hpp"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "ordinel/base/embedded_base_table.hpp"
#include "ordinel/ce_iter/ce_iter.hpp"
#include "ordinel/fold/embedded_fold_table.hpp"
#include "ordinel/ordered/apply_tailoring.hpp"
#include "ordinel/ordered/read_bucket_file.hpp"
#include "ordinel/registry/locale_registry.hpp"
#include "ordinel/weighted/build_weighted.hpp"
#include "ordinel/weighted/read_json_tailoring.hpp"
#include "platform/expected/propagate.hpp"

namespace ordinel {

namespace {

std::unexpected<CollatorError> tailoring_failure(TailoringError error) {
  return std::unexpected(CollatorError{CollatorError::Tailoring{std::move(error)}});
}

struct Built {
  CollatorTables tables;
  Tier tier;
};

// A bucket file gives plain tables and a JSON tailoring gives weighted ones. Either way reading
// comes before resolving against the base table, and the first step that fails is returned as a
// Tailoring error.
std::expected<Built, CollatorError> build_from_file(const TailoringFile& file) {
  const BaseTable& base = base_table();
  if (file.is_bucket_file) {
    std::expected<BucketTailoring, TailoringError> read = read_bucket_file(file.contents);
    if (!read) return tailoring_failure(std::move(read.error()));
    std::expected<AppliedTailoring, TailoringError> applied = apply_tailoring(*read, base);
    if (!applied) return tailoring_failure(std::move(applied.error()));
    // A bucket file that names no tier counts as Perfect; a JSON tailoring supplies its own.
    return Built{{CollatorTables::Plain{*std::move(applied)}}, read->tier.value_or(Tier::Perfect)};
  }
  std::expected<TailoringSpec, TailoringError> spec = read_json_tailoring(file.contents);
  if (!spec) return tailoring_failure(std::move(spec.error()));
  std::expected<CollatorTables::Weighted, TailoringError> weighted =
      build_weighted(*spec, base, fold_table());
  if (!weighted) return tailoring_failure(std::move(weighted.error()));
  return Built{{*std::move(weighted)}, spec->tier};
}

// The 8-bit tertiary key of an element: upper case first (upper, then mixed or uncased, then
// lower) or lower case first (the stored byte). A completely ignorable element has key 0x80
// under UpperFirst and so takes part.
std::uint8_t tertiary_key(CollationElement e, TertiaryMode mode) {
  const std::uint8_t t = tertiary_byte(e);
  if (mode != TertiaryMode::UpperFirst) return t;
  static constexpr std::uint8_t kCaseRank[4] = {2, 1, 0, 3};
  // The top two bits are replaced by their rank and the low six kept: 0x85 (case bits 2) becomes
  // 0x05, 0x45 stays 0x45 and 0x05 becomes 0x85, so the upper-case key is the smallest.
  return static_cast<std::uint8_t>((t & 0x3F) | (kCaseRank[t >> 6] << 6));
}

// One level: the two texts' non-zero keys, in order, until the first difference.
template <class Key>
int compare_level(const CollatorTables& tables, std::string_view a, std::string_view b, Key key) {
  CeIter left(tables, a);
  CeIter right(tables, b);
  const auto next_key = [&key](CeIter& it) -> std::optional<std::uint32_t> {
    while (const std::optional<CollationElement> e = it.next()) {
      // Zero keys are skipped so that an element ignored at this level does not shift the rest:
      // keys 5, 0, 7 against 5, 7 are a tie.
      if (const std::uint32_t k = key(*e); k != 0) return k;
    }
    return std::nullopt;
  };
  while (true) {
    const std::optional<std::uint32_t> x = next_key(left);
    const std::optional<std::uint32_t> y = next_key(right);
    // The text whose keys run out first sorts first, so a prefix comes before the longer text;
    // when both run out together the level is a tie.
    if (!x) return y ? -1 : 0;
    if (!y) return 1;
    if (*x != *y) return *x < *y ? -1 : 1;
  }
}

}  // namespace

std::expected<Collator, CollatorError> Collator::for_locale(CollatorOptions options) {
  const BaseTable& base = base_table();
  const std::optional<RegistryMatch> match = registry_lookup(options.locale);
  if (!match) {
    return std::unexpected(CollatorError{CollatorError::UnknownLocale{std::move(options.locale)}});
  }
  std::optional<Built> built;
  switch (match->kind) {
    case RegistryMatch::Kind::Unsupported:
      return std::unexpected(CollatorError{CollatorError::Unsupported{std::move(options.locale)}});
    case RegistryMatch::Kind::RootOrder: {
      std::expected<AppliedTailoring, TailoringError> applied =
          apply_tailoring(BucketTailoring{}, base);
      if (!applied) return tailoring_failure(std::move(applied.error()));
      built = Built{{CollatorTables::Plain{*std::move(applied)}}, Tier::Perfect};
      break;
    }
    case RegistryMatch::Kind::File: {
      Built from_file = KIV_TRY(build_from_file(*match->file));
      built = std::move(from_file);
      break;
    }
  }

  // The tier is checked only once the tables are built, so that a broken tailoring shows.
  if (built->tier == Tier::Unsupported) {
    return std::unexpected(CollatorError{CollatorError::Unsupported{std::move(options.locale)}});
  }
  if (built->tier == Tier::Approximate && !options.allow_approximate) {
    return std::unexpected(
        CollatorError{CollatorError::ApproximateRequiresOptIn{std::move(options.locale)}});
  }
  return Collator(std::move(options.locale), std::move(built->tables), options.tertiary,
                  built->tier);
}

// Has no way to return an error, so a failure to apply the empty tailoring is thrown as a
// logic_error. The tables are made as in the RootOrder case of for_locale.
Collator Collator::root() {
  std::expected<AppliedTailoring, TailoringError> applied =
      apply_tailoring(BucketTailoring{}, base_table());
  if (!applied) {
    throw std::logic_error("the empty tailoring resolves against any base: " +
                           debug_tailoring_error(applied.error()));
  }
  return Collator("root", {CollatorTables::Plain{*std::move(applied)}}, TertiaryMode::Off,
                  Tier::Perfect);
}

// Each level covers the whole of both texts before the next one counts, so a primary difference in
// the last letter outweighs a secondary difference in the first.
int Collator::compare(std::string_view a, std::string_view b) const {
  if (const int primary = compare_level(
          tables_, a, b, [](CollationElement e) { return std::uint32_t{primary_weight(e)}; });
      primary != 0) {
    return primary;
  }
  if (const int secondary = compare_level(
          tables_, a, b, [](CollationElement e) { return std::uint32_t{secondary_weight(e)}; });
      secondary != 0) {
    return secondary;
  }
  // With Off, texts that differ only in their tertiary weights compare as equal.
  if (tertiary_ == TertiaryMode::Off) return 0;
  const TertiaryMode mode = tertiary_;
  return compare_level(tables_, a, b,
                       [mode](CollationElement e) { return std::uint32_t{tertiary_key(e, mode)}; });
}

}  // namespace ordinel
