#include "vault/binstow/object_store.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vault::binstow {

ObjectStore::Directory::~Directory() {
  ::close(fd);
}

std::expected<ObjectStore, OsError> ObjectStore::open(std::filesystem::path root) {
  for (const char* directory : {"deposita", "pinakes", "pinax-locks", "tmp"}) {
    std::error_code error;
    std::filesystem::create_directories(root / directory, error);
    if (error) return std::unexpected(OsError{error.value(), error.message()});
  }
  // O_PATH needs no read permission on the directory, as a walk through it by name does not.
  const int fd = ::open((root / "deposita").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(OsError::from_errno(errno));
  auto deposits = std::make_shared<const Directory>(fd);
  return ObjectStore(std::move(root), std::move(deposits));
}

}  // namespace vault::binstow
