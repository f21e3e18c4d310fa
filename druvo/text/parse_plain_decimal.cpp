#include "druvo/text/parse_plain_decimal.hpp"

#include "druvo/text/decimal_literal.hpp"

namespace druvo {

std::optional<double> parse_plain_decimal(std::string_view text) {
  // A decimal literal without its exponent part.
  if (text.find_first_of("eE") != std::string_view::npos) return std::nullopt;
  return parse_decimal_literal(text);
}

}  // namespace druvo
