/*
 * Rebuilds a Fact from the three text columns of a stored row: the entry id is parsed first, then
 * the body, and the kind is copied as it stands.
 */
#include "vault/cartulor/index/fact_from_row.hpp"

#include <string>
#include <utility>

#include "platform/expected/propagate.hpp"
#include "platform/json/parse.hpp"

namespace vault::cartulor {

std::expected<Fact, VaultError> fact_from_row(std::string_view entry_id, std::string_view kind,
                                              std::string_view body) {
  auto entry = KIV_TRY(parse_entry_id(entry_id));
  auto parsed = platform::json::parse(body);
  if (!parsed) {
    return std::unexpected(VaultError::index("fact body from JSON: " +
                                             platform::json::display_parse_error(parsed.error())));
  }
  auto* object = parsed->if_object();
  if (!object) return std::unexpected(VaultError::index("fact body is not an object"));
  // The members move out of `parsed`, which is local, so the body is not copied.
  return Fact{entry, std::string(kind), std::move(*object)};
}

}  // namespace vault::cartulor
