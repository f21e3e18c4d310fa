/*
 * Reads one pinax by name, keeping a refused name, a missing file and other I/O failures apart as
 * PinaxError kinds.
 */
#include "vault/binstow/read_pinax.hpp"

#include <cerrno>

#include "platform/expected/propagate.hpp"
#include "vault/binstow/read_regular_file.hpp"
#include "vault/binstow/validate_name.hpp"

namespace vault::binstow {

std::expected<std::string, PinaxError> read_pinax(const ObjectStore& store, std::string_view name,
                                                  std::size_t limit) {
  // Must precede the join below: an absolute name would replace the root, and ".." would climb out
  // of pinakes.
  KIV_TRY_MAP(validate_name(name), PinaxError::invalid_name);
  auto content = read_regular_file(store.root() / "pinakes" / name, limit);
  if (!content) {
    if (content.error().code == ENOENT) return std::unexpected(PinaxError::not_found());
    return std::unexpected(PinaxError::io(std::move(content.error())));
  }
  return std::move(*content);
}

}  // namespace vault::binstow
