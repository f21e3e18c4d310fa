#pragma once
// The refusal of a query that would run an external command.

#include <expected>
#include <string_view>

#include "druvo/lexer/query_error.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

inline constexpr std::string_view kShRefusal =
    "the sh(...) stage runs external commands; pass --allow-shell";

// Fails with QueryError::Unsupported and kShRefusal when `query` holds the sh(...) stage
// anywhere (query_uses_sh). The query driver calls it for every query before evaluation;
// macro expansion calls it for a body unless the dataset allows a shell.
std::expected<void, QueryError> refuse_sh(const Query& query);

}  // namespace druvo
