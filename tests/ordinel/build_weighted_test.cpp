/*
 * Tests build_weighted, which turns a TailoringSpec into the tables of a weighted collator, using
 * the embedded base and fold tables. The alphabet comes first: its order fixes the weights of
 * letters and digraphs, and the precomposed, equivalent and derived lists then borrow from those
 * weights. Decompositions add mark elements, and a reorder moves lead bytes in the result. Tests
 * of success go through built, tests of failure through build, often by changing one list of a
 * spec that has just worked. Expected elements are exact and depend on the embedded base table.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ordinel/base/embedded_base_table.hpp"
#include "ordinel/base/reorder_table.hpp"
#include "ordinel/fold/embedded_fold_table.hpp"
#include "ordinel/weighted/build_weighted.hpp"
#include "ordinel/weighted/read_json_tailoring.hpp"
#include "platform/unicode/utf8.hpp"

namespace ordinel {
namespace {

using platform::unicode::encode_utf8;

// The outer list is the alphabet in order; strings within one inner list share a primary.
TailoringSpec spec_of(std::vector<std::vector<std::string>> alphabet) {
  TailoringSpec spec;
  spec.locale = "xx";
  spec.alphabet = std::move(alphabet);
  return spec;
}

std::expected<CollatorTables::Weighted, TailoringError> build(const TailoringSpec& spec) {
  return build_weighted(spec, base_table(), fold_table());
}

// For specs that must build: the exception carries the error's text into the failed test, where
// build hands the error back for comparison.
CollatorTables::Weighted built(const TailoringSpec& spec) {
  auto tables = build(spec);
  if (!tables) throw std::logic_error(debug_tailoring_error(tables.error()));
  return *std::move(tables);
}

// A code point without a tailored weight makes at() throw and fails the test, so absence has to be
// checked with contains().
CollationElement weight(const CollatorTables::Weighted& tables, char32_t c) {
  return tables.tailoring.weights.at(c);
}

// Reserved bits are cleared because the built weights come without them. The code point must have
// a base entry with at least one element.
CollationElement base_first(char32_t cp) {
  return clear_reserved_bits((*base_lookup(base_table(), cp))[0]);
}

// Single letters with a mark (two base elements each), which are never anchors.
std::vector<std::vector<std::string>> unanchored(int count, char32_t first = 0x1E00) {
  std::vector<std::vector<std::string>> out;
  for (int i = 0; i < count; ++i) out.push_back({encode_utf8(first + i)});
  return out;
}

TEST(BuildWeighted, EmptyAlphabetBuildsEmptyTables) {
  const auto tables = built(spec_of({}));
  EXPECT_TRUE(tables.tailoring.weights.empty());
  EXPECT_FALSE(tables.tailoring.reorder.has_value());
  EXPECT_TRUE(tables.digraphs.empty());
  EXPECT_TRUE(tables.digraph_starts.empty());
  EXPECT_TRUE(tables.decompositions.empty());
}

TEST(BuildWeighted, AnchorsKeepBaseWeightsAndInsertionsFollowThem) {
  // Two letters stand before the first anchor, a, and go below it in alphabet order. ć follows a
  // here, so it is built from a's 0x2B as 0x2C04, wherever the base table sorts it.
  const auto tables = built(spec_of({{"ą"}, {"ę"}, {"a"}, {"ć"}, {"b"}}));
  EXPECT_EQ(weight(tables, U'ą'), make_element(0x2A040000, 0x0500, 0x05)) << "below a (0x2B)";
  EXPECT_EQ(weight(tables, U'ę'), make_element(0x2A060000, 0x0500, 0x05));
  EXPECT_EQ(weight(tables, U'a'), base_first(U'a'));
  EXPECT_EQ(weight(tables, U'ć'), make_element(0x2C040000, 0x0500, 0x05));
  EXPECT_EQ(weight(tables, U'b'), base_first(U'b'));
}

TEST(BuildWeighted, GapDepthAndAnchorFailures) {
  auto fits = unanchored(126);
  fits.insert(fits.begin(), {"a"});
  const auto tables = built(spec_of(fits));
  // The letters after a take the second bytes 0x04, 0x06 and so on; 0x04 + 2 * 125 = 0xFE is the
  // last that fits.
  EXPECT_EQ(primary_weight(weight(tables, 0x1E00 + 125)), 0x2CFE0000u);

  auto too_many = unanchored(127);
  too_many.insert(too_many.begin(), {"a"});
  EXPECT_EQ(build(spec_of(too_many)).error(),
            TailoringError{TailoringError::PrimaryGapExhausted{127}});

  // U+FFFE's primary 0x02000000 leaves no room below; U+FFFF's 0xFFFF0000 none above.
  EXPECT_EQ(build(spec_of({{"é"}, {"\uFFFE"}})).error(),
            TailoringError{TailoringError::AnchorTooDeep{0}});
  // The nearest anchor before é decides, so a, which has room after it, does not help. The 2 is
  // é's position in the alphabet.
  EXPECT_EQ(build(spec_of({{"a"}, {"\uFFFF"}, {"é"}})).error(),
            TailoringError{TailoringError::AnchorTooDeep{2}});
  // Two-letter strings are not anchors, so an alphabet made only of them has nothing to attach to.
  EXPECT_EQ(build(spec_of({{"ch"}, {"dz"}})).error(),
            TailoringError{TailoringError::UnanchoredInsertion{}});
  EXPECT_EQ(build(spec_of({{"a"}, {"abc"}})).error(),
            TailoringError{
                TailoringError::Malformed{"alphabet entry \"abc\" has more than two codepoints"}});
  // The empty string is refused like the three-letter one: an entry holds one or two code points.
  EXPECT_EQ(build(spec_of({{"a"}, {""}})).error(),
            TailoringError{
                TailoringError::Malformed{"alphabet entry \"\" has more than two codepoints"}});
}

TEST(BuildWeighted, TieGroupsShareThePrimaryWithRisingSecondaries) {
  const auto tables = built(spec_of({{"o"}, {"ö", "ő", "Ő"}}));
  // The group follows o (0x47), hence the primary 0x4804. The first member keeps the secondary
  // 0x0500; the later ones step its byte to 0x06 and append 0x04, then 0x06. The tertiary still
  // comes from the letter itself, which gives the capital 0x9C.
  EXPECT_EQ(weight(tables, U'ö'), make_element(0x48040000, 0x0500, 0x05));
  EXPECT_EQ(weight(tables, U'ő'), make_element(0x48040000, 0x0604, 0x05));
  EXPECT_EQ(weight(tables, U'Ő'), make_element(0x48040000, 0x0606, 0x9C));

  // One string at 0x0500 and 126 from 0x0604 to 0x06FE make 127. The 128th finds no secondary
  // left, and the error names the secondary whose gap is full.
  std::vector<std::string> group{"a"};
  for (const auto& member : unanchored(126)) group.push_back(member.front());
  EXPECT_TRUE(build(spec_of({group})).has_value()) << "127 strings";
  group.push_back("b");
  EXPECT_EQ(build(spec_of({group})).error(),
            TailoringError{TailoringError::SecondaryGapExhausted{0x0500}});
}

TEST(BuildWeighted, DigraphsTakeTheirAlphabetWeight) {
  TailoringSpec spec = spec_of({{"c"}, {"d"}, {"h"}, {"ch"}, {"i"}});
  spec.digraphs = {{U'c', U'h', 5}};
  const auto tables = built(spec);
  ASSERT_EQ(tables.digraphs.size(), 1u);
  // ch stands after h in this alphabet, so its primary is built from h's 0x39 and not from c's.
  EXPECT_EQ(tables.digraphs[0].element, make_element(0x3A040000, 0x0500, 0x05));
  EXPECT_EQ(tables.digraphs[0].case_mask, 5);
  EXPECT_EQ(tables.digraph_starts, std::vector<char32_t>{U'c'});

  // A digraph takes its weight from the alphabet, so one that is not listed there has none to
  // take.
  spec.digraphs = {{U'c', U'z', 13}};
  EXPECT_EQ(
      build(spec).error(),
      TailoringError{TailoringError::Malformed{"digraph [c, z] has no matching alphabet entry"}});
  // h ends one digraph and starts the other, so in "chx" both could claim it. The ambiguity is
  // reported although "hx" has no alphabet entry either, so that check comes first. With a, a a
  // single digraph overlaps itself, as in "aaa".
  spec.digraphs = {{U'c', U'h', 13}, {U'h', U'x', 13}};
  EXPECT_EQ(build(spec).error(), TailoringError{TailoringError::AmbiguousDigraphs{U'h'}});
  spec.digraphs = {{U'a', U'a', 13}};
  EXPECT_EQ(build(spec).error(), TailoringError{TailoringError::AmbiguousDigraphs{U'a'}});
}

TEST(BuildWeighted, BorrowedWeightsAndTheirPrecedence) {
  TailoringSpec spec = spec_of({{"a"}, {"ą"}, {"b"}, {"c"}, {"dž"}});
  // c is listed under a but is an alphabet letter after it; a listed under c keeps its own.
  // x is listed under ą and under a: a comes first in the alphabet.
  spec.precomposed = {{"ą", {U'x', U'X'}},
                      {"a", {U'c', U'x'}},
                      {"c", {U'a'}},
                      {"dž", {0x1C4, 0x1C5, 0x1C6}},
                      {"none", {U'y'}}};
  spec.equivalents = {{"b", {U'ḃ', U'b'}}};
  const auto tables = built(spec);
  const CollationElement a = base_first(U'a');
  EXPECT_EQ(weight(tables, U'a'), a);
  EXPECT_EQ(weight(tables, U'c'), base_first(U'c'));
  // A borrowed weight keeps the lender's primary and secondary but gets its own tertiary byte:
  // 0x07 for lowercase, 0x47 for titlecase and 0x87 for uppercase. That keeps x apart from a,
  // whose byte is 0x05.
  EXPECT_EQ(weight(tables, U'x'), with_tertiary_byte(a, 0x07));
  EXPECT_EQ(weight(tables, U'X'), make_element(0x2C040000, 0x0500, 0x87));
  // An equivalent takes the whole weight of its key, tertiary included.
  EXPECT_EQ(weight(tables, U'ḃ'), base_first(U'b'));
  EXPECT_EQ(weight(tables, 0x1C4), make_element(0x30040000, 0x0500, 0x87));
  EXPECT_EQ(weight(tables, 0x1C5), make_element(0x30040000, 0x0500, 0x47));
  EXPECT_EQ(weight(tables, 0x1C6), make_element(0x30040000, 0x0500, 0x07));
  // A precomposed key outside the alphabet is passed over without an error, and its letters get no
  // weight.
  EXPECT_FALSE(tables.tailoring.weights.contains(U'y'));

  // Equivalents need a key of one code point, while the precomposed list above accepts the
  // two-letter dž.
  spec.equivalents = {{"dž", {U'q'}}};
  EXPECT_EQ(build(spec).error(),
            TailoringError{TailoringError::Malformed{
                "equivalents key \"dž\" is not a single-codepoint alphabet member"}});
}

TEST(BuildWeighted, DerivedLettersAndTheirFailures) {
  TailoringSpec spec = spec_of({{"s"}, {"ś"}, {"t"}});
  spec.derived = {{"ś", 0x1E64, 0x307}, {"ś", U's', 0x301}};
  const auto tables = built(spec);
  // The primary is that of ś, 0x5004. The secondary comes from the mark's base element instead of
  // the member's 0x0500, and 0x9C is the tertiary of a capital.
  EXPECT_EQ(weight(tables, 0x1E64), make_element(0x50040000, 0x9C00, 0x9C));
  EXPECT_EQ(weight(tables, U's'), base_first(U's')) << "an alphabet letter keeps its weight";

  spec.derived = {{"q", 0x1E64, 0x307}};
  EXPECT_EQ(build(spec).error(),
            TailoringError{TailoringError::Malformed{
                "derived member \"q\" is not a single-codepoint alphabet member"}});
  // U+0000 has only a zero element in the base table and U+4E00 below has no entry; both count as
  // marks without a secondary.
  spec.derived = {{"ś", 0x1E64, U'\0'}};
  EXPECT_EQ(build(spec).error(),
            TailoringError{TailoringError::Malformed{"derived mark '\\0' has no base secondary"}});
  spec.derived = {{"ś", 0x1E64, 0x4E00}};
  EXPECT_EQ(build(spec).error(),
            TailoringError{TailoringError::Malformed{"derived mark '一' has no base secondary"}});
}

TEST(BuildWeighted, DecompositionsAreFoldedSortedAndUnique) {
  TailoringSpec spec = spec_of({{"n"}, {"y"}, {"ny"}});
  spec.digraphs = {{U'n', U'y', 13}};
  // Keys and bases are folded before duplicates are dropped: Ñ becomes ñ, so the first two entries
  // collide and three entries leave two.
  spec.decompositions = {{U'Ñ', U'N', 0x303}, {U'ñ', U'n', 0x301}, {U'ý', U'y', 0x301}};
  const auto tables = built(spec);
  ASSERT_EQ(tables.decompositions.size(), 2u);
  EXPECT_EQ(tables.decompositions[0].key, U'ñ');
  EXPECT_EQ(tables.decompositions[0].base, U'n');
  EXPECT_EQ(tables.decompositions[0].mark_element, base_first(0x303)) << "the first one stays";
  EXPECT_EQ(tables.decompositions[1].key, U'ý');
  // ñ joins the starts because its base n begins the digraph ny. ý does not, since y only ends it.
  EXPECT_EQ(tables.digraph_starts, (std::vector<char32_t>{U'n', U'ñ'}));

  // One bad mark fails the whole build, even after a valid entry.
  spec.decompositions = {{U'ñ', U'n', 0x303}, {U'ò', U'o', 0x01}};
  EXPECT_EQ(build(spec).error(), TailoringError{TailoringError::Malformed{
                                     "decomposition mark '\\u{1}' has no base secondary"}});
}

TEST(BuildWeighted, ReorderMovesTailoredWeights) {
  TailoringSpec spec = spec_of({{"a"}, {"ą"}, {"n"}, {"ny"}});
  spec.digraphs = {{U'n', U'y', 13}};
  spec.decompositions = {{U'ñ', U'n', 0x303}};
  spec.reorder = {"Cyrl"};
  const auto tables = built(spec);
  const std::vector<std::string> names{"Cyrl"};
  const ReorderTable table = *build_reorder_table(base_table(), names);
  ASSERT_TRUE(tables.tailoring.reorder.has_value());
  EXPECT_EQ(*tables.tailoring.reorder, table);
  // Replaces the lead byte, the top 8 of the 64 bits, by its entry in the reorder table and leaves
  // the rest alone.
  const auto moved = [&](CollationElement e) {
    return (e & ~(CollationElement{0xFF} << 56)) | (CollationElement{table[e >> 56]} << 56);
  };
  EXPECT_EQ(weight(tables, U'a'), moved(base_first(U'a')));
  EXPECT_EQ(weight(tables, U'ą'), moved(make_element(0x2C040000, 0x0500, 0x05)));
  // ny follows n (0x45), so it would be 0x4604 without the reorder. Digraph elements are kept
  // apart from the letter weights and have to be moved as well.
  EXPECT_EQ(tables.digraphs[0].element, moved(make_element(0x46040000, 0x0500, 0x05)));
  EXPECT_EQ(tables.decompositions[0].mark_element, base_first(0x303)) << "primary 0 stays";

  spec.reorder = {"Hang"};
  EXPECT_EQ(build(spec).error(), TailoringError{TailoringError::UnsupportedReorderGroup{"Hang"}});
  // The spec now fails in two ways, with Hang still set and n both ending yn and starting ny, so
  // the error shows which check runs first.
  spec.digraphs.push_back({U'y', U'n', 13});
  EXPECT_EQ(build(spec).error(), TailoringError{TailoringError::AmbiguousDigraphs{U'n'}})
      << "digraphs are checked before the reorder names";
}

}  // namespace
}  // namespace ordinel
