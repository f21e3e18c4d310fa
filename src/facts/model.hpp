#pragma once
// The in-memory view of one state of a vault: the decoded records of its entries, kind by kind,
// the named configuration records, the extraction records and the vault's protocol. Built once
// per call of q and read only afterwards.
//
// Maps keyed by EntryId are hash tables of unspecified order; whoever lists entries sorts them.
// The named records are kept in maps ordered by the bytes of their keys.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "src/facts/entry_records.hpp"
#include "src/facts/entry_table.hpp"
#include "src/facts/index_records.hpp"
#include "src/facts/obsidian_records.hpp"
#include "vault/cartulor/fact/entry_id.hpp"
#include "vault/cartulor/vault/snapshot.hpp"
#include "vault/cartulor/vault/vault.hpp"
#include "vault/hordel/hash.hpp"

namespace kiv {

using vault::cartulor::EntryId;

// A space name and a path within that space; also a (profile, name) key.
using TextPair = std::pair<std::string, std::string>;

// A named record together with the entry whose fact gave it.
template <typename Record>
struct NamedRecord {
  EntryId entry;
  Record record;

  bool operator==(const NamedRecord&) const = default;
};

// One kiv/extraction fact: its body, its entry (which holds the extracted text) and the
// created_at_ns of the state that added it.
struct ExtractionRecord {
  ExtractionBody body;
  EntryId entry;
  std::int64_t state_ns = 0;

  bool operator==(const ExtractionRecord&) const = default;
};

// What the lookups answer from, derived from the maps once when the model is built, so that a
// question per jot never scans every record. Entries only: the records stay in the model's maps.
struct ModelLookupTables {
  // By the owning jot's id text as written; detached attachments left out; by file name bytes.
  std::unordered_map<std::string, std::vector<EntryId>> attachments_by_jot;
  // By profile text; only entries with a path; by the Ident's id.
  std::unordered_map<std::string, std::vector<EntryId>> jots_by_profile;
  // By the `of` text: the position in `extractions` of the latest extraction.
  std::unordered_map<std::string, std::size_t> latest_extraction_by_of;
  // By entry: the position in `extractions` of its first record.
  EntryTable<std::size_t> first_extraction_by_entry;
};

struct Model {
  Model() = default;
  Model(Model&&) noexcept = default;
  Model& operator=(Model&&) noexcept = default;
  // A model owns its snapshot; copies would have to share it.
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  vault::hordel::Hash state;
  // Present when an earlier state was asked for; every read of the model then goes through it.
  std::optional<vault::cartulor::Snapshot> snapshot;
  // The opened vault, which outlives the model; read when there is no snapshot.
  const vault::cartulor::Vault* vault = nullptr;

  EntrySet entries_with_path;
  std::map<TextPair, EntryId> space_files;  // (space, path) to entry
  EntryTable<TextPair> space_file_of_entry;
  EntryTable<Ident> idents;
  std::map<std::pair<std::string, std::int64_t>, EntryId> entry_by_ident;
  EntryTable<Birth> births;
  EntryTable<ParsedIndex> parsed_indexes;
  EntryTable<AppliedOverlay> applied_overlays;
  EntryTable<ObsidianIndex> obsidian_indexes;  // only those with content
  std::map<std::string, NamedRecord<ProfileConfig>, std::less<>> profiles;
  EntryTable<std::int64_t> counters;
  EntryTable<AttachmentBody> attachments;
  EntryTable<std::string> mime_types;
  EntryTable<vault::hordel::Hash> content_blobs;
  std::map<std::string, NamedRecord<SpaceBody>, std::less<>> spaces;
  std::map<TextPair, NamedRecord<TemplateBody>> templates;        // by (profile, name)
  std::map<TextPair, NamedRecord<SavedQueryBody>> saved_queries;  // by (profile, name)
  std::vector<ExtractionRecord> extractions;                      // in index order
  EntryTable<std::int64_t> blob_ref_ns;  // greatest state_ns of core/blob-ref
  std::optional<std::string> protocol;

  ModelLookupTables lookup_tables;

  // The snapshot when there is one, else the vault; null only for a model built without a view.
  const vault::cartulor::VaultReads* view() const {
    if (snapshot) return &*snapshot;
    return vault;
  }
};

}  // namespace kiv
