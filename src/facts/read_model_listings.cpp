#include "src/facts/read_model_listings.hpp"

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

std::expected<ModelListings, AppError> read_model_listings(
    const vault::cartulor::VaultReads& view) {
  ModelListings listings;
  std::optional<AppError> failure;
  const auto latest = [&](std::string_view kind, std::vector<vault::cartulor::Fact>& into) {
    return take(read_latest_facts(view, kind), into, failure);
  };
  const auto every = [&](std::string_view kind, std::vector<vault::cartulor::IndexedFact>& into) {
    return take(read_all_facts(view, kind), into, failure);
  };
  // The order is part of the contract: it decides which failure a broken vault reports.
  const bool complete =
      take(from_vault(view.paths_with_prefix(std::nullopt)), listings.paths, failure) &&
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
