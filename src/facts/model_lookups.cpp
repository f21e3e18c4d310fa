/*
 * Answers questions about a built model by key lookups in its maps and lookup tables, whose values
 * are entry ids or positions in `extractions` that lead back to the records themselves. Absence is
 * an ordinary answer, given as an empty optional or list, while a missing profile or unreadable
 * content is an error. Several results refer into the model instead of copying from it, so they
 * stay valid only while the model and the records they point to do.
 */
#include "src/facts/model_lookups.hpp"

#include <stdexcept>

#include "platform/expected/propagate.hpp"
#include "src/facts/parse_uuid.hpp"
#include "vault/cartulor/vault/entry_reads.hpp"

namespace kiv {

namespace {

// The pointer refers into `map` itself and lasts no longer than the element; null means that the
// key is absent, so callers need one lookup where `contains` followed by `at` would take two.
template <typename Map, typename Key>
const typename Map::mapped_type* find_value(const Map& map, const Key& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

std::expected<std::vector<vault::cartulor::Fact>, AppError> read_latest_facts(
    const vault::cartulor::VaultReads& view, std::string_view kind) {
  auto facts = KIV_TRY_MAP(view.latest_facts_of_kind(kind), AppError::from_vault_error);
  return facts;
}

std::expected<std::vector<vault::cartulor::IndexedFact>, AppError> read_all_facts(
    const vault::cartulor::VaultReads& view, std::string_view kind) {
  auto facts = KIV_TRY_MAP(view.facts_of_kind(kind), AppError::from_vault_error);
  return facts;
}

std::optional<EntryId> owner_of_entry(const Model& model, const EntryId& entry) {
  if (model.idents.contains(entry) || model.space_file_of_entry.contains(entry)) return entry;
  if (const auto* attachment = find_value(model.attachments, entry)) {
    // An attachment's answer is final: if its `jot` text does not parse, the result is none and
    // the extraction records are not tried.
    return parse_uuid(attachment->jot);
  }
  const auto* first = find_value(model.lookup_tables.first_extraction_by_entry, entry);
  if (first == nullptr) return std::nullopt;
  // Two hops: if the extracted text E has `of` naming A, and the attachment A has `jot` naming J,
  // the owner of E is J. An `of` that names anything but an attachment gives none, so chains of
  // extractions are not followed.
  const auto extracted = parse_uuid(model.extractions[*first].body.of);
  if (!extracted) return std::nullopt;
  const auto* attachment = find_value(model.attachments, *extracted);
  if (attachment == nullptr) return std::nullopt;
  return parse_uuid(attachment->jot);
}

std::optional<EntryId> latest_extraction_of(const Model& model, const EntryId& entry) {
  // The table is keyed by the `of` text as written, so only the canonical spelling matches here,
  // whereas owner_of_entry parses that text.
  const auto* latest = find_value(model.lookup_tables.latest_extraction_by_of, entry.to_text());
  if (latest == nullptr) return std::nullopt;
  return model.extractions[*latest].entry;
}

std::vector<JotAttachment> attachments_of_jot(const Model& model, const EntryId& jot) {
  std::vector<JotAttachment> listed;
  const auto* entries = find_value(model.lookup_tables.attachments_by_jot, jot.to_text());
  if (entries == nullptr) return listed;
  listed.reserve(entries->size());
  // `at` throws when a listed entry has no attachment record, so the table and the map must be
  // built in step. Each pair holds a reference to the model's record.
  for (const EntryId& entry : *entries) listed.emplace_back(entry, model.attachments.at(entry));
  return listed;
}

std::vector<ProfileJot> jots_of_profile(const Model& model, std::string_view profile) {
  std::vector<ProfileJot> listed;
  // The table's hash takes only a std::string, hence the temporary copy of the name.
  const auto* entries = find_value(model.lookup_tables.jots_by_profile, std::string(profile));
  if (entries == nullptr) return listed;
  listed.reserve(entries->size());
  for (const EntryId& entry : *entries) listed.emplace_back(entry, model.idents.at(entry));
  return listed;
}

std::expected<std::string, AppError> entry_content(const Model& model, const EntryId& entry) {
  const auto* view = model.view();
  // A model without a view is a mistake of the calling code, so it throws instead of returning an
  // AppError.
  if (view == nullptr) throw std::logic_error("entry content asked of a model without a vault");
  // An entry with a path and a content blob: the model holds the hash that the view's lookup
  // would find, listed from the same index in the call's one read transaction, so the blob is
  // read by it at once. Any other entry (without content or path, or unknown) asks the view.
  if (model.vault != nullptr) {
    if (const auto* blob = find_value(model.content_blobs, entry)) {
      auto content =
          KIV_TRY_MAP(vault::cartulor::read_content_blob(model.vault->blobs(), entry, *blob),
                      AppError::from_vault_error);
      return content;
    }
  }
  auto content = KIV_TRY_MAP(view->content_of_entry(entry.to_text()), AppError::from_vault_error);
  return content;
}

std::expected<std::reference_wrapper<const NamedRecord<ProfileConfig>>, AppError> profile_config(
    const Model& model, std::string_view name) {
  // The map compares with std::less<>, so the string_view is looked up without making a string.
  const auto found = model.profiles.find(name);
  if (found == model.profiles.end()) {
    return std::unexpected(AppError::not_found("profile " + std::string(name)));
  }
  return std::cref(found->second);
}

EffectiveIndex effective_index(const Model& model, const EntryId& entry) {
  // Either pointer may be null, for an entry that lacks that record. The Obsidian index is merged
  // last, into the result of this step.
  EffectiveIndex index = merge_index_with_overlay(find_value(model.parsed_indexes, entry),
                                                  find_value(model.applied_overlays, entry));
  if (const auto* obsidian = find_value(model.obsidian_indexes, entry)) {
    merge_obsidian_index(index, *obsidian);
  }
  return index;
}

}  // namespace kiv
