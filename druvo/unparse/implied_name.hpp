#pragma once
// The name an expression lends to a record field or a group key when none is written: the key
// of a keyed projection, a named recall, "ordinal", "edge" or "edges".

#include <optional>
#include <string>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::optional<std::string> implied_name(const Expr& expr);

}  // namespace druvo
