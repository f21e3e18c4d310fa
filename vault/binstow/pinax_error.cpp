/*
 * Words a failed pinax read: name and I/O failures pass on the text they carry, the other kinds
 * have fixed wording.
 */
#include "vault/binstow/pinax_error.hpp"

namespace vault::binstow {

std::string PinaxError::message() const {
  switch (kind) {
    case Name:
      return "invalid name: " + std::string(name.message());
    case NotFound:
      return "not found";
    case Integrity:
      return "integrity error: stored digest does not match bytes";
    case Io:
      return os.text;
  }
  return "pinax error";
}

}  // namespace vault::binstow
