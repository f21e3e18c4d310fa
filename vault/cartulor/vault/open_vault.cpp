#include "vault/cartulor/vault/open_vault.hpp"

#include <system_error>
#include <utility>

#include "platform/expected/propagate.hpp"
#include "vault/cartulor/index/sqlite_reads.hpp"
#include "vault/cartulor/vault/catch_up_index.hpp"
#include "vault/cartulor/vault/load_blobs.hpp"

namespace vault::cartulor {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// A call reads much of index.db once, in one long scan of the facts and many small lookups, so a
// page is seldom wanted twice: the engine's default cache of 2 MB serves the lookups. A larger
// cache or a mapping of the file would keep every page read in the process for the rest of the
// call (mapped pages count in its resident memory): 18 MB or more at 10,000 jots, for a read()
// per page that costs a few percent of the call. Neither setting changes what is written.
constexpr const char* kReadPragmas =
    "PRAGMA cache_size = -2000; PRAGMA mmap_size = 0; PRAGMA temp_store = MEMORY";

}  // namespace

std::expected<Vault, VaultError> open_vault(const std::filesystem::path& directory) {
  const std::filesystem::path cella = directory / "cella";
  std::error_code ignored;
  if (!std::filesystem::is_directory(cella, ignored)) {
    return std::unexpected(
        VaultError::not_found("no vault at " + directory.string() + " (missing cella/)"));
  }
  auto objects = KIV_TRY_MAP(binstow::ObjectStore::open(cella), VaultError::io);
  // The layer never reads the name as a URI, so no folder name can redirect the database.
  auto index =
      KIV_TRY(from_sqlite(platform::sqlite::Connection::open((directory / "index.db").string())));
  KIV_TRY_VOID(from_sqlite(index.set_busy_timeout(kBusyTimeoutMs)));
  KIV_TRY_VOID(from_sqlite(index.execute(kReadPragmas)));
  KIV_TRY_VOID(ensure_index_schema(index));
  Vault vault(hordel::BlobStore(std::move(objects), true), std::move(index));
  auto head = KIV_TRY(vault.head());
  KIV_TRY_VOID(load_state(vault, head));
  KIV_TRY_VOID(catch_up_index(vault, head));
  return vault;
}

}  // namespace vault::cartulor
