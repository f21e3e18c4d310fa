#include "src/facts/build_lookup_tables.hpp"

#include <algorithm>

namespace kiv {

ModelLookupTables build_lookup_tables(const Model& model) {
  ModelLookupTables tables;

  for (const auto& [entry, attachment] : model.attachments) {
    if (!attachment.detached) tables.attachments_by_jot[attachment.jot].push_back(entry);
  }
  // Equal file names fall back to entry order, so that a listing does not depend on the hash map.
  for (auto& [jot, entries] : tables.attachments_by_jot) {
    std::sort(entries.begin(), entries.end(), [&](const EntryId& a, const EntryId& b) {
      const std::string& name_a = model.attachments.at(a).filename;
      const std::string& name_b = model.attachments.at(b).filename;
      if (name_a != name_b) return name_a < name_b;
      return a < b;
    });
  }

  for (const auto& [entry, ident] : model.idents) {
    if (model.entries_with_path.contains(entry)) {
      tables.jots_by_profile[ident.profile].push_back(entry);
    }
  }
  for (auto& [profile, entries] : tables.jots_by_profile) {
    std::sort(entries.begin(), entries.end(), [&](const EntryId& a, const EntryId& b) {
      const std::int64_t id_a = model.idents.at(a).id;
      const std::int64_t id_b = model.idents.at(b).id;
      if (id_a != id_b) return id_a < id_b;
      return a < b;
    });
  }

  for (std::size_t position = 0; position < model.extractions.size(); ++position) {
    const ExtractionRecord& record = model.extractions[position];
    tables.first_extraction_by_entry.try_emplace(record.entry, position);
    // Among equal state_ns the record listed later wins.
    const auto [latest, inserted] =
        tables.latest_extraction_by_of.try_emplace(record.body.of, position);
    if (!inserted && record.state_ns >= model.extractions[latest->second].state_ns) {
      latest->second = position;
    }
  }
  return tables;
}

}  // namespace kiv
