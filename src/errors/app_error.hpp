#pragma once
// The error of the module's own layer: configuration, opening the configured vault, loading the
// model. Its message is, unchanged, the text of the ValueError that q raises.

#include <cstdint>
#include <string>

#include "vault/binstow/os_error.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace kiv {

struct AppError {
  enum class Kind : std::uint8_t {
    NotFound,
    Deleted,
    ConstraintViolation,
    Frozen,
    StaleIndex,
    Conflict,
    Unsupported,
    Usage,
    Substrate,
    Io,
  };
  using enum Kind;

  Kind kind = NotFound;
  std::string text;            // the payload of every kind but Conflict and Io
  vault::binstow::OsError os;  // Io only

  static AppError make(Kind kind, std::string text) { return {kind, std::move(text), {}}; }
  static AppError not_found(std::string text) { return make(NotFound, std::move(text)); }
  static AppError unsupported(std::string text) { return make(Unsupported, std::move(text)); }
  static AppError substrate(std::string text) { return make(Substrate, std::move(text)); }
  static AppError conflict() { return make(Conflict, {}); }
  static AppError io(vault::binstow::OsError error) { return {Io, {}, std::move(error)}; }
  // The error of reading a file as text whose bytes are not UTF-8.
  static AppError invalid_utf8() { return io({0, "stream did not contain valid UTF-8"}); }

  static AppError from_vault_error(vault::cartulor::VaultError error);

  std::string message() const;
  bool operator==(const AppError&) const = default;
};

}  // namespace kiv
