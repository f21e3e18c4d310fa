/*
 * Turns the buckets of a tailoring into one collation element per member. bucket_anchor finds the
 * buckets that could keep their base weights, choose_anchors picks a rising subset of them, and a
 * walk in bucket order copies the anchors' elements and makes new primaries for the other buckets.
 * Reordering comes last, because anchors and gaps are worked out on base primaries and it rewrites
 * the lead bytes of finished elements.
 */
#include "ordinel/ordered/apply_tailoring.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "ordinel/base/reorder_table.hpp"
#include "ordinel/ordered/choose_anchors.hpp"
#include "ordinel/ordered/primary_bytes.hpp"
#include "platform/expected/propagate.hpp"

namespace ordinel {

namespace {

// Tertiary bytes of inserted members that the base table gives none: the first member of a
// bucket of several is taken as its upper-case form.
constexpr std::uint8_t kFirstOfSeveralTertiary = 0x85;

// A non-zero tertiary from the member's first base element wins, so that differences the base
// table makes on the third level survive in an inserted bucket.
std::uint8_t inserted_tertiary(const BaseTable& base, char32_t member, bool first_of_several) {
  if (const std::optional<BaseElements> elements = base_lookup(base, member);
      elements && !elements->empty()) {
    if (const std::uint8_t tertiary = tertiary_byte((*elements)[0]); tertiary != 0) {
      return tertiary;
    }
  }
  return first_of_several ? kFirstOfSeveralTertiary : kCommonTertiary;
}

std::unexpected<TailoringError> too_deep(std::size_t bucket) {
  return std::unexpected(TailoringError{TailoringError::AnchorTooDeep{bucket}});
}

}  // namespace

std::optional<std::vector<CollationElement>> bucket_anchor(std::span<const char32_t> members,
                                                           const BaseTable& base) {
  std::vector<CollationElement> recorded;
  recorded.reserve(members.size());
  std::optional<std::uint32_t> primary;
  for (const char32_t member : members) {
    const std::optional<BaseElements> elements = base_lookup(base, member);
    if (!elements || elements->empty()) return std::nullopt;
    for (std::uint32_t i = 1; i < elements->size(); ++i) {
      // A second element with a primary means that the member sorts as more than one letter, which
      // a single kept element could not express.
      if (primary_weight((*elements)[i]) != 0) return std::nullopt;
    }
    recorded.push_back(clear_reserved_bits((*elements)[0]));
    // Only a single-element member may set the primary. Members recorded before it are compared
    // with it in the loop below.
    if (!primary && elements->size() == 1) primary = primary_weight((*elements)[0]);
  }
  // An empty bucket also ends here, so a returned anchor has at least one element and the caller
  // may read its front.
  if (!primary || *primary == 0) return std::nullopt;
  for (const CollationElement e : recorded) {
    if (primary_weight(e) != *primary) return std::nullopt;
  }
  return recorded;
}

std::expected<AppliedTailoring, TailoringError> apply_tailoring(const BucketTailoring& tailoring,
                                                                const BaseTable& base) {
  AppliedTailoring applied;
  if (!tailoring.reorder.empty()) {
    ReorderTable table = KIV_TRY(build_reorder_table(base, tailoring.reorder));
    applied.reorder = table;
  }

  const std::size_t count = tailoring.buckets.size();
  std::vector<std::optional<std::vector<CollationElement>>> anchors;
  std::vector<AnchorCandidate> candidates;
  anchors.reserve(count);
  candidates.reserve(count);
  for (const std::vector<char32_t>& bucket : tailoring.buckets) {
    anchors.push_back(bucket_anchor(bucket, base));
    candidates.push_back(anchors.back()
                             ? AnchorCandidate{true, primary_weight(anchors.back()->front())}
                             : AnchorCandidate{});
  }
  const std::vector<bool> chosen = choose_anchors(candidates);
  std::optional<std::uint32_t> first_anchor;
  // Buckets ahead of the first anchor are placed relative to it, so its primary must be known
  // before the walk starts.
  for (std::size_t i = 0; i < count && !first_anchor; ++i) {
    if (chosen[i]) first_anchor = candidates[i].primary;
  }

  std::optional<std::uint32_t> anchor;
  std::uint32_t since_anchor = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::vector<char32_t>& bucket = tailoring.buckets[i];
    if (chosen[i]) {
      for (std::size_t m = 0; m < bucket.size(); ++m) {
        applied.weights.insert_or_assign(bucket[m], (*anchors[i])[m]);
      }
      anchor = candidates[i].primary;
      since_anchor = 0;
      continue;
    }

    ++since_anchor;
    // The gap byte runs 4, 6, 8 and so on, which keeps successive insertions in bucket order. The
    // 126th bucket after an anchor gets 254; the 127th would need 256 and fails.
    const std::uint32_t gap = 2 * since_anchor + 2;
    if (gap > 0xFF) {
      return std::unexpected(TailoringError{TailoringError::PrimaryGapExhausted{since_anchor}});
    }
    std::uint32_t primary = 0;
    const auto gap_byte = static_cast<std::uint8_t>(gap);
    if (anchor) {
      // Extending needs a free fourth byte, and a last byte of FF would carry when raised.
      if (primary_length(*anchor) == 4 || primary_last_byte(*anchor) == 0xFF) return too_deep(i);
      // For example, anchor 0x2A400000 with gap 4 gives 0x2A410400.
      primary = primary_extended(*anchor, +1, gap_byte);
    } else {
      if (!first_anchor) {
        return std::unexpected(TailoringError{TailoringError::UnanchoredInsertion{}});
      }
      // The last byte is lowered by one here, and the lower limit of 4 keeps the result at 3 or
      // more.
      if (*first_anchor == 0 || primary_length(*first_anchor) == 4 ||
          primary_last_byte(*first_anchor) < 4) {
        return too_deep(i);
      }
      // For example, first anchor 0x2A400000 gives 0x2A3F0400, then 0x2A3F0600, both still below
      // the anchor.
      primary = primary_extended(*first_anchor, -1, gap_byte);
    }
    for (std::size_t m = 0; m < bucket.size(); ++m) {
      // Members of one bucket share primary and secondary, so only this byte can tell them apart.
      const std::uint8_t tertiary = inserted_tertiary(base, bucket[m], m == 0 && bucket.size() > 1);
      applied.weights.insert_or_assign(bucket[m],
                                       make_element(primary, kCommonSecondary, tertiary));
    }
  }

  if (applied.reorder) {
    for (auto& [cp, element] : applied.weights) {
      // An element without a primary has no lead byte to map.
      if (primary_weight(element) == 0) continue;
      const auto lead = static_cast<std::uint8_t>(element >> 56);
      element = (element & ~(CollationElement{0xFF} << 56)) |
                (CollationElement{(*applied.reorder)[lead]} << 56);
    }
  }
  return applied;
}

}  // namespace ordinel
