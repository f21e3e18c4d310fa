#pragma once
// The debug text of a token, which parser messages quote ("unexpected trailing input at token
// ..."), so its form is fixed: "RParen", "Name { text: \"a\", quoted: false, glued: true }".

#include <string>

#include "druvo/lexer/token.hpp"

namespace druvo {

std::string debug_token(const Token& token);

// The current token of a parse, absent at the end of the input: "Some(...)" or "None".
std::string debug_optional_token(const Token* token);

}  // namespace druvo
