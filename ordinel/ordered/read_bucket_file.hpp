#pragma once
// The reader of bucket files: UTF-8 text, one bucket per line, with "#!" directives (locale,
// aliases, tier, reorder, cldr, gen) and "#" comments in front.

#include <expected>
#include <string_view>

#include "ordinel/collator/tailoring_error.hpp"
#include "ordinel/ordered/bucket_tailoring.hpp"

namespace ordinel {

// Lines end at "\n" (a "\r" before it belongs to the separator) and are trimmed of White_Space;
// white space inside a bucket line separates nothing and is skipped. Fails on the first
// problem: a code point listed twice (Duplicate), a bucket line without code points
// (EmptyBucket), an unknown directive or tier word (UnknownDirective). Ill-formed UTF-8 reads
// as U+FFFD.
std::expected<BucketTailoring, TailoringError> read_bucket_file(std::string_view contents);

}  // namespace ordinel
