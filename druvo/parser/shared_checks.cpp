/*
 * Builds parse errors whose wording several parser parts share, and decides whether the "!" of a
 * macro call matches the macro's data-aware flag.
 */
#include "druvo/parser/shared_checks.hpp"

#include <algorithm>

namespace druvo {

// Passes when both flags agree. Each mismatch has its own message: one asks for the "!", the other
// asks to drop it.
std::expected<void, QueryError> check_macro_bang(std::string_view macro, bool data_aware,
                                                 bool bang) {
  std::string name(macro);
  if (data_aware && !bang) {
    return std::unexpected(QueryError::parse(
        "macro '&" + name + "' is data-aware (its expansion reads the dataset); invoke it as '&" +
        name + "!(...)'"));
  }
  if (!data_aware && bang) {
    return std::unexpected(QueryError::parse("'!' marks data-aware macros; '&" + name +
                                             "' is pure \u2014 invoke it without the '!'"));
  }
  return {};
}

QueryError fragment_body_error(std::string_view fragment, const QueryError& inner) {
  std::string name(fragment);
  // The hint about the leading pipe is appended whatever the inner failure was.
  return QueryError::parse("in fragment '&" + name + "' body: " + display_query_error(inner) +
                           " (a pipeline fragment's body starts with its pipe: 'def &" + name +
                           ": | ...')");
}

QueryError bad_substitution(std::string_view engine_message) {
  return QueryError::parse("bad substitution pattern: " + std::string(engine_message));
}

}  // namespace druvo
