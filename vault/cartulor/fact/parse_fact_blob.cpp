/*
 * Parses the bytes as JSON and then checks type, version, kind, entry and body in that order, so a
 * blob with several faults is refused for the earliest one. The kind rule and the body's number
 * rule live in their own functions, whose errors end the read here. A Fact is built only after the
 * last check has passed.
 */
#include "vault/cartulor/fact/parse_fact_blob.hpp"

#include <string>
#include <utility>

#include "platform/expected/propagate.hpp"
#include "platform/json/parse.hpp"
#include "vault/cartulor/fact/check_body_numbers.hpp"
#include "vault/cartulor/fact/validate_kind.hpp"

namespace vault::cartulor {

std::expected<Fact, VaultError> parse_fact_blob(std::string_view bytes) {
  auto parsed = platform::json::parse(bytes);
  if (!parsed) {
    return std::unexpected(VaultError::malformed(
        "fact blob is not JSON: " + platform::json::display_parse_error(parsed.error())));
  }
  auto* blob = parsed->if_object();
  if (blob == nullptr) return std::unexpected(VaultError::malformed("fact blob is not an object"));

  const auto* type = blob->find("type");
  if (type == nullptr || !type->is_string() || type->as_string() != "fact") {
    return std::unexpected(VaultError::malformed("fact blob: type != \"fact\""));
  }
  const auto* version = blob->find("version");
  // to_int64() gives an optional, and an empty one is unequal to 1, so a version that is no
  // integer is refused here too.
  if (version == nullptr || version->to_int64() != 1) {
    return std::unexpected(VaultError::malformed("fact blob: version != 1"));
  }
  const auto* kind = blob->find("kind");
  if (kind == nullptr || !kind->is_string()) {
    return std::unexpected(VaultError::malformed("fact blob: missing kind"));
  }
  KIV_TRY_VOID(validate_kind(kind->as_string()));
  const auto* entry_text = blob->find("entry");
  // Starts as the refusal, so a missing or non-string entry needs no branch of its own.
  std::expected<EntryId, VaultError> entry =
      std::unexpected(VaultError::malformed("fact blob: bad entry id"));
  if (entry_text != nullptr && entry_text->is_string()) {
    entry = parse_entry_id(entry_text->as_string());
  }
  if (!entry) return std::unexpected(VaultError::malformed("fact blob: bad entry id"));
  auto* body = blob->find("body");
  if (body == nullptr || !body->is_object()) {
    return std::unexpected(VaultError::malformed("fact blob: body is not an object"));
  }
  KIV_TRY_VOID(check_body_numbers(body->as_object()));
  // The body is moved out of the parsed tree, which is why `parsed` and `blob` are not const.
  return Fact{*entry, kind->as_string(), std::move(body->as_object())};
}

}  // namespace vault::cartulor
