#pragma once
// The failures of reading one pinax.

#include <cstdint>
#include <string>
#include <utility>

#include "vault/binstow/name_error.hpp"
#include "vault/binstow/os_error.hpp"

namespace vault::binstow {

struct PinaxError {
  // Integrity is never produced by a read; it is kept so that callers map every variant.
  enum class Kind : std::uint8_t { Name, NotFound, Integrity, Io };
  using enum Kind;

  Kind kind = NotFound;
  NameError name;  // set for Name
  OsError os;      // set for Io

  static PinaxError invalid_name(NameError error) { return {Name, error, {}}; }
  static PinaxError not_found() { return {NotFound, {}, {}}; }
  static PinaxError integrity() { return {Integrity, {}, {}}; }
  static PinaxError io(OsError error) { return {Io, {}, std::move(error)}; }

  std::string message() const;
  bool operator==(const PinaxError&) const = default;
};

}  // namespace vault::binstow
