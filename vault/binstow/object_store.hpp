#pragma once
// The object store under a vault's cella/: deposits (immutable blobs with a meta file) and
// pinakes (small named values). The store holds no handles; every read opens its files afresh.

#include <expected>
#include <filesystem>
#include <utility>

#include "vault/binstow/os_error.hpp"

namespace vault::binstow {

class ObjectStore {
 public:
  // Creates deposita/, pinakes/, pinax-locks/ and tmp/ under `root` (with missing parents, mode
  // 0777 less the umask), stopping at the first that fails.
  static std::expected<ObjectStore, OsError> open(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

 private:
  explicit ObjectStore(std::filesystem::path root) : root_(std::move(root)) {}
  std::filesystem::path root_;
};

}  // namespace vault::binstow
