/*
 * Gives each reason for refusing a name its fixed text; the views point at string literals, so
 * they outlive the NameError.
 */
#include "vault/binstow/name_error.hpp"

namespace vault::binstow {

std::string_view NameError::message() const {
  switch (kind) {
    case Empty:
      return "name is empty";
    case TooLong:
      return "name exceeds 255 octets";
    case ContainsSlash:
      return "name contains '/'";
    case ContainsNul:
      return "name contains NUL";
    case DotOrDotDot:
      return "name is '.' or '..'";
  }
  return "name is invalid";
}

}  // namespace vault::binstow
