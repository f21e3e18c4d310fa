#pragma once
// The object store under a vault's cella/: deposits (immutable blobs with a meta file) and
// pinakes (small named values). Every read opens its files afresh; the only handle the store
// keeps is one on deposita/, so that a deposit's files are found from there rather than by
// walking the whole path on each read.

#include <expected>
#include <filesystem>
#include <memory>
#include <utility>

#include "vault/binstow/os_error.hpp"

namespace vault::binstow {

class ObjectStore {
 public:
  // Creates deposita/, pinakes/, pinax-locks/ and tmp/ under `root` (with missing parents, mode
  // 0777 less the umask), stopping at the first that fails; then opens deposita/ as a handle.
  static std::expected<ObjectStore, OsError> open(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  // The descriptor of deposita/ (opened with O_PATH: it reads nothing by itself), closed when
  // the last copy of the store goes.
  int deposits_fd() const { return deposits_->fd; }

 private:
  struct Directory {
    explicit Directory(int descriptor) : fd(descriptor) {}
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    ~Directory();
    int fd;
  };

  ObjectStore(std::filesystem::path root, std::shared_ptr<const Directory> deposits)
      : root_(std::move(root)), deposits_(std::move(deposits)) {}
  std::filesystem::path root_;
  std::shared_ptr<const Directory> deposits_;
};

}  // namespace vault::binstow
