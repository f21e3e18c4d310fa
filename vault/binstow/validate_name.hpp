#pragma once
// The one rule for store names: a single path component of 1 to 255 bytes.

#include <cstddef>
#include <expected>
#include <string_view>

#include "vault/binstow/name_error.hpp"

namespace vault::binstow {

inline constexpr std::size_t kMaxNameBytes = 255;

// Returns `name` itself when it is acceptable. Any byte but "/" and NUL may appear, so a name is
// never split or reinterpreted when joined to a directory path.
std::expected<std::string_view, NameError> validate_name(std::string_view name);

}  // namespace vault::binstow
