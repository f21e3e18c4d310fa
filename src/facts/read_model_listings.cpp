#include "src/facts/read_model_listings.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "src/facts/model_lookups.hpp"

namespace kiv {

namespace {

template <typename T>
bool take(std::expected<T, AppError> read, T& into, std::optional<AppError>& failure) {
  if (!read) {
    failure = std::move(read.error());
    return false;
  }
  into = std::move(*read);
  return true;
}

template <typename T>
std::expected<T, AppError> from_vault(std::expected<T, vault::cartulor::VaultError> read) {
  if (!read) return std::unexpected(AppError::from_vault_error(std::move(read.error())));
  return std::move(*read);
}

}  // namespace

// The fact kinds of the listings, each read once.
constexpr std::array<std::string_view, 15> kListedKinds = {
    "kiv/id",       "kiv/jot",         "jot/index",      "kiv/applied",   "obsidian/index",
    "kiv/profile",  "kiv/counter",     "kiv/attachment", "core/mime",     "kiv/space",
    "kiv/template", "kiv/saved-query", "kiv/extraction", "core/blob-ref", "kiv/vault"};

std::expected<ModelListings, AppError> read_model_listings(
    const vault::cartulor::VaultReads& view) {
  ModelListings listings;
  std::optional<AppError> failure;
  // The order is part of the contract: it decides which failure a broken vault reports.
  if (!take(from_vault(view.paths_with_prefix(std::nullopt)), listings.paths, failure)) {
    return std::unexpected(std::move(*failure));
  }
  // One pass over the facts where the view offers it, each listing built from its kind's rows
  // with the errors it would report itself; otherwise one read per listing.
  auto one_pass = view.fact_rows_of_kinds(kListedKinds);
  // A failed pass is not the listings' answer: each listing is then read by itself, which meets
  // the failure again and reports it where the order of those reads places it, as a view without
  // the pass would (or reads past a damaged page that holds none of its rows).
  std::optional<vault::cartulor::FactRowsByKind> rows;
  if (one_pass) rows = std::move(*one_pass);
  const auto rows_of = [&](std::string_view kind) {
    const auto position = std::find(kListedKinds.begin(), kListedKinds.end(), kind);
    return std::move((*rows)[static_cast<std::size_t>(position - kListedKinds.begin())]);
  };
  const auto latest = [&](std::string_view kind, std::vector<vault::cartulor::Fact>& into) {
    if (!rows) return take(read_latest_facts(view, kind), into, failure);
    return take(from_vault(vault::cartulor::latest_facts_from_rows(kind, rows_of(kind))), into,
                failure);
  };
  const auto every = [&](std::string_view kind, std::vector<vault::cartulor::IndexedFact>& into) {
    if (!rows) return take(read_all_facts(view, kind), into, failure);
    return take(from_vault(vault::cartulor::facts_from_rows(kind, rows_of(kind))), into, failure);
  };
  const bool complete =
      latest("kiv/id", listings.idents) && latest("kiv/jot", listings.births) &&
      latest("jot/index", listings.parsed_indexes) &&
      latest("kiv/applied", listings.applied_overlays) &&
      latest("obsidian/index", listings.obsidian_indexes) &&
      latest("kiv/profile", listings.profiles) && latest("kiv/counter", listings.counters) &&
      latest("kiv/attachment", listings.attachments) && latest("core/mime", listings.mime_types) &&
      take(from_vault(view.entries_with_content()), listings.contents, failure) &&
      latest("kiv/space", listings.spaces) && latest("kiv/template", listings.templates) &&
      latest("kiv/saved-query", listings.saved_queries) &&
      every("kiv/extraction", listings.extractions) && every("core/blob-ref", listings.blob_refs) &&
      latest("kiv/vault", listings.vault_markers);
  if (!complete) return std::unexpected(std::move(*failure));
  return listings;
}

}  // namespace kiv
