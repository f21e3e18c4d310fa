/*
 * Classifies a name token by trying the narrowest reading first: quoted text, keywords, integer,
 * float, and plain text when nothing else fits.
 */
#include "druvo/parser/literal_value.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "druvo/syntax/word_tests.hpp"
#include "druvo/text/decimal_literal.hpp"

namespace druvo {

namespace {

// "-" and digits, or digits with an optional "+", within the signed 64-bit range.
std::optional<std::int64_t> integer_literal(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  // A lone sign or an empty text ends here, which is also why reading the first character below is
  // valid.
  if (digits.empty() || !is_all_digits(digits)) return std::nullopt;
  // from_chars takes a leading "-" but no "+".
  std::string_view number = text.front() == '+' ? digits : text;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // An out-of-range number gives no value, so 9223372036854775808 moves on to the float reading,
  // while -9223372036854775808 still fits because its sign is parsed along with the digits.
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

std::optional<double> float_literal(std::string_view text) {
  char first = text.empty() ? '\0' : text.front();
  bool numeric_start =
      (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.';
  // Words such as "inf" or "nan" stop here and remain text, whatever the decimal parser would
  // accept.
  if (!numeric_start) return std::nullopt;
  std::optional<double> value = parse_decimal_literal(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace

Value literal_value(const Token& name) {
  const std::string& text = name.text;
  if (name.quoted) return Value::text(text);
  if (text == "true") return Value::boolean(true);
  if (text == "false") return Value::boolean(false);
  if (text == "null") return Value::null();
  // Has to precede the float test, which would otherwise claim whole numbers such as "12" too.
  if (std::optional<std::int64_t> integer = integer_literal(text)) return Value::integer(*integer);
  if (std::optional<double> number = float_literal(text)) return Value::floating(*number);
  return Value::text(text);
}

}  // namespace druvo
