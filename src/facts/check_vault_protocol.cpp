/*
 * Decides whether a built model's vault protocol is one this build accepts, by exact text
 * comparison, with separate error kinds for a missing and an unknown protocol.
 */
#include "src/facts/check_vault_protocol.hpp"

#include <array>
#include <string_view>

namespace kiv {

std::expected<void, AppError> check_vault_protocol(const Model& model) {
  // The first is the protocol this build speaks, the others its earlier spellings.
  static constexpr std::array<std::string_view, 3> kAccepted{"1.0-draft.5", "0.5", "0.4"};
  static constexpr std::string_view kEmDash = "\xE2\x80\x94";  // U+2014

  if (!model.protocol) {
    return std::unexpected(
        AppError::not_found("not a kiv vault (no kiv/vault fact; run `kiv init`)"));
  }
  const std::string& protocol = *model.protocol;
  for (const std::string_view accepted : kAccepted) {
    if (protocol == accepted) return {};
  }
  // For "2.0" the text reads "vault protocol 2.0 (this build speaks 1.0-draft.5 — also spelled 0.5
  // — and 0.4)". It names three spellings by index, so a change to kAccepted must be carried over
  // here.
  std::string text = "vault protocol " + protocol + " (this build speaks ";
  text += kAccepted[0];
  text += ' ';
  text += kEmDash;
  text += " also spelled ";
  text += kAccepted[1];
  text += ' ';
  text += kEmDash;
  text += " and ";
  text += kAccepted[2];
  text += ')';
  return std::unexpected(AppError::unsupported(std::move(text)));
}

}  // namespace kiv
