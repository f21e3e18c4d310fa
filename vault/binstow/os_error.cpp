/*
 * Pairs an errno value with the generic category's text for it.
 */
#include "vault/binstow/os_error.hpp"

#include <system_error>

namespace vault::binstow {

OsError OsError::from_errno(int code) {
  return OsError{code, std::generic_category().message(code)};
}

}  // namespace vault::binstow
