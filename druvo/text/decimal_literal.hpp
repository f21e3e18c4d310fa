#pragma once

#include <optional>
#include <string_view>

namespace druvo {

// A complete decimal floating-point literal: optional sign, digits with an optional point (at
// least one digit), optional exponent ("e" or "E", optional sign, digits). No "inf" or "nan",
// no hexadecimal, independent of the C locale. Too small for a double gives (signed) zero, too
// large gives infinity; callers that want finite numbers check.
std::optional<double> parse_decimal_literal(std::string_view text);

}  // namespace druvo
