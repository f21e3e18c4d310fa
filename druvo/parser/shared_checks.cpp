#include "druvo/parser/shared_checks.hpp"

#include <algorithm>

namespace druvo {

std::expected<void, QueryError> declare_field(std::vector<std::string>& fields,
                                              std::string_view stage, std::string_view field) {
  if (std::find(fields.begin(), fields.end(), field) != fields.end()) {
    std::string message(stage);
    message += " names the field '";
    message += field;
    message += "' twice \u2014 name one explicitly: ";
    message += stage;
    message += "(\"other-";
    message += field;
    message += "\", ...)";
    return std::unexpected(QueryError::parse(std::move(message)));
  }
  fields.emplace_back(field);
  return {};
}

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
  return QueryError::parse("in fragment '&" + name + "' body: " + display_query_error(inner) +
                           " (a pipeline fragment's body starts with its pipe: 'def &" + name +
                           ": | ...')");
}

QueryError bad_substitution(std::string_view engine_message) {
  return QueryError::parse("bad substitution pattern: " + std::string(engine_message));
}

}  // namespace druvo
