#include "vault/cartulor/fact/validate_kind.hpp"

#include <algorithm>
#include <string>

namespace vault::cartulor {

namespace {

bool is_kind_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// A second "/" is not a kind character, so it fails here as well.
bool is_kind_part(std::string_view part) {
  return !part.empty() && std::all_of(part.begin(), part.end(), is_kind_char);
}

}  // namespace

std::expected<void, VaultError> validate_kind(std::string_view kind) {
  const auto slash = kind.find('/');
  if (slash == std::string_view::npos || !is_kind_part(kind.substr(0, slash)) ||
      !is_kind_part(kind.substr(slash + 1))) {
    return std::unexpected(VaultError::malformed("invalid fact kind: " + std::string(kind)));
  }
  return {};
}

}  // namespace vault::cartulor
