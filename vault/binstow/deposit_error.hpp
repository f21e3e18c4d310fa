/*
 * Carries why a deposit read failed as a kind plus the payload that kind needs, which the
 * factories fill while leaving the other at its default.
 */
#pragma once
// The failures of reading one deposit.

#include <cstdint>
#include <string>
#include <utility>

#include "vault/binstow/name_error.hpp"
#include "vault/binstow/os_error.hpp"

namespace vault::binstow {

struct DepositError {
  enum class Kind : std::uint8_t { Name, NotFound, Integrity, MalformedMeta, Io };
  using enum Kind;

  Kind kind = NotFound;
  NameError name;  // set for Name
  OsError os;      // set for Io

  // The braces here and below fill kind, name and os by position, so the fields must keep that
  // order.
  static DepositError invalid_name(NameError error) { return {Name, error, {}}; }
  static DepositError not_found() { return {NotFound, {}, {}}; }
  static DepositError integrity() { return {Integrity, {}, {}}; }
  static DepositError malformed_meta() { return {MalformedMeta, {}, {}}; }
  static DepositError io(OsError error) { return {Io, {}, std::move(error)}; }

  std::string message() const;
  bool operator==(const DepositError&) const = default;
};

}  // namespace vault::binstow
