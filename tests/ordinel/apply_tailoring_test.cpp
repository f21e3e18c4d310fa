/*
 * Tests how tailored letters are placed among the base table's primaries, from the small steps up
 * to the whole. The first tests pin choose_anchors, which picks the buckets that keep their base
 * weights, and the byte arithmetic that makes new primaries beside an anchor; bucket_anchor
 * decides which buckets can be candidates at all. The later tests run apply_tailoring on the
 * embedded base table and compare its weights with exact elements. The expected numbers are tied
 * to that table's data, where a has the primary 0x2B000000 and C has 0x2F000000.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ordinel/base/embedded_base_table.hpp"
#include "ordinel/ordered/apply_tailoring.hpp"
#include "ordinel/ordered/choose_anchors.hpp"
#include "ordinel/ordered/primary_bytes.hpp"

namespace ordinel {
namespace {

// A missing value becomes a default AnchorCandidate, which cannot be an anchor but still takes its
// place, so result positions match the input.
std::vector<bool> anchors_of(std::vector<std::optional<std::uint32_t>> primaries) {
  std::vector<AnchorCandidate> candidates;
  for (const auto& p : primaries)
    candidates.push_back(p ? AnchorCandidate{true, *p} : AnchorCandidate{});
  return choose_anchors(candidates);
}

TEST(ChooseAnchors, LongestRisingRunEndingEarliest) {
  using V = std::vector<bool>;
  EXPECT_EQ(anchors_of({5, 3, 4}), (V{false, true, true}));
  // 3, 5 and 3, 4 are equally long; the run that ends at the earlier position wins.
  EXPECT_EQ(anchors_of({3, 5, 4}), (V{true, true, false}));
  // Equal primaries do not rise, so the second 3 cannot join the run.
  EXPECT_EQ(anchors_of({3, 3}), (V{true, false}));
  // 2, 3 and 1, 3 both end at the last position; the earlier start, 2, is kept.
  EXPECT_EQ(anchors_of({std::nullopt, 2, std::nullopt, 1, 3}),
            (V{false, true, false, false, true}));
  EXPECT_EQ(anchors_of({std::nullopt, std::nullopt}), (V{false, false}));
  EXPECT_EQ(anchors_of({}), V{});
}

TEST(PrimaryBytes, LengthLastByteAndExtension) {
  EXPECT_EQ(primary_length(0), 0u);
  EXPECT_EQ(primary_length(0x2F000000), 1u);
  // The length runs to the last non-zero byte, so a zero in the middle counts.
  EXPECT_EQ(primary_length(0x2F000100), 3u);
  EXPECT_EQ(primary_last_byte(0x5E580000), 0x58);
  // The last used byte moves by one and the new byte is appended: 0x2F becomes 0x30 04 going up
  // and 0x2E 06 going down. In 0x5E580000 it is the second byte that moves.
  EXPECT_EQ(primary_extended(0x2F000000, +1, 4), 0x30040000u);
  EXPECT_EQ(primary_extended(0x2F000000, -1, 6), 0x2E060000u);
  EXPECT_EQ(primary_extended(0x5E580000, +1, 0xFE), 0x5E59FE00u);
}

// Only for code points that the base table lists with at least one element.
CollationElement base_first(char32_t cp) {
  return (*base_lookup(base_table(), cp))[0];
}

std::expected<AppliedTailoring, TailoringError> apply(std::vector<std::vector<char32_t>> buckets,
                                                      std::vector<std::string> reorder = {}) {
  BucketTailoring tailoring;
  tailoring.buckets = std::move(buckets);
  tailoring.reorder = std::move(reorder);
  return apply_tailoring(tailoring, base_table());
}

TEST(BucketAnchor, NeedsOneSharedPrimaryAndASingleElementMember) {
  const BaseTable& base = base_table();
  const auto aa = bucket_anchor(std::vector<char32_t>{U'A', U'a'}, base);
  ASSERT_TRUE(aa.has_value());
  // The primary fills the upper 32 bits, the secondary the next 16 and the tertiary the low 16. A
  // and a differ only in the tertiary, 0x9C against 0x05, and come back in member order.
  EXPECT_EQ(*aa, (std::vector<CollationElement>{0x2B0000000500'9C00, 0x2B0000000500'0500}));
  // é shares e's primary and its accent is primary-ignorable.
  EXPECT_TRUE(bucket_anchor(std::vector<char32_t>{U'e', U'é'}, base).has_value());
  EXPECT_FALSE(bucket_anchor(std::vector<char32_t>{U'é'}, base).has_value()) << "no single letter";
  EXPECT_FALSE(bucket_anchor(std::vector<char32_t>{U'ŉ', U'N', U'n'}, base).has_value())
      << "ŉ carries two primaries";
  EXPECT_FALSE(bucket_anchor(std::vector<char32_t>{U'a', U'b'}, base).has_value());
  EXPECT_FALSE(bucket_anchor(std::vector<char32_t>{U'\0', U'a'}, base).has_value())
      << "a completely ignorable member";
  EXPECT_FALSE(bucket_anchor(std::vector<char32_t>{U'\u4E00'}, base).has_value()) << "implicit";
}

TEST(ApplyTailoring, EmptyTailoringChangesNothing) {
  const auto applied = apply({});
  ASSERT_TRUE(applied.has_value());
  EXPECT_TRUE(applied->weights.empty());
  EXPECT_FALSE(applied->reorder.has_value());
}

TEST(ApplyTailoring, InsertsAfterAndBeforeAnchors) {
  // Ĉ ĉ follow C c; unanchorable first buckets go below the first anchor.
  const auto applied = apply({{U'ŝ'}, {U'ĝ'}, {U'C', U'c'}, {U'Ĉ', U'ĉ'}, {U'D', U'd'}});
  ASSERT_TRUE(applied.has_value()) << debug_tailoring_error(applied.error());
  const auto& w = applied->weights;
  // Buckets before the first anchor step down from C's 0x2F to 0x2E and take the second bytes 0x04
  // and 0x06 in bucket order, so ŝ sorts before ĝ and both before C.
  EXPECT_EQ(w.at(U'ŝ'), make_element(0x2E040000, 0x0500, 0x05));
  EXPECT_EQ(w.at(U'ĝ'), make_element(0x2E060000, 0x0500, 0x05));
  EXPECT_EQ(w.at(U'C'), clear_reserved_bits(base_first(U'C')));
  EXPECT_EQ(w.at(U'Ĉ'), make_element(0x30040000, 0x0500, 0x9C)) << "keeps its base tertiary";
  EXPECT_EQ(w.at(U'ĉ'), make_element(0x30040000, 0x0500, 0x05));
  EXPECT_EQ(w.at(U'D'), clear_reserved_bits(base_first(U'D')));
}

TEST(ApplyTailoring, TertiaryOfMembersWithoutBaseTertiary) {
  // U+0000 has an all-zero element: the first of several members takes 0x85, the others 0x05.
  const auto applied = apply({{U'A', U'a'}, {U'\0', U'\x01'}});
  ASSERT_TRUE(applied.has_value());
  EXPECT_EQ(applied->weights.at(U'\0'), make_element(0x2C040000, 0x0500, 0x85));
  EXPECT_EQ(applied->weights.at(U'\x01'), make_element(0x2C040000, 0x0500, 0x05));
}

TEST(ApplyTailoring, ReorderMovesLeadBytesOfMappedElements) {
  const auto applied = apply({{U'Е', U'е'}, {U'Ё', U'ё'}, {U'\0'}}, {"Cyrl"});
  ASSERT_TRUE(applied.has_value());
  ASSERT_TRUE(applied->reorder.has_value());
  EXPECT_EQ((*applied->reorder)[0x62], 0x2A);
  // Only the lead byte is remapped. The insertions after е come from its second byte, 0x28 + 1 =
  // 0x29, followed by 0x04 and 0x06.
  EXPECT_EQ(primary_weight(applied->weights.at(U'е')), 0x2A280000u);
  EXPECT_EQ(primary_weight(applied->weights.at(U'ё')), 0x2A290400u);
  EXPECT_EQ(primary_weight(applied->weights.at(U'\0')), 0x2A290600u);
}

// Buckets of one unanchorable letter each: Latin letters with a mark, U+1E00 onwards.
std::vector<std::vector<char32_t>> unanchored(int count) {
  std::vector<std::vector<char32_t>> buckets;
  for (int i = 0; i < count; ++i) buckets.push_back({static_cast<char32_t>(0x1E00 + i)});
  return buckets;
}

TEST(ApplyTailoring, GapAndAnchorLimits) {
  auto fits = unanchored(126);
  fits.insert(fits.begin(), {U'a'});
  const auto applied = apply(fits);
  ASSERT_TRUE(applied.has_value()) << debug_tailoring_error(applied.error());
  // Inserted bytes go from 0x04 to 0xFE in steps of two, which makes 126 places: the last is 0x04
  // + 2 * 125 = 0xFE. One bucket more fails, and the error carries the number of buckets that
  // wanted the gap.
  EXPECT_EQ(primary_weight(applied->weights.at(0x1E00 + 125)), 0x2CFE0000u);

  auto too_many = unanchored(127);
  too_many.insert(too_many.begin(), {U'a'});
  EXPECT_EQ(apply(too_many).error(), TailoringError{TailoringError::PrimaryGapExhausted{127}});

  // Without an anchor there is no primary to build on, however few the buckets.
  EXPECT_EQ(apply(unanchored(3)).error(), TailoringError{TailoringError::UnanchoredInsertion{}});

  // U+FFFF has the primary 0xFFFF0000: its last byte leaves no room after it. U+FFFE
  // (0x02000000) leaves none before it.
  EXPECT_EQ(apply({{U'\uFFFF'}, {U'é'}}).error(), TailoringError{TailoringError::AnchorTooDeep{1}});
  // The error's number is the position of the bucket that could not be placed, not of the anchor:
  // é is bucket 0 here and bucket 1 above.
  EXPECT_EQ(apply({{U'é'}, {U'\uFFFE'}}).error(), TailoringError{TailoringError::AnchorTooDeep{0}});
}

TEST(ApplyTailoring, ReorderErrorsComeFirst) {
  // This bucket alone would fail as UnanchoredInsertion, so the group error shows that reorder
  // names are checked before buckets are placed.
  EXPECT_EQ(apply(unanchored(1), {"Hani"}).error(),
            TailoringError{TailoringError::UnsupportedReorderGroup{"Hani"}});
  // Names are checked even when there are no buckets.
  EXPECT_EQ(apply({}, {"Nope"}).error(),
            TailoringError{TailoringError::UnknownReorderGroup{"Nope"}});
}

}  // namespace
}  // namespace ordinel
