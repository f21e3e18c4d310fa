#include "vault/binstow/read_regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/expected/propagate.hpp"

namespace vault::binstow {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

constexpr std::size_t kMinChunk = 4096;
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::unexpected<OsError> not_regular() {
  return std::unexpected(OsError{0, "not a regular file"});
}

// The careful way in, for a last component that is a symbolic link or that did not open: the
// file's status is checked before opening it, since opening some devices has effects of its
// own. Its failures are the ones every read reports.
std::expected<void, OsError> open_after_status(int directory_fd, const char* relative,
                                               FileDescriptor& file) {
  struct stat status {};
  if (::fstatat(directory_fd, relative, &status, 0) != 0) {
    return std::unexpected(OsError::from_errno(errno));
  }
  if (!S_ISREG(status.st_mode)) return not_regular();
  file.reset(::openat(directory_fd, relative, kOpenFlags));
  if (file.get() < 0) return std::unexpected(OsError::from_errno(errno));
  return {};
}

}  // namespace

std::expected<std::string, OsError> read_regular_file(const std::filesystem::path& path,
                                                      std::size_t limit) {
  return read_regular_file_at(AT_FDCWD, path.c_str(), limit);
}

namespace {

// Opens `relative` and checks that it is a regular file, giving its recorded length.
std::expected<std::size_t, OsError> open_regular(int directory_fd, const char* relative,
                                                 FileDescriptor& file) {
  // A file that is not a link opens at once, which spares the walk of a status call on every
  // read of the store: only a device node placed in the store itself (which takes privilege to
  // make) is opened before it is refused, and then without blocking and without becoming the
  // controlling terminal. A link, and any failure to open, takes the careful way, whose errors
  // are then the answer. The open file is checked again in any case, in case the path was
  // replaced in between.
  file.reset(::openat(directory_fd, relative, kOpenFlags | O_NOFOLLOW));
  if (file.get() < 0) {
    KIV_TRY_VOID(open_after_status(directory_fd, relative, file));
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return std::unexpected(OsError::from_errno(errno));
  if (!S_ISREG(status.st_mode)) return not_regular();
  return static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
}

// One read into data[filled, end). False at the end of the file, an error on failure.
std::expected<bool, OsError> read_some(int fd, char* data, std::size_t& filled, std::size_t end,
                                       std::size_t recorded) {
  for (;;) {
    const std::size_t wanted = end - filled;
    const ssize_t count = ::read(fd, data + filled, wanted);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(OsError::from_errno(errno));
    }
    if (count == 0) return false;
    filled += static_cast<std::size_t>(count);
    // A short read that reaches the recorded length is the end of a regular file: no further
    // read is needed to learn it. Any other short read goes round again to make sure.
    return !(static_cast<std::size_t>(count) < wanted && filled == recorded);
  }
}

}  // namespace

std::expected<std::string, OsError> read_regular_file_at(int directory_fd, const char* relative,
                                                         std::size_t limit) {
  FileDescriptor file(-1);
  const auto recorded = KIV_TRY(open_regular(directory_fd, relative, file));

  // The recorded length sizes the buffer; the file may still grow or shrink meanwhile.
  std::string buffer;
  // Left uninitialised: the bytes are read over at once and the buffer cut to what was read.
  buffer.resize_and_overwrite(std::min(limit, recorded + 1),
                              [](char*, std::size_t size) { return size; });
  std::size_t filled = 0;
  while (filled < limit) {
    if (filled == buffer.size()) {
      buffer.resize(std::min(limit, std::max(kMinChunk, buffer.size() * 2)));
    }
    auto more = KIV_TRY(read_some(file.get(), buffer.data(), filled, buffer.size(), recorded));
    if (!more) break;
  }
  buffer.resize(filled);
  return buffer;
}

std::expected<std::size_t, OsError> read_regular_file_at(int directory_fd, const char* relative,
                                                         std::span<char> buffer) {
  FileDescriptor file(-1);
  const auto recorded = KIV_TRY(open_regular(directory_fd, relative, file));
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    auto more = KIV_TRY(read_some(file.get(), buffer.data(), filled, buffer.size(), recorded));
    if (!more) break;
  }
  return filled;
}

}  // namespace vault::binstow
