/*
 * Turns a failed deposit read into text: fixed wording for most kinds, the carried NameError or
 * OsError text for Name and Io.
 */
#include "vault/binstow/deposit_error.hpp"

namespace vault::binstow {

std::string DepositError::message() const {
  switch (kind) {
    case Name:
      return "invalid name: " + std::string(name.message());
    case NotFound:
      return "not found";
    case Integrity:
      return "integrity error: stored digest does not match bytes";
    case MalformedMeta:
      return "malformed meta file in cella";
    case Io:
      return os.text;
  }
  return "deposit error";
}

}  // namespace vault::binstow
