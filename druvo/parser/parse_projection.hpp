#pragma once
// The optional projection that ends a branch: "::" with or without a key, ":::" and a core
// metadata key, the adapter marker ("::::" or ";;;") and an adapter metadata key. Anything else
// is no projection and nothing is consumed.
//
// A key is a name glued to its operator, quoted or other than "or", "and" and "not": «/x::prop»
// reads the property prop, «/x:: prop» the content, leaving prop to the caller.

#include <expected>
#include <optional>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::expected<std::optional<Projection>, QueryError> parse_projection(Parser& parser);

}  // namespace druvo
