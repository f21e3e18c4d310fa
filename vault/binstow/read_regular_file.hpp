#pragma once
// Bounded reads of store files. The store may be crafted: a FIFO must not block the caller, a
// device or an endless file must not exhaust memory. So a file is opened without blocking, only a
// regular file is read, and never more than a limit the caller sets.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

#include "vault/binstow/os_error.hpp"

namespace vault::binstow {

// Reads at most `limit` bytes from the start of the file. Callers pass one more than the longest
// content they accept, so that a longer file still shows as too long. Anything but a regular file
// (after following symbolic links) is refused with an OsError of code 0.
std::expected<std::string, OsError> read_regular_file(const std::filesystem::path& path,
                                                      std::size_t limit);

// The same for `relative` (a NUL-terminated path) under the directory open as `directory_fd`,
// which spares the kernel the walk from the root on every read of the store.
std::expected<std::string, OsError> read_regular_file_at(int directory_fd, const char* relative,
                                                         std::size_t limit);

// The same into `buffer`, whose size is the limit, sparing the allocation for a small file:
// the number of bytes read.
std::expected<std::size_t, OsError> read_regular_file_at(int directory_fd, const char* relative,
                                                         std::span<char> buffer);

}  // namespace vault::binstow
