/*
 * Checks the sequence of 64-bit collation elements that CeIter yields for a text, first with
 * untouched plain tables, then with a plain tailoring that has its own weights and a script order,
 * then with weighted tables that know digraphs. Each test drains the iterator through elements_of
 * and compares the list with literals or with elements that base_of reads directly from the base
 * table, so those expectations do not pass through the iterator under test. The weighted tests
 * share a fixture whose constructor fills the tables and keeps the caron's element for use in
 * expected lists.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ordinel/base/embedded_base_table.hpp"
#include "ordinel/base/reorder_table.hpp"
#include "ordinel/ce_iter/ce_iter.hpp"
#include "ordinel/ce_iter/implicit_element.hpp"
#include "platform/unicode/utf8.hpp"

namespace ordinel {
namespace {

using Elements = std::vector<CollationElement>;

// The loop ends on an empty optional, not on a zero element, so the 0 that NUL yields is still
// collected.
Elements elements_of(const CollatorTables& tables, std::string_view text) {
  Elements out;
  CeIter it(tables, text);
  while (const std::optional<CollationElement> e = it.next()) out.push_back(*e);
  return out;
}

// The root elements of one code point, straight from the base table.
Elements base_of(char32_t cp) {
  const std::optional<BaseElements> found = base_lookup(base_table(), cp);
  // A code point without an entry gets its computed element here. That differs from a listed code
  // point whose entry is the single element 0, which is returned as it stands.
  if (!found) return {implicit_element(cp)};
  Elements out;
  for (std::uint32_t i = 0; i < found->size(); ++i) out.push_back((*found)[i]);
  return out;
}

Elements concat(std::initializer_list<Elements> parts) {
  Elements out;
  for (const Elements& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Nothing is filled in, so the iterator has no tailored weight or script order to apply and must
// yield the root elements unchanged.
const CollatorTables kRoot{CollatorTables::Plain{}};

TEST(CeIterRoot, YieldsTheBaseElementsOfEachCodePoint) {
  struct Case {
    const char* what;
    std::string text;
    Elements elements;
  };
  // An element holds the primary in its top 32 bits, then 16 bits of secondary, then the tertiary
  // byte, so 0x2B00000005000500 is primary 0x2B000000, secondary 0x0500, tertiary 0x05. NUL is
  // built with a count because a plain literal would convert to an empty string. The ill-formed
  // case is split in two literals because a hex escape would swallow the following a as another
  // digit.
  const Case cases[] = {
      {"empty", "", {}},
      {"a", "a", {0x2B00000005000500}},
      {"ab", "ab", concat({base_of(U'a'), base_of(U'b')})},
      {"e acute", "\u00E9", {0x3300000005000500, 0x0000000088000500}},
      {"a and a combining acute like a-acute", "a\u0301", base_of(U'\u00E1')},
      {"NUL", std::string(1, '\0'), {0}},
      {"tag character", "\U000E0001", {0}},
      {"Han ideograph", "\u4E00", {0xE006720205000500}},
      {"Hangul syllable, not decomposed", "\uAC00", {implicit_element(U'\uAC00')}},
      {"last code point", "\U0010FFFF", {0xE211812105000500}},
      {"18 elements", "\uFDFA", base_of(U'\uFDFA')},
      {"18 elements then more", "\uFDFAa", concat({base_of(U'\uFDFA'), base_of(U'a')})},
      {"ill-formed UTF-8 weighs as U+FFFD",
       "\xFF"
       "a",
       concat({base_of(U'\uFFFD'), base_of(U'a')})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(elements_of(kRoot, c.text), c.elements);
  }
  // The long cases above take their expectation from base_of, so this pins that the list really
  // has 18 elements.
  EXPECT_EQ(base_of(U'\uFDFA').size(), 18u);
  EXPECT_NE(base_of(U'\u00E1'), Elements{});
}

TEST(CeIterRoot, GivesImplicitPrimariesInCodePointOrderAfterTheScripts) {
  const char32_t ordered[] = {U'z',      U'\u044F',     U'\u4E00',    U'\u4E01',
                              U'\uAC00', U'\U00020000', U'\U0010FFFF'};
  // Comparing neighbours is enough: if each primary is below the next, the whole list is in order.
  for (std::size_t i = 1; i < std::size(ordered); ++i) {
    SCOPED_TRACE(i);
    const Elements before = elements_of(kRoot, platform::unicode::encode_utf8(ordered[i - 1]));
    const Elements after = elements_of(kRoot, platform::unicode::encode_utf8(ordered[i]));
    EXPECT_EQ(before.size(), 1u);
    // EXPECT_EQ does not leave the test, so this guard keeps before[0] from being read out of an
    // empty list.
    if (before.size() != 1u) continue;
    EXPECT_EQ(after.size(), 1u);
    if (after.size() != 1u) continue;
    EXPECT_LT(primary_weight(before[0]), primary_weight(after[0]));
  }
}

TEST(CeIterPlain, UsesWeightsAsStoredAndReordersOnlyBaseElements) {
  const CollationElement tailored_b = 0x0D00000005000700;
  CollatorTables tables{CollatorTables::Plain{}};
  // This is a reference into the variant held by tables, so the assignments below change the
  // tables that the iterator gets.
  AppliedTailoring& applied = std::get<CollatorTables::Plain>(tables.tables).tailoring;
  applied.weights[U'b'] = tailored_b;
  const std::vector<std::string> cyrillic_first = {"Cyrl"};
  applied.reorder = build_reorder_table(base_table(), cyrillic_first).value();

  // Swaps the top byte of the primary and keeps the rest: 0x2B00000005000500 with lead 0x2C
  // becomes 0x2C00000005000500. The lead is widened before the shift because a promoted int cannot
  // be shifted by 56 bits.
  const auto relead = [](CollationElement e, std::uint8_t lead) {
    return (e & 0x00FFFFFFFFFFFFFF) | (CollationElement{lead} << 56);
  };
  struct Case {
    const char* what;
    std::string text;
    Elements elements;
  };
  // Cyrillic takes lead 0x2A and Latin moves up by one, so a goes from 0x2B to 0x2C and e from
  // 0x33 to 0x34. The accent element of e acute has primary 0 and therefore no lead byte to move.
  const Case cases[] = {
      {"weights win, unreordered", "b", {tailored_b}},
      {"Latin moves up one", "a", {relead(base_of(U'a')[0], 0x2C)}},
      {"Cyrillic moves first", "\u044F", {relead(base_of(U'\u044F')[0], 0x2A)}},
      {"accent element keeps primary 0",
       "\u00E9",
       {relead(base_of(U'\u00E9')[0], 0x34), base_of(U'\u00E9')[1]}},
      {"specials stay", " ", base_of(U' ')},
      {"implicit stays", "\u4E00", {implicit_element(U'\u4E00')}},
      {"ignorable stays", std::string(1, '\0'), {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(elements_of(tables, c.text), c.elements);
  }
}

// A JSON-style tailoring with the digraph c h, the digraph d z with the default case mask,
// a decomposition of c-caron into c and a caron, and some per-character weights.
class CeIterWeighted : public testing::Test {
 protected:
  static constexpr CollationElement kCh = 0x2D80000005000500;
  static constexpr CollationElement kDz = 0x2C80000005000600;
  static constexpr CollationElement kDzhe = 0x6280000005000500;
  static constexpr CollationElement kTailoredX = 0x2F80000005000500;
  // Its tertiary byte 0x03 lies below the 0x05 floor for lower case, while the 0x09 of kTailoredMu
  // lies above it, so the two show both sides of that rule.
  static constexpr CollationElement kTailoredS = 0x3080000005000300;
  static constexpr CollationElement kTailoredDzCaron = 0x2C90000005000700;
  static constexpr CollationElement kTailoredMu = 0x6190000005000900;

  CeIterWeighted() {
    CollatorTables::Weighted weighted;
    const std::uint8_t all = kBothLower | kFirstLowerOnly | kSecondLowerOnly | kNeitherLower;
    // Leaves out kFirstLowerOnly, the case in which only the first letter is lower case, so dZ
    // does not form the digraph while cH, under the full mask, does.
    const std::uint8_t usual = kBothLower | kSecondLowerOnly | kNeitherLower;
    weighted.digraphs = {
        {kCh, U'c', U'h', all}, {kDz, U'd', U'z', usual}, {kDzhe, U'\u0434', U'\u0436', usual}};
    // c-caron decomposes to c, which begins a digraph.
    weighted.digraph_starts = {U'c', U'd', U'\u010D', U'\u0434'};
    caron = base_of(U'\u030C').at(0);
    weighted.decompositions = {{caron, U'\u010D', U'c'}};
    weighted.tailoring.weights = {{U'x', kTailoredX},
                                  {U's', kTailoredS},
                                  {U'\u01C6', kTailoredDzCaron},
                                  {U'\u03BC', kTailoredMu}};
    // The variant takes over the finished value, so anything added to weighted after this line
    // would not reach the iterator.
    tables.tables = std::move(weighted);
  }

  Elements of(std::string_view text) const { return elements_of(tables, text); }

  CollatorTables tables;
  CollationElement caron = 0;
};

TEST_F(CeIterWeighted, WeighsDigraphsWithTheirCaseClass) {
  struct Case {
    const char* text;
    Elements elements;
  };
  // The tertiary byte carries the case class: both lower keeps the stored byte, only the second
  // upper gives 0x43, only the first upper 0x45, both upper 0x85. For Dz the stored 0x06 is
  // replaced outright rather than adjusted.
  const Case cases[] = {
      {"ch", {kCh}},
      {"cH", {with_tertiary_byte(kCh, 0x43)}},
      {"Ch", {with_tertiary_byte(kCh, 0x45)}},
      {"CH", {with_tertiary_byte(kCh, 0x85)}},
      {"dz", {kDz}},
      {"Dz", {with_tertiary_byte(kDz, 0x45)}},
      {"DZ", {with_tertiary_byte(kDz, 0x85)}},
      // lower then upper is not in the default mask: two letters of their own.
      {"dZ", concat({base_of(U'd'), base_of(U'Z')})},
      {"\u0434\u0436", {kDzhe}},
      {"\u0414\u0416", {with_tertiary_byte(kDzhe, 0x85)}},
      {"\u0414\u0436", {with_tertiary_byte(kDzhe, 0x45)}},
      // The caron of c-caron follows the digraph's element, with the case of the letter.
      {"\u010Dh", {kCh, caron}},
      {"\u010Ch", {with_tertiary_byte(kCh, 0x45), caron}},
      {"chch", {kCh, kCh}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(of(c.text), c.elements);
  }
}

TEST_F(CeIterWeighted, FallsBackToSingleCodePoints) {
  struct Case {
    const char* what;
    const char* text;
    Elements elements;
  };
  // Deciding on a digraph means reading one code point ahead, and that code point must be neither
  // lost nor repeated. In cch the first c finds no h and stands alone, then the second c, already
  // read, still joins the h into kCh. A separate combining caron between c and h prevents the
  // digraph, although the precomposed letter followed by h forms it.
  const Case cases[] = {
      {"text ends inside a possible digraph", "c", base_of(U'c')},
      {"second letter read once", "cx", concat({base_of(U'c'), {kTailoredX}})},
      {"pending letter begins the next digraph", "cch", concat({base_of(U'c'), {kCh}})},
      {"pending letter without a follower", "ac", concat({base_of(U'a'), base_of(U'c')})},
      {"decomposed letter without its digraph", "\u010Dx",
       concat({base_of(U'\u010D'), {kTailoredX}})},
      {"mark is not a digraph part", "c\u030Ch",
       concat({base_of(U'c'), base_of(U'\u030C'), base_of(U'h')})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(of(c.text), c.elements);
  }
}

TEST_F(CeIterWeighted, AdjustsTheCaseOfFoldedWeights) {
  struct Case {
    const char* what;
    const char* text;
    Elements elements;
  };
  // A code point with no weight of its own borrows that of its folded form, and only the tertiary
  // byte is changed: X takes 0x2F80000005000500 from x and becomes 0x2F80000005008500. For lower
  // case the byte is the larger of 0x05 and the stored one, so long s rises from 0x03 to 0x05 and
  // the micro sign keeps 0x09.
  const Case cases[] = {
      {"own weight unchanged", "x", {kTailoredX}},
      {"upper case", "X", {with_tertiary_byte(kTailoredX, 0x85)}},
      {"lower case keeps at least 0x05", "\u017F", {with_tertiary_byte(kTailoredS, 0x05)}},
      {"lower case keeps a larger byte", "\u00B5", {kTailoredMu}},
      {"titlecase counts as uncased", "\u01C5", {with_tertiary_byte(kTailoredDzCaron, 0x45)}},
      {"upper case dz caron", "\u01C4", {with_tertiary_byte(kTailoredDzCaron, 0x85)}},
      {"no weight for the folded form either", "Y", base_of(U'Y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(of(c.text), c.elements);
  }
}

}  // namespace
}  // namespace ordinel
