#pragma once
// The listings of the model build with their bodies decoded: what the model is assembled from,
// whichever route read them (facts decoded from their JSON trees, or rows read straight from
// their text).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/facts/decode_facts.hpp"
#include "src/facts/entry_records.hpp"
#include "src/facts/index_records.hpp"
#include "src/facts/model.hpp"
#include "src/facts/model_listings.hpp"
#include "src/facts/obsidian_records.hpp"

namespace kiv {

struct DecodedListings {
  std::vector<vault::cartulor::PathEntry> paths;
  std::vector<DecodedFact<Ident>> idents;
  std::vector<DecodedFact<Birth>> births;
  std::vector<DecodedFact<ParsedIndex>> parsed_indexes;
  std::vector<DecodedFact<AppliedOverlay>> applied_overlays;
  std::vector<DecodedFact<ObsidianIndex>> obsidian_indexes;
  std::vector<DecodedFact<ProfileConfig>> profiles;
  std::vector<DecodedFact<CounterBody>> counters;
  std::vector<DecodedFact<AttachmentBody>> attachments;
  std::vector<std::pair<EntryId, std::string>> mime_types;  // string "mime_type" values only
  std::vector<vault::cartulor::EntryContent> contents;
  std::vector<DecodedFact<SpaceBody>> spaces;
  std::vector<DecodedFact<TemplateBody>> templates;
  std::vector<DecodedFact<SavedQueryBody>> saved_queries;
  std::vector<ExtractionRecord> extractions;
  std::vector<std::pair<EntryId, std::int64_t>> blob_refs;  // entry and state_ns of every fact
  // The vault markers' entries, and the "protocol" string of the one of the smallest entry id.
  std::vector<EntryId> vault_marker_entries;
  std::optional<std::string> first_marker_protocol;

  bool operator==(const DecodedListings&) const = default;
};

// The generic route: the facts' JSON trees decoded by decode_body.
DecodedListings decode_listings(ModelListings listings);

// Assembles the model; nothing here fails. The model has no view and no state yet.
Model build_model_from_decoded(DecodedListings listings);

}  // namespace kiv
