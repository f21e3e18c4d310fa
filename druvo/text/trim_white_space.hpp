#pragma once
// Trimming of Unicode White_Space at both ends of UTF-8 text, the reading rule of every
// temporal and quantity text. Ill-formed bytes are not white space and stay.

#include <string_view>

namespace druvo {

std::string_view trim_white_space(std::string_view text);
std::string_view trim_leading_white_space(std::string_view text);

}  // namespace druvo
