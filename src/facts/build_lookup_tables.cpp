#include "src/facts/build_lookup_tables.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv {

ModelLookupTables build_lookup_tables(const Model& model) {
  ModelLookupTables tables;

  // Each list is sorted once over all entries, with its key beside each entry rather than looked
  // up at every comparison, and then dealt out in that order.
  {
    struct Keyed {
      const std::string* jot;
      const std::string* filename;
      EntryId entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(model.attachments.size());
    for (const auto& [entry, attachment] : model.attachments) {
      if (!attachment.detached) keyed.push_back({&attachment.jot, &attachment.filename, entry});
    }
    // Equal file names fall back to entry order, so that a listing does not depend on the hash
    // map.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      if (*a.filename != *b.filename) return *a.filename < *b.filename;
      return a.entry < b.entry;
    });
    for (const Keyed& item : keyed) tables.attachments_by_jot[*item.jot].push_back(item.entry);
  }

  {
    struct Keyed {
      const std::string* profile;
      std::int64_t id;
      EntryId entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(model.idents.size());
    for (const auto& [entry, ident] : model.idents) {
      if (model.entries_with_path.contains(entry))
        keyed.push_back({&ident.profile, ident.id, entry});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      if (a.id != b.id) return a.id < b.id;
      return a.entry < b.entry;
    });
    for (const Keyed& item : keyed) tables.jots_by_profile[*item.profile].push_back(item.entry);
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
