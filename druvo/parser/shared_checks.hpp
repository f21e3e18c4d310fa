#pragma once
// Checks and failure messages that several parts of the parser share.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
// declare_field, which the field-list checks of the function registry share.
#include "druvo/stdlib/function_arg_checks.hpp"

namespace druvo {

// A data-aware macro must be invoked with "!" and nothing else may be.
std::expected<void, QueryError> check_macro_bang(std::string_view macro, bool data_aware,
                                                 bool bang);

// A fragment body that does not parse: the inner failure shown whole, its kind prefix included.
QueryError fragment_body_error(std::string_view fragment, const QueryError& inner);

// A substitution pattern the regular-expression engine refuses, with the engine's message.
QueryError bad_substitution(std::string_view engine_message);

}  // namespace druvo
