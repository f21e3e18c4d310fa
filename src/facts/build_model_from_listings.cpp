#include "src/facts/build_model_from_listings.hpp"

#include <algorithm>
#include <string_view>

#include "src/facts/build_lookup_tables.hpp"
#include "src/facts/decode_facts.hpp"
#include "src/facts/parse_uuid.hpp"

namespace kiv {

namespace {

using vault::cartulor::Fact;

void add_paths(Model& model, std::vector<vault::cartulor::PathEntry>& paths) {
  constexpr std::string_view kSpacePrefix = "space/";
  for (auto& row : paths) {
    const auto entry = parse_uuid(row.entry_id);
    if (!entry) continue;
    model.entries_with_path.insert(*entry);
    const std::string_view path = row.path;
    if (!path.starts_with(kSpacePrefix)) continue;
    const std::string_view rest = path.substr(kSpacePrefix.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) continue;
    TextPair key{std::string(rest.substr(0, slash)), std::string(rest.substr(slash + 1))};
    model.space_files.insert_or_assign(key, *entry);
    model.space_file_of_entry.insert_or_assign(*entry, std::move(key));
  }
}

// Records of one kind into an entry-keyed map; a later pair for the same entry replaces.
template <typename Record>
void fill_by_entry(std::unordered_map<EntryId, Record>& map, std::vector<Fact> facts) {
  auto decoded = decode_facts<Record>(std::move(facts));
  map.reserve(decoded.size());
  for (auto& [entry, record] : decoded) map.insert_or_assign(entry, std::move(record));
}

// Named records are kept only for entries that have a path; an equal key listed later replaces.
template <typename Record, typename Map, typename KeyOf>
void fill_named(const Model& model, Map& map, std::vector<Fact> facts, KeyOf key_of) {
  for (auto& [entry, record] : decode_facts<Record>(std::move(facts))) {
    if (!model.entries_with_path.contains(entry)) continue;
    auto key = key_of(record);
    map.insert_or_assign(std::move(key), NamedRecord<Record>{entry, std::move(record)});
  }
}

const std::string* string_member(const Fact& fact, std::string_view key) {
  const auto* value = fact.body.find(key);
  return value == nullptr ? nullptr : value->if_string();
}

}  // namespace

Model build_model_from_listings(ModelListings listings) {
  Model model;
  add_paths(model, listings.paths);

  for (auto& [entry, ident] : decode_facts<Ident>(std::move(listings.idents))) {
    model.entry_by_ident.insert_or_assign({ident.profile, ident.id}, entry);
    model.idents.insert_or_assign(entry, std::move(ident));
  }
  fill_by_entry(model.births, std::move(listings.births));
  fill_by_entry(model.parsed_indexes, std::move(listings.parsed_indexes));
  fill_by_entry(model.applied_overlays, std::move(listings.applied_overlays));
  for (auto& [entry, index] : decode_facts<ObsidianIndex>(std::move(listings.obsidian_indexes))) {
    if (index.has_content()) model.obsidian_indexes.insert_or_assign(entry, std::move(index));
  }
  fill_named<ProfileConfig>(model, model.profiles, std::move(listings.profiles),
                            [](const ProfileConfig& profile) { return profile.name; });
  for (auto& [entry, counter] : decode_facts<CounterBody>(std::move(listings.counters))) {
    model.counters.insert_or_assign(entry, counter.value);
  }
  fill_by_entry(model.attachments, std::move(listings.attachments));
  for (const Fact& fact : listings.mime_types) {
    if (const auto* mime = string_member(fact, "mime_type")) {
      model.mime_types.insert_or_assign(fact.entry, *mime);
    }
  }
  for (const auto& content : listings.contents) {
    model.content_blobs.insert_or_assign(content.entry, content.blob);
  }
  fill_named<SpaceBody>(model, model.spaces, std::move(listings.spaces),
                        [](const SpaceBody& space) { return space.name; });
  fill_named<TemplateBody>(model, model.templates, std::move(listings.templates),
                           [](const TemplateBody& t) {
                             return TextPair{t.profile, t.name};
                           });
  fill_named<SavedQueryBody>(model, model.saved_queries, std::move(listings.saved_queries),
                             [](const SavedQueryBody& q) {
                               return TextPair{q.profile, q.name};
                             });
  model.extractions.reserve(listings.extractions.size());
  for (const auto& indexed : listings.extractions) {
    if (auto body = decode_body<ExtractionBody>(indexed.fact.body)) {
      model.extractions.push_back({std::move(*body), indexed.fact.entry, indexed.state_ns});
    }
  }
  for (const auto& indexed : listings.blob_refs) {
    const auto [known, inserted] =
        model.blob_ref_ns.try_emplace(indexed.fact.entry, indexed.state_ns);
    if (!inserted) known->second = std::max(known->second, indexed.state_ns);
  }
  // Only the marker of the entry with the smallest id counts, whatever the others say. The
  // listing is in entry order already; the minimum keeps that true for any listing.
  const auto marker =
      std::min_element(listings.vault_markers.begin(), listings.vault_markers.end(),
                       [](const Fact& a, const Fact& b) { return a.entry < b.entry; });
  if (marker != listings.vault_markers.end()) {
    if (const auto* protocol = string_member(*marker, "protocol")) model.protocol = *protocol;
  }

  model.lookup_tables = build_lookup_tables(model);
  return model;
}

}  // namespace kiv
