#pragma once
// The optional projection that ends a branch: "::" with or without a key, ":::" and a core
// metadata key, the adapter marker and an adapter metadata key. Anything else is no projection
// and nothing is consumed.
//
// Not built yet: the three projection forms fail as not yet supported.

#include <expected>
#include <optional>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/parser/syntax_tree.hpp"

namespace druvo {

std::expected<std::optional<Projection>, QueryError> parse_projection(Parser& parser);

}  // namespace druvo
