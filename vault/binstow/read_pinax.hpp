#pragma once
// Reading one pinax: its whole content is its value, returned without any check of form.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "vault/binstow/object_store.hpp"
#include "vault/binstow/pinax_error.hpp"

namespace vault::binstow {

// Reads at most `limit` bytes of pinakes/<name>; callers pass one more than the longest value
// they accept (65 for the 64-digit head). `name` is checked again as read_deposit does.
std::expected<std::string, PinaxError> read_pinax(const ObjectStore& store, std::string_view name,
                                                  std::size_t limit);

}  // namespace vault::binstow
