#pragma once
// The weighted builder: turns a JSON tailoring spec into the tables of a Weighted collator.
// Alphabet entries whose head already has a single base element keep it where a longest chain
// of rising base primaries allows (the anchors); every other entry gets a fresh primary just
// after the anchor before it, or just before the first anchor. Tie-group members share their
// head's primary with rising secondaries; the listed letters borrow or derive their weights from
// alphabet letters; digraphs and decompositions are collected for the iterator; the reorder
// table moves whole scripts.

#include <expected>

#include "ordinel/base/base_table.hpp"
#include "ordinel/collator/collator_tables.hpp"
#include "ordinel/collator/tailoring_error.hpp"
#include "ordinel/fold/fold_table.hpp"
#include "ordinel/weighted/tailoring_rules.hpp"

namespace ordinel {

// The first failure ends the build: AmbiguousDigraphs, the reorder errors, then per alphabet
// entry UnanchoredInsertion, PrimaryGapExhausted, AnchorTooDeep, Malformed (an entry of more than
// two code points), SecondaryGapExhausted, Malformed (an equivalents key), then the Malformed
// texts of derived letters, digraphs and decompositions.
std::expected<CollatorTables::Weighted, TailoringError> build_weighted(const TailoringSpec& spec,
                                                                       const BaseTable& base,
                                                                       const FoldTable& fold);

}  // namespace ordinel
