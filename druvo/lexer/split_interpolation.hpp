#pragma once
// Cutting a double-quoted or backquoted string into literal runs and "${...}" holes.

#include <cstddef>
#include <expected>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/lexer/token.hpp"

namespace druvo {

struct InterpSplit {
  std::vector<InterpPart> parts;
  // Just after the closing delimiter.
  std::size_t next = 0;
};

// `pos` is just after the opening delimiter, which is a double quote or a backquote. Escapes
// \" \$ \\ \` are resolved in literal runs; hole texts are kept raw and untrimmed.
std::expected<InterpSplit, QueryError> split_interpolation(std::u32string_view chars,
                                                           std::size_t pos, char32_t delimiter);

}  // namespace druvo
