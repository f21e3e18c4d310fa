#include "src/errors/app_error.hpp"

namespace kiv {

AppError AppError::from_vault_error(vault::cartulor::VaultError error) {
  using vault::cartulor::VaultError;
  switch (error.kind) {
    case VaultError::NotFound:
      // Both display "not found: " + text: the prefix stays single on the way up.
      return not_found(std::move(error.text));
    case VaultError::Conflict:
      return conflict();
    default:
      return substrate(error.message());
  }
}

std::string AppError::message() const {
  switch (kind) {
    case NotFound:
      return "not found: " + text;
    case Deleted:
      return "deleted: " + text;
    case ConstraintViolation:
      return "constraint violation: " + text;
    case Frozen:
      return "frozen: " + text;
    case StaleIndex:
      return "stale index: " + text;
    case Conflict:
      return "conflict: concurrent writer, retries exhausted";
    case Unsupported:
      return "unsupported: " + text;
    case Usage:
      return "usage: " + text;
    case Substrate:
      return "substrate: " + text;
    case Io: {
      // An operating-system error shows its description and number; a refusal of our own
      // (code 0, such as text that is not UTF-8) shows its text alone.
      std::string out = "io: " + os.text;
      if (os.code != 0) out += " (os error " + std::to_string(os.code) + ")";
      return out;
    }
  }
  return text;
}

}  // namespace kiv
