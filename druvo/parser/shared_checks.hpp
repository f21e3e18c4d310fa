#pragma once
// Checks and failure messages that several parts of the parser share.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"

namespace druvo {

// Appends `field` to the names a record stage has declared; a name declared twice fails with
// "{stage} names the field '{field}' twice — name one explicitly: {stage}("other-{field}", ...)".
std::expected<void, QueryError> declare_field(std::vector<std::string>& fields,
                                              std::string_view stage, std::string_view field);

// A data-aware macro must be invoked with "!" and nothing else may be.
std::expected<void, QueryError> check_macro_bang(std::string_view macro, bool data_aware,
                                                 bool bang);

// A fragment body that does not parse: the inner failure shown whole, its kind prefix included.
QueryError fragment_body_error(std::string_view fragment, const QueryError& inner);

// A substitution pattern the regular-expression engine refuses, with the engine's message.
QueryError bad_substitution(std::string_view engine_message);

}  // namespace druvo
