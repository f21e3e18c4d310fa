#pragma once
// Reading of a plain decimal number: an optional sign, ASCII digits and at most one point, with
// at least one digit ("5.", ".5", "-.5"; not ".", "1.2.3", "1e5", "inf"). Independent of the C
// locale, which the host interpreter may have set. The result is the nearest 64-bit float: a
// value too small for it gives zero and one too large gives infinity.

#include <optional>
#include <string_view>

namespace druvo {

std::optional<double> parse_plain_decimal(std::string_view text);

}  // namespace druvo
