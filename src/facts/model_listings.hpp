#pragma once
// Everything the model is built from: the paths of the index and the sixteen listings, in the
// order in which they are read. A latest listing holds the newest fact of its kind per entry, in
// entry id order; an every-fact listing holds all facts of its kind in index order.

#include <vector>

#include "vault/cartulor/fact/fact.hpp"
#include "vault/cartulor/index/index_readers.hpp"
#include "vault/cartulor/vault/vault_reads.hpp"

namespace kiv {

struct ModelListings {
  std::vector<vault::cartulor::PathEntry> paths;          // every path, in path order
  std::vector<vault::cartulor::Fact> idents;              // 1: kiv/id, latest
  std::vector<vault::cartulor::Fact> births;              // 2: kiv/jot, latest
  std::vector<vault::cartulor::Fact> parsed_indexes;      // 3: jot/index, latest
  std::vector<vault::cartulor::Fact> applied_overlays;    // 4: kiv/applied, latest
  std::vector<vault::cartulor::Fact> obsidian_indexes;    // 5: obsidian/index, latest
  std::vector<vault::cartulor::Fact> profiles;            // 6: kiv/profile, latest
  std::vector<vault::cartulor::Fact> counters;            // 7: kiv/counter, latest
  std::vector<vault::cartulor::Fact> attachments;         // 8: kiv/attachment, latest
  std::vector<vault::cartulor::Fact> mime_types;          // 9: core/mime, latest
  std::vector<vault::cartulor::EntryContent> contents;    // 10: entries with content
  std::vector<vault::cartulor::Fact> spaces;              // 11: kiv/space, latest
  std::vector<vault::cartulor::Fact> templates;           // 12: kiv/template, latest
  std::vector<vault::cartulor::Fact> saved_queries;       // 13: kiv/saved-query, latest
  std::vector<vault::cartulor::IndexedFact> extractions;  // 14: kiv/extraction, every fact
  std::vector<vault::cartulor::IndexedFact> blob_refs;    // 15: core/blob-ref, every fact
  std::vector<vault::cartulor::Fact> vault_markers;       // 16: kiv/vault, latest
};

}  // namespace kiv
