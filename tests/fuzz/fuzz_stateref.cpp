// parse_stateref on arbitrary bytes: no crash, and each form it reads agrees with the text
// (a full hash prints back as the text, a prefix keeps it, a count prints back to the same
// count, a date is the ISO-8601 reader's instant); every refusal quotes the whole text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "tests/fuzz/fuzz_check.hpp"
#include "vault/cartulor/stateref/parse_stateref.hpp"
#include "vault/cartulor/time/parse_iso8601.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vault::cartulor::StateRef;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = vault::cartulor::parse_stateref(text);
  if (!parsed) {
    FUZZ_CHECK(parsed.error().kind == vault::cartulor::VaultError::Malformed);
    FUZZ_CHECK(std::string_view(parsed.error().text).ends_with(text));
    return 0;
  }
  const StateRef& ref = *parsed;
  if (const auto* hash = std::get_if<StateRef::Hash>(&ref.form)) {
    FUZZ_CHECK(hash->hash.to_hex() == text);
  } else if (const auto* prefix = std::get_if<StateRef::Prefix>(&ref.form)) {
    FUZZ_CHECK(prefix->digits == text);
    FUZZ_CHECK(prefix->digits.size() >= 8 && prefix->digits.size() <= 63);
  } else if (const auto* back = std::get_if<StateRef::Back>(&ref.form)) {
    FUZZ_CHECK(text.starts_with('~'));
    const auto again = vault::cartulor::parse_stateref("~" + std::to_string(back->steps));
    FUZZ_CHECK(again.has_value() && *again == ref);
  } else if (const auto* at = std::get_if<StateRef::At>(&ref.form)) {
    const auto instant = vault::cartulor::parse_iso8601(text);
    FUZZ_CHECK(instant.has_value() && *instant == at->instant_ns);
  } else {
    FUZZ_CHECK(text == "current");
  }
  return 0;
}
