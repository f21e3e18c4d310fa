#include "vault/binstow/object_store.hpp"

#include <system_error>

namespace vault::binstow {

std::expected<ObjectStore, OsError> ObjectStore::open(std::filesystem::path root) {
  for (const char* directory : {"deposita", "pinakes", "pinax-locks", "tmp"}) {
    std::error_code error;
    std::filesystem::create_directories(root / directory, error);
    if (error) return std::unexpected(OsError{error.value(), error.message()});
  }
  return ObjectStore(std::move(root));
}

}  // namespace vault::binstow
