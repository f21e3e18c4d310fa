#include "vault/binstow/read_pinax.hpp"

#include <cerrno>

#include "vault/binstow/read_regular_file.hpp"
#include "vault/binstow/validate_name.hpp"

namespace vault::binstow {

std::expected<std::string, PinaxError> read_pinax(const ObjectStore& store, std::string_view name,
                                                  std::size_t limit) {
  if (auto valid = validate_name(name); !valid) {
    return std::unexpected(PinaxError::invalid_name(valid.error()));
  }
  auto content = read_regular_file(store.root() / "pinakes" / name, limit);
  if (!content) {
    if (content.error().code == ENOENT) return std::unexpected(PinaxError::not_found());
    return std::unexpected(PinaxError::io(std::move(content.error())));
  }
  return std::move(*content);
}

}  // namespace vault::binstow
