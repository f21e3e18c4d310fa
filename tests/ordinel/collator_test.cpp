/*
 * Builds collators for registry locales and checks their reported locale, tier and errors, then
 * the order they give to pairs of strings. Most ordering tests get a collator from collator_for,
 * which opts in to approximate tailorings, and hand it to expect_orders, which compares each pair
 * in both directions. Tests of errors call Collator::for_locale directly, since collator_for turns
 * a failed build into an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ordinel/collator/collator.hpp"
#include "ordinel/registry/locale_registry.hpp"

namespace ordinel {
namespace {

Collator collator_for(std::string locale, TertiaryMode tertiary = TertiaryMode::Off) {
  CollatorOptions options(std::move(locale));
  // Without the opt-in, locales such as af and hu are refused, and the ordering tests could not
  // use them.
  options.allow_approximate = true;
  options.tertiary = tertiary;
  auto collator = Collator::for_locale(std::move(options));
  // GoogleTest reports an escaped exception as a failure of the running test, so the error text
  // shows up there.
  if (!collator) throw std::logic_error(debug_collator_error(collator.error()));
  return *std::move(collator);
}

TEST(Collator, EveryRegistryLocaleBuilds) {
  for (const LocaleRegistryEntry& entry : locale_registry()) {
    SCOPED_TRACE(std::string(entry.locale));
    CollatorOptions options{std::string(entry.locale)};
    options.allow_approximate = true;
    const auto collator = Collator::for_locale(std::move(options));
    // This mark stands for a locale that is registered but must be refused as Unsupported, even
    // though approximate tailorings are allowed here.
    if (entry.file == "!") {
      EXPECT_FALSE(collator.has_value());
      if (collator.has_value()) continue;
      EXPECT_EQ(collator.error(),
                CollatorError{CollatorError::Unsupported{std::string(entry.locale)}});
      continue;
    }
    // The streamed message is evaluated only if the check fails, so error() is not called on a
    // collator that was built.
    EXPECT_TRUE(collator.has_value()) << debug_collator_error(collator.error());
    if (!collator.has_value()) continue;
    EXPECT_EQ(collator->locale(), entry.locale);
    // Weighted tables must be present exactly when the registry file is a .json one; for other
    // files weighted() is null.
    EXPECT_EQ(collator->tables().weighted() != nullptr, entry.file.ends_with(".json"));
    EXPECT_LT(collator->compare("a", "b"), 0);
  }
}

TEST(Collator, ForLocaleResultsAndErrors) {
  const Collator de = collator_for("de-CH");
  EXPECT_EQ(de.locale(), "de-CH");
  EXPECT_EQ(de.tier(), Tier::Perfect);
  // An empty weight map means that this locale adds no weights of its own.
  EXPECT_TRUE(de.tables().applied().weights.empty());

  // A known locale that cannot be built and a name nobody registered are separate errors: ja is
  // Unsupported, xx-YY is UnknownLocale. Each error repeats the locale as it was requested, region
  // included, as af-ZA shows.
  EXPECT_EQ(Collator::for_locale(CollatorOptions("ja")).error(),
            CollatorError{CollatorError::Unsupported{"ja"}});
  EXPECT_EQ(Collator::for_locale(CollatorOptions("xx-YY")).error(),
            CollatorError{CollatorError::UnknownLocale{"xx-YY"}});
  EXPECT_EQ(Collator::for_locale(CollatorOptions("af-ZA")).error(),
            CollatorError{CollatorError::ApproximateRequiresOptIn{"af-ZA"}});
  EXPECT_EQ(Collator::for_locale(CollatorOptions("hu")).error(),
            CollatorError{CollatorError::ApproximateRequiresOptIn{"hu"}});
  EXPECT_EQ(collator_for("af").tier(), Tier::Approximate);

  EXPECT_EQ(collator_for("ru").tier(), Tier::Deliberate);
  // The helper always opts in, so only a direct call with default options can show that the
  // Deliberate tier builds without it.
  EXPECT_TRUE(Collator::for_locale(CollatorOptions("ru")).has_value()) << "no opt-in needed";
  EXPECT_EQ(collator_for("pl").tier(), Tier::Perfect);

  const Collator root = Collator::root();
  EXPECT_EQ(root.locale(), "root");
  EXPECT_EQ(root.tier(), Tier::Perfect);
  EXPECT_EQ(root.tertiary(), TertiaryMode::Off);
  EXPECT_TRUE(root.tables().applied().weights.empty());
}

struct Ordered {
  std::string_view a;
  std::string_view b;
  int expected;
};

// The expected value is compared exactly, so compare must return -1, 0 or 1 and not just a number
// of the right sign. The swapped call requires the negated result, which also catches an order
// that is not symmetric.
void expect_orders(const Collator& collator, std::initializer_list<Ordered> cases) {
  for (const Ordered& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
    EXPECT_EQ(collator.compare(c.a, c.b), c.expected);
    EXPECT_EQ(collator.compare(c.b, c.a), -c.expected);
  }
}

TEST(CollatorCompare, RootLevels) {
  using namespace std::string_view_literals;
  // Strings with a NUL inside need the sv suffix, since a view made from a plain literal would
  // stop at the NUL. With the tertiary level off, a and A tie, and an ignorable NUL changes
  // nothing.
  expect_orders(Collator::root(),
                {
                    {"", "", 0},
                    {"", "a", -1},
                    {"", "\0"sv, 0},
                    {"a", "A", 0},
                    {"e", "é", -1},
                    {"é", "f", -1},
                    {"a\u0301", "á", 0},
                    {"ab", "a", 1},
                    {"a\0b"sv, "ab", 0},
                    {"resume", "résumé", -1},
                    {"résume", "resumé", 1},  // no backwards accents: the first accent decides
                    {"9", "a", -1},
                    {"z", "\u4E00", -1},
                    {"\u4E00", "\uAC00", -1},  // implicit weights follow code points
                    {"\xff", "\uFFFD", 0},
                });
}

TEST(CollatorCompare, TertiaryModes) {
  using namespace std::string_view_literals;
  const Collator upper = collator_for("en", TertiaryMode::UpperFirst);
  // Case decides only where the letters tie, so a still precedes b in both modes. The modes also
  // differ on ignorables: a lone NUL sorts after the empty string under upper-first but ties with
  // it under lower-first.
  expect_orders(upper, {{"A", "a", -1}, {"", "\0"sv, -1}, {"ab", "Ab", 1}, {"a", "b", -1}});
  const Collator lower = collator_for("en", TertiaryMode::LowerFirst);
  expect_orders(lower, {{"a", "A", -1}, {"", "\0"sv, 0}, {"Ab", "ab", 1}, {"A", "b", -1}});
}

TEST(CollatorCompare, ReorderedScripts) {
  // Cyrillic moves ahead of Latin, but digits stay in front of both.
  expect_orders(collator_for("ru"), {{"я", "a", -1}, {"Я", "z", -1}, {"1", "я", -1}});
  expect_orders(Collator::root(), {{"я", "a", 1}});
  // Greek follows Latin in the root order, and keeps doing so under Russian.
  expect_orders(collator_for("ru"), {{"z", "α", -1}});
}

// The second letters in these pairs tell a separate letter from an accent. If ё were only an
// accented е, а against б would decide and ёа would come before еб, as it does under ru-x-icu.
// Under ru the first letter decides, so the result is 1.
TEST(CollatorCompare, BucketTailorings) {
  // ru: Ё is its own letter after Е; ru-x-icu keeps ICU's accent on е.
  expect_orders(collator_for("ru"), {{"ёа", "еб", 1}, {"ё", "ж", -1}, {"Ёж", "ёж", 0}});
  expect_orders(collator_for("ru-x-icu"), {{"ёа", "еб", -1}, {"е", "ё", -1}});
  expect_orders(collator_for("es"), {{"nz", "ña", -1}, {"ño", "oa", -1}, {"Ña", "ña", 0}});
  expect_orders(collator_for("eo"), {{"cz", "ĉa", -1}, {"ĉz", "da", -1}});
  // af: ŉ sorts with n, which moved to a fresh primary just after m.
  expect_orders(collator_for("af"), {{"mz", "na", -1}, {"ŉa", "nb", -1}, {"ná", "nb", -1}});
}

// Second letters again show which level decides. In hu, ö sorts before ő when alone, yet öb sorts
// after őa: the two share a primary, so b against a is decided first and the accents are not
// reached.
TEST(CollatorCompare, WeightedTailorings) {
  expect_orders(collator_for("pl"), {{"lz", "ła", -1},
                                     {"łz", "ma", -1},
                                     {"sz", "śa", -1},
                                     {"śz", "ta", -1},
                                     {"ṥ", "śa", -1},
                                     {"Ṥa", "śb", -1},
                                     {"zz", "źa", -1},
                                     {"źz", "ża", -1},
                                     {"Ż", "ż", 0}});
  // hu digraphs in every case combination, tie groups at the second level. A letter that
  // decomposes into a digraph's second letter and a mark reads as the digraph followed by the
  // mark (gÿ is gy with a diaeresis); one that decomposes into the first letter does not, since
  // its mark stands between the two (ñy is ñ then y, as ICU has it).
  expect_orders(collator_for("hu"), {{"gz", "gya", -1},
                                     {"gyz", "ha", -1},
                                     {"GYA", "gya", 0},
                                     {"gYa", "gya", 0},
                                     {"oz", "öa", -1},
                                     {"öb", "őa", 1},
                                     {"ö", "ő", -1},
                                     {"őz", "pa", -1},
                                     {"ñy", "nyz", -1},
                                     {"nz", "ñya", 1},
                                     {"gza", "gÿa", -1},
                                     {"gÿa", "gyb", -1}});
  // sh: dž, lj, nj are letters; the digraph characters weigh like them.
  expect_orders(collator_for("sh"), {{"dz", "dža", -1},
                                     {"džz", "đa", -1},
                                     {"ǆa", "dža", 0},
                                     {"ǅ", "Dž", 0},
                                     {"lz", "lja", -1},
                                     {"dŽa", "dža", -1}});
  // The second string is the Cyrillic letter that looks like a Latin a, so this checks that Latin
  // still comes before Cyrillic.
  expect_orders(collator_for("sr-Latn"), {{"z", "а", -1}});
  // The digraph ch is a letter between h and i, and cH counts as the same digraph.
  expect_orders(collator_for("cs"), {{"hz", "cha", -1}, {"chz", "ia", -1}, {"cHa", "cha", 0}});
  expect_orders(collator_for("tr"), {{"ız", "ia", -1}, {"Iz", "ia", -1}, {"İ", "i", 0}});
}

}  // namespace
}  // namespace ordinel
