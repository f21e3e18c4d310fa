#include "src/facts/build_model.hpp"

#include <utility>

#include "platform/expected/propagate.hpp"
#include "platform/sqlite/transaction.hpp"
#include "src/facts/build_model_from_listings.hpp"
#include "src/facts/decoded_listings.hpp"
#include "src/facts/read_decoded_listings.hpp"
#include "src/facts/read_model_listings.hpp"
#include "vault/cartulor/vault/snapshot.hpp"

namespace kiv {

namespace {

// The rows straight from their text where the view lists them in one pass; otherwise every
// listing by itself, decoded from its facts.
std::expected<DecodedListings, AppError> read_listings(const vault::cartulor::VaultReads& view) {
  auto direct = KIV_TRY(read_decoded_listings(view));
  if (direct) return std::move(*direct);
  auto listings = KIV_TRY(read_model_listings(view));
  return decode_listings(std::move(listings));
}

std::expected<DecodedListings, AppError> read_in_one_transaction(
    const vault::cartulor::VaultReads& view, platform::sqlite::Connection& connection) {
  // A deferred transaction takes its shared lock at the first read and keeps it to the last,
  // so every listing sees the same committed state. It only reads: rolling back at the end of
  // the scope is all the ending it needs. Inside the call's own read transaction (the driver
  // holds one on index.db) the listings already see one state.
  if (connection.in_transaction()) return read_listings(view);
  auto transaction = platform::sqlite::Transaction::begin_deferred(connection);
  if (!transaction) {
    return std::unexpected(AppError::from_vault_error(
        vault::cartulor::VaultError::from_sqlite_error(transaction.error())));
  }
  return read_listings(view);
}

}  // namespace

std::expected<Model, AppError> build_model(const vault::cartulor::Vault& vault,
                                           const std::optional<vault::hordel::Hash>& state) {
  std::optional<vault::cartulor::Snapshot> snapshot;
  vault::hordel::Hash shown;
  if (state) {
    auto opened = KIV_TRY_MAP(vault::cartulor::open_snapshot_index(vault, *state),
                              AppError::from_vault_error);
    snapshot.emplace(std::move(opened));
    shown = *state;
  } else {
    auto head = KIV_TRY_MAP(vault.head(), AppError::from_vault_error);
    shown = head;
  }

  auto listings = KIV_TRY(snapshot ? read_in_one_transaction(*snapshot, snapshot->index())
                                   : read_in_one_transaction(vault, vault.index()));

  Model model = build_model_from_decoded(std::move(listings));
  model.state = shown;
  model.snapshot = std::move(snapshot);
  model.vault = &vault;
  return model;
}

}  // namespace kiv
