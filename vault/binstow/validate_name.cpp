/*
 * Tests a name against each rule in turn and reports the first one broken, so 300 bytes containing
 * a slash give TooLong.
 */
#include "vault/binstow/validate_name.hpp"

namespace vault::binstow {

std::expected<std::string_view, NameError> validate_name(std::string_view name) {
  if (name.empty()) return std::unexpected(NameError{NameError::Empty});
  if (name.size() > kMaxNameBytes) return std::unexpected(NameError{NameError::TooLong});
  if (name.find('/') != std::string_view::npos) {
    return std::unexpected(NameError{NameError::ContainsSlash});
  }
  if (name.find('\0') != std::string_view::npos) {
    return std::unexpected(NameError{NameError::ContainsNul});
  }
  // Only these two exact names are refused; "..." and ".a" pass.
  if (name == "." || name == "..") return std::unexpected(NameError{NameError::DotOrDotDot});
  return name;
}

}  // namespace vault::binstow
