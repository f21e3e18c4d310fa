/*
 * Gives each parse failure a fixed text; the view points at a string literal, so it outlives the
 * error.
 */
#include "vault/hordel/hash_parse_error.hpp"

namespace vault::hordel {

std::string_view HashParseError::message() const {
  switch (kind) {
    case WrongLength:
      return "hash must be 64 hex digits";
    case InvalidChar:
      return "hash contains invalid character (must be lowercase hex)";
  }
  return "invalid hash";
}

}  // namespace vault::hordel
