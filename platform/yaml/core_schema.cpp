/*
 * Turns the text of a YAML scalar into a JSON value by comparing it with fixed spellings and
 * scanning its digits. A plain scalar is offered to one resolver per type until one accepts it,
 * while a tagged one goes straight to the resolver of its type. A resolver answers with an empty
 * optional when the text is not of its type, so refusal is an ordinary outcome and not an error.
 * The number resolvers check the whole shape first and convert afterwards. No state is kept
 * between calls.
 */
#include "platform/yaml/core_schema.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace platform::yaml {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int digit_in_base(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  // A character that is no digit at all stays at -1 and comes out as -1; "9" in base 8 has the
  // value 9 and is turned into -1 here.
  return value < base ? value : -1;
}

bool all_digits(std::string_view text) {
  // Refusing empty text keeps a lone "+" or "-" from counting as an integer once its sign is
  // removed.
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

std::optional<json::Value> resolve_null(std::string_view text) {
  if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL") {
    return json::Value();
  }
  return std::nullopt;
}

std::optional<json::Value> resolve_bool(std::string_view text) {
  if (text == "true" || text == "True" || text == "TRUE") return json::Value(true);
  if (text == "false" || text == "False" || text == "FALSE") return json::Value(false);
  return std::nullopt;
}

// Digits of `base`, without sign or prefix, as an unsigned integer or, past its range, the
// nearest float.
std::optional<json::Value> unsigned_in_base(std::string_view digits, int base) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  bool overflow = false;
  // Built alongside the integer, because an overflow shows only partway through the digits.
  double approximate = 0;
  for (char c : digits) {
    const int digit = digit_in_base(c, base);
    if (digit < 0) return std::nullopt;
    approximate = approximate * base + digit;
    // Tested before multiplying: in base 16, sixteen "f" digits just fit, and a seventeenth digit
    // sets the flag. The loop still runs on, so that a bad digit later in the text refuses it.
    if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(digit)) /
                    static_cast<unsigned>(base)) {
      overflow = true;
    }
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  if (overflow) return json::Value(approximate);
  return json::Value(value);
}

// Expects text whose shape the caller has checked, since from_chars would also take words such as
// "inf" and the end it reports is ignored. The sign is removed first because from_chars does not
// accept a "+".
double read_double(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    const std::size_t exponent = text.find_first_of("eE");
    const bool tiny = exponent != std::string_view::npos && exponent + 1 < text.size() &&
                      text[exponent + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  (void)end;
  return negative ? -value : value;
}

std::optional<json::Value> resolve_int(std::string_view text) {
  // Prefixes are looked for before any sign, so "-0x1F" is no integer and ends up a string when
  // plain. A leading zero alone changes nothing: "010" is ten.
  if (text.starts_with("0o")) return unsigned_in_base(text.substr(2), 8);
  if (text.starts_with("0x")) return unsigned_in_base(text.substr(2), 16);
  const bool negative = !text.empty() && text.front() == '-';
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (!all_digits(digits)) return std::nullopt;
  if (!negative) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc() && end == digits.data() + digits.size()) return json::Value(value);
    return json::Value(read_double(text));
  }
  std::int64_t value = 0;
  // Reads the text with its minus sign, so that -9223372036854775808 fits although its magnitude
  // is beyond the largest int64_t.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size()) {
    return json::Value::from_signed(value);
  }
  return json::Value(read_double(text));
}

std::optional<json::Value> resolve_float(std::string_view text) {
  std::string_view body = text;
  const bool negative = !body.empty() && body.front() == '-';
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
  if (body == ".inf" || body == ".Inf" || body == ".INF") {
    const double infinity = std::numeric_limits<double>::infinity();
    return json::Value(negative ? -infinity : infinity);
  }
  // Compares the unstripped text, as a NaN takes no sign: "+.nan" is refused further down for want
  // of a digit after the dot.
  if (text == ".nan" || text == ".NaN" || text == ".NAN") {
    return json::Value(std::numeric_limits<double>::quiet_NaN());
  }
  // (\.[0-9]+ | [0-9]+(\.[0-9]*)?) ([eE][-+]?[0-9]+)?
  std::size_t i = 0;
  // Returns its argument when no digit stands there, which is how the callers below notice a
  // missing digit run.
  const auto digits_from = [&](std::size_t from) {
    std::size_t j = from;
    while (j < body.size() && is_digit(body[j])) ++j;
    return j;
  };
  if (i < body.size() && body[i] == '.') {
    const std::size_t end = digits_from(i + 1);
    if (end == i + 1) return std::nullopt;
    i = end;
  } else {
    const std::size_t end = digits_from(i);
    if (end == i) return std::nullopt;
    i = end;
    // Digits after this dot may be missing, so "1." is a float, while a lone "." was refused
    // above.
    if (i < body.size() && body[i] == '.') i = digits_from(i + 1);
  }
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
    const std::size_t end = digits_from(j);
    if (end == j) return std::nullopt;
    i = end;
  }
  // Anything left over refuses the text: "1.2.3" stops at index 3 of 5.
  if (i != body.size()) return std::nullopt;
  return json::Value(read_double(text));
}

}  // namespace

std::optional<json::Value> resolve_as(CoreType type, std::string_view text) {
  switch (type) {
    case CoreType::Null:
      return resolve_null(text);
    case CoreType::Bool:
      return resolve_bool(text);
    case CoreType::Int:
      return resolve_int(text);
    case CoreType::Float:
      return resolve_float(text);
  }
  return std::nullopt;
}

json::Value resolve_plain_scalar(std::string_view text) {
  // Int must come before Float, because the float pattern also matches plain decimal digits and
  // "12" would otherwise become a double.
  for (CoreType type : {CoreType::Null, CoreType::Bool, CoreType::Int, CoreType::Float}) {
    if (auto value = resolve_as(type, text)) return std::move(*value);
  }
  return json::Value(text);
}

}  // namespace platform::yaml
