/*
 * Builds the text of a vault error from its kind and the fields that kind fills.
 */
#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

std::string VaultError::message() const {
  switch (kind) {
    case NotFound:
      return "not found: " + text;
    // Prefix "ab" with matches X and Y gives "ambiguous prefix ab: matches X Y".
    case AmbiguousPrefix: {
      std::string out = "ambiguous prefix " + text + ": matches";
      for (const auto& match : matches) {
        out += ' ';
        out += match;
      }
      return out;
    }
    case Conflict:
      return "head moved concurrently (conflict)";
    case Malformed:
      return "malformed: " + text;
    case Integrity:
      return "integrity error: " + text;
    case Substrate:
      return "substrate error: " + text;
    case Index:
      return "index error: " + text;
    case Io:
      // The system error's text stands alone, without a prefix.
      return os.text;
  }
  // Reached only when the kind holds none of the enumerators.
  return text;
}

}  // namespace vault::cartulor
