/*
 * Turns raw listings into a model in two steps: one decodes fact bodies into typed records, the
 * other moves those records into the model's maps. Callers that already hold decoded records enter
 * at the second step, so both routes fill the maps by the same rules. Paths go in first because
 * named records are filtered by them, and the lookup tables come last because they are computed
 * from the filled maps.
 */
#include "src/facts/build_model_from_listings.hpp"

#include <algorithm>
#include <string_view>

#include "src/facts/build_lookup_tables.hpp"
#include "src/facts/decode_facts.hpp"
#include "src/facts/decoded_listings.hpp"
#include "src/facts/parse_uuid.hpp"

namespace kiv {

namespace {

using vault::cartulor::Fact;

// A path is split at the first slash after the prefix, so "space/work/notes/a.md" gives the key
// {"work", "notes/a.md"}. A path such as "space/work" has no second slash: its entry still counts
// as having a path, but it is no space file.
void add_paths(Model& model, std::vector<vault::cartulor::PathEntry>& paths) {
  constexpr std::string_view kSpacePrefix = "space/";
  model.entries_with_path.reserve(paths.size());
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
    // The key is copied here and moved only on the next line, so the order matters. When two rows
    // give the same key, the later entry takes it in this map, while the reverse map keeps the key
    // for both entries.
    model.space_files.insert_or_assign(key, *entry);
    model.space_file_of_entry.insert_or_assign(*entry, std::move(key));
  }
}

// Records of one kind into an entry-keyed map; a later pair for the same entry replaces.
template <typename Record>
void fill_by_entry(EntryTable<Record>& map, std::vector<DecodedFact<Record>>& decoded) {
  map.reserve(decoded.size());
  for (auto& [entry, record] : decoded) map.insert_or_assign(entry, std::move(record));
}

// Named records are kept only for entries that have a path; an equal key listed later replaces.
template <typename Record, typename Map, typename KeyOf>
void fill_named(const Model& model, Map& map, std::vector<DecodedFact<Record>>& decoded,
                KeyOf key_of) {
  for (auto& [entry, record] : decoded) {
    // This relies on add_paths having run; with no paths filled in, every named record would be
    // dropped.
    if (!model.entries_with_path.contains(entry)) continue;
    // The key is taken before the record is moved from, and the callers' key functions return it
    // by value, so it does not depend on the record afterwards.
    auto key = key_of(record);
    map.insert_or_assign(std::move(key), NamedRecord<Record>{entry, std::move(record)});
  }
}

// Null stands both for a missing member and for one that is not a string, so callers skip the two
// alike.
const std::string* string_member(const Fact& fact, std::string_view key) {
  const auto* value = fact.body.find(key);
  return value == nullptr ? nullptr : value->if_string();
}

}  // namespace

DecodedListings decode_listings(ModelListings listings) {
  DecodedListings decoded;
  decoded.paths = std::move(listings.paths);
  decoded.idents = decode_facts<Ident>(std::move(listings.idents));
  decoded.births = decode_facts<Birth>(std::move(listings.births));
  decoded.parsed_indexes = decode_facts<ParsedIndex>(std::move(listings.parsed_indexes));
  decoded.applied_overlays = decode_facts<AppliedOverlay>(std::move(listings.applied_overlays));
  decoded.obsidian_indexes = decode_facts<ObsidianIndex>(std::move(listings.obsidian_indexes));
  decoded.profiles = decode_facts<ProfileConfig>(std::move(listings.profiles));
  decoded.counters = decode_facts<CounterBody>(std::move(listings.counters));
  decoded.attachments = decode_facts<AttachmentBody>(std::move(listings.attachments));
  for (const Fact& fact : listings.mime_types) {
    if (const auto* mime = string_member(fact, "mime_type")) {
      decoded.mime_types.emplace_back(fact.entry, *mime);
    }
  }
  decoded.contents = std::move(listings.contents);
  decoded.spaces = decode_facts<SpaceBody>(std::move(listings.spaces));
  decoded.templates = decode_facts<TemplateBody>(std::move(listings.templates));
  decoded.saved_queries = decode_facts<SavedQueryBody>(std::move(listings.saved_queries));
  // Records that decode keep their listing order, which matters later: the lookup tables settle
  // equal state_ns by position in this list.
  decoded.extractions.reserve(listings.extractions.size());
  for (const auto& indexed : listings.extractions) {
    if (auto body = decode_body<ExtractionBody>(indexed.fact.body)) {
      decoded.extractions.push_back({std::move(*body), indexed.fact.entry, indexed.state_ns});
    }
  }
  decoded.blob_refs.reserve(listings.blob_refs.size());
  for (const auto& indexed : listings.blob_refs) {
    decoded.blob_refs.emplace_back(indexed.fact.entry, indexed.state_ns);
  }
  // Only the marker of the entry with the smallest id counts, whatever the others say. The
  // listing is in entry order already; the minimum keeps that true for any listing.
  const auto marker =
      std::min_element(listings.vault_markers.begin(), listings.vault_markers.end(),
                       [](const Fact& a, const Fact& b) { return a.entry < b.entry; });
  for (const Fact& fact : listings.vault_markers)
    decoded.vault_marker_entries.push_back(fact.entry);
  // With no markers the minimum is the end iterator and must not be read. If the chosen marker has
  // no string protocol, the field stays unset even when another marker has one.
  if (marker != listings.vault_markers.end()) {
    if (const auto* protocol = string_member(*marker, "protocol")) {
      decoded.first_marker_protocol = *protocol;
    }
  }
  return decoded;
}

Model build_model_from_decoded(DecodedListings listings) {
  Model model;
  add_paths(model, listings.paths);

  model.idents.reserve(listings.idents.size());
  for (auto& [entry, ident] : listings.idents) {
    // The profile is copied into the key before the next line moves the record away. Two entries
    // with the same profile and id both stay in idents, but only the later one is found through
    // this map.
    model.entry_by_ident.insert_or_assign({ident.profile, ident.id}, entry);
    model.idents.insert_or_assign(entry, std::move(ident));
  }
  fill_by_entry(model.births, listings.births);
  fill_by_entry(model.parsed_indexes, listings.parsed_indexes);
  fill_by_entry(model.applied_overlays, listings.applied_overlays);
  for (auto& [entry, index] : listings.obsidian_indexes) {
    // An index without content is passed over rather than stored, so it does not replace one with
    // content listed earlier for the same entry.
    if (index.has_content()) model.obsidian_indexes.insert_or_assign(entry, std::move(index));
  }
  fill_named(model, model.profiles, listings.profiles,
             [](const ProfileConfig& profile) { return profile.name; });
  for (auto& [entry, counter] : listings.counters) {
    model.counters.insert_or_assign(entry, counter.value);
  }
  fill_by_entry(model.attachments, listings.attachments);
  for (auto& [entry, mime] : listings.mime_types) {
    model.mime_types.insert_or_assign(entry, std::move(mime));
  }
  model.content_blobs.reserve(listings.contents.size());
  for (const auto& content : listings.contents) {
    model.content_blobs.insert_or_assign(content.entry, content.blob);
  }
  fill_named(model, model.spaces, listings.spaces,
             [](const SpaceBody& space) { return space.name; });
  fill_named(model, model.templates, listings.templates, [](const TemplateBody& t) {
    return TextPair{t.profile, t.name};
  });
  fill_named(model, model.saved_queries, listings.saved_queries, [](const SavedQueryBody& q) {
    return TextPair{q.profile, q.name};
  });
  model.extractions = std::move(listings.extractions);
  model.blob_ref_ns.reserve(listings.blob_refs.size());
  for (const auto& [entry, state_ns] : listings.blob_refs) {
    // The largest state_ns of an entry wins whatever the listing order: 5, 9 and 7 leave 9.
    const auto [known, inserted] = model.blob_ref_ns.try_emplace(entry, state_ns);
    if (!inserted) known->second = std::max(known->second, state_ns);
  }
  model.protocol = std::move(listings.first_marker_protocol);

  // The tables hold positions in model.extractions, so that list must not be reordered or
  // shortened after this call.
  model.lookup_tables = build_lookup_tables(model);
  return model;
}

Model build_model_from_listings(ModelListings listings) {
  return build_model_from_decoded(decode_listings(std::move(listings)));
}

}  // namespace kiv
