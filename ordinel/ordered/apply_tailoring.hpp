#pragma once
// Applying a bucket tailoring: buckets whose members already share a base primary keep it where
// they can (the anchors); every other bucket gets a fresh primary just after the anchor before
// it, or just before the first anchor.

#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "ordinel/base/base_table.hpp"
#include "ordinel/collator/applied_tailoring.hpp"
#include "ordinel/collator/tailoring_error.hpp"
#include "ordinel/ordered/bucket_tailoring.hpp"

namespace ordinel {

// The per-character weights of a plain collator and, with reorder names, the lead-byte table.
// The empty tailoring gives empty weights and no table, and cannot fail.
std::expected<AppliedTailoring, TailoringError> apply_tailoring(const BucketTailoring& tailoring,
                                                                const BaseTable& base);

// The elements (reserved bits cleared) that a bucket's members keep when the bucket is an
// anchor, one per member, or nothing when it cannot be one: every member must share one base
// primary, any further elements of theirs must be primary-ignorable, and at least one member
// must be exactly that letter (a single element).
std::optional<std::vector<CollationElement>> bucket_anchor(std::span<const char32_t> members,
                                                           const BaseTable& base);

}  // namespace ordinel
