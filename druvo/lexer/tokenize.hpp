#pragma once
// The Druvo lexer: query text to tokens in one pass over its characters.

#include <expected>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/lexer/token.hpp"

namespace druvo {

// Either every token or the first error. The text is read as Unicode scalar values; ill-formed
// UTF-8 is read as U+FFFD.
std::expected<std::vector<Token>, QueryError> tokenize(std::string_view text);

}  // namespace druvo
