#pragma once
// How the unparser writes a name: bare when the lexer reads it back as one unquoted name of the
// same text, otherwise quoted.

#include <string>
#include <string_view>

namespace druvo {

// Hop names, the relation of a resolution step and projection keys: bare when the text is not
// empty, does not start with ".", and is made of alphanumerics, "+", "-", "." and "_".
void append_quoted_name(std::string& out, std::string_view text);
std::string quote_name(std::string_view text);

// A trait-filter name: bare when the text is not empty and made of alphanumerics, "*", "+",
// "-", "." and "_".
void append_quoted_trait_name(std::string& out, std::string_view text);

// Between single quotes when the text holds none (taken unchanged), otherwise between double
// quotes with a backslash before each double quote, "$" and backslash.
void append_text_literal(std::string& out, std::string_view text);

}  // namespace druvo
