/*
 * Turns the text of a state reference into a StateRef by trying the forms in a fixed order: the
 * exact words, then "~" counts, then hexadecimal text, then dates. The first form that fits
 * decides, and a failure inside it is final, with no later form tried. Nothing is looked up, so a
 * parsed hash or prefix need not name an existing state.
 */
#include "vault/cartulor/stateref/parse_stateref.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/expected/propagate.hpp"
#include "vault/cartulor/time/parse_iso8601.hpp"

namespace vault::cartulor {
namespace {

std::optional<std::uint64_t> unsigned_count(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so the value cannot wrap: 1844674407370955161 followed by 5 gives
    // exactly the 64-bit maximum, while followed by 6 it is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// True for empty text, which parse_stateref has turned away before calling.
bool all_lower_hex(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

VaultError refused(std::string_view why, std::string_view text) {
  return VaultError::malformed(std::string(why) + std::string(text));
}

}  // namespace

std::expected<StateRef, VaultError> parse_stateref(std::string_view text) {
  if (text.empty()) return std::unexpected(refused("not a stateref: ", text));
  // A bare "~" has to be matched here, since the branch below would refuse its empty count.
  if (text == "~") return StateRef{StateRef::Back{1}};
  if (text == "current") return StateRef{StateRef::Current{}};
  if (text.starts_with('~')) {
    std::string_view count = text.substr(1);
    if (count.starts_with('+')) count.remove_prefix(1);
    // "~+" and "~-" fall here too: nothing or a sign is left where digits belong.
    const auto steps = unsigned_count(count);
    if (!steps) return std::unexpected(refused("bad relative stateref: ", text));
    return StateRef{StateRef::Back{*steps}};
  }
  // Comes before the date test, so "20240101" is a hash prefix and only a date with "-" reaches
  // the ISO-8601 reader.
  if (all_lower_hex(text)) {
    if (text.size() == 64) return StateRef{StateRef::Hash{*hordel::Hash::from_hex(text)}};
    if (text.size() >= 8 && text.size() <= 63) {
      return StateRef{StateRef::Prefix{std::string(text)}};
    }
    return std::unexpected(
        refused("hash prefix must be 8..=63 hex digits (or 64 for a full hash): ", text));
  }
  if (text.find('-') != std::string_view::npos) {
    auto instant = KIV_TRY(parse_iso8601(text));
    return StateRef{StateRef::At{instant}};
  }
  return std::unexpected(refused("not a stateref: ", text));
}

}  // namespace vault::cartulor
