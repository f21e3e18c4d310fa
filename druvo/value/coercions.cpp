/*
 * Reads a value as a number, a double, an instant or a pair of operands by branching on the kind
 * it holds, and answers nullopt where no reading fits. Text passes through local readers shared by
 * the exported functions: a strict integer reader, a finite decimal reader and a quantity reader
 * that uses the caller's unit resolver. No state is kept between calls.
 */
#include "druvo/value/coercions.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "druvo/quantity/parse_quantity.hpp"
#include "druvo/temporal/parse_instant.hpp"
#include "druvo/text/decimal_literal.hpp"
#include "druvo/text/trim_white_space.hpp"

namespace druvo {
namespace {

std::optional<double> finite_literal(std::string_view text) {
  auto number = parse_decimal_literal(trim_white_space(text));
  // A literal that parses to infinity or NaN counts as no number, so text cannot yield a
  // non-finite double here. A Float value skips this check in as_f64 and plain_number.
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return number;
}

// An optional sign and ASCII digits only, within the signed 64-bit range.
std::optional<std::int64_t> decimal_integer(std::string_view text) {
  std::size_t at = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  // Catches both the empty text and a lone sign, neither of which has a digit.
  if (at == text.size()) return std::nullopt;
  for (std::size_t i = at; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  // from_chars takes "-" but not "+".
  if (text[0] == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits beyond the 64-bit range fail here, so as_number goes on to try "9223372036854775808" as
  // a Float.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

struct QuantitySide {
  double magnitude;
  std::string unit;
};

// Text that parse_quantity accepts counts as a quantity just like a Quantity value. Nullopt means
// "not a quantity", which lets quantity_operands try that side as a plain number.
std::optional<QuantitySide> quantity_side(const Value& value, UnitResolver resolve) {
  if (value.is_quantity())
    return QuantitySide{value.as_quantity().magnitude, value.as_quantity().unit};
  if (value.is_text()) {
    if (auto quantity = parse_quantity(value.as_text(), resolve)) {
      return QuantitySide{quantity->magnitude, std::move(quantity->unit)};
    }
  }
  return std::nullopt;
}

// Unlike as_f64, this gives nothing for a Quantity, so a unit is not dropped unnoticed.
std::optional<double> plain_number(const Value& value) {
  if (value.is_int()) return static_cast<double>(value.as_int());
  if (value.is_float()) return value.as_float();
  if (value.is_text()) return finite_literal(value.as_text());
  return std::nullopt;
}

}  // namespace

std::int64_t saturating_int64(double value) {
  // Casting NaN or an out-of-range double to an integer is undefined behaviour, so the checks must
  // come before the cast. NaN needs its own test because it compares false with both bounds.
  if (std::isnan(value)) return 0;
  // 2^63 is exact as a double; anything at or beyond it saturates.
  if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::optional<Value> as_number(const Value& value) {
  if (value.is_int() || value.is_float()) return value;
  if (!value.is_text()) return std::nullopt;
  const std::string_view trimmed = trim_white_space(value.as_text());
  // The integer reading comes first so that "42" becomes an Int; "4.5" fails it and becomes a
  // Float.
  if (auto integer = decimal_integer(trimmed)) return Value::integer(*integer);
  if (auto number = finite_literal(trimmed)) return Value::floating(*number);
  return std::nullopt;
}

std::optional<double> as_f64(const Value& value) {
  switch (value.kind()) {
    case ValueKind::Int:
      return static_cast<double>(value.as_int());
    case ValueKind::Float:
      return value.as_float();
    case ValueKind::Text:
      return finite_literal(value.as_text());
    case ValueKind::Quantity:
      return value.as_quantity().magnitude;
    default:
      return std::nullopt;
  }
}

std::optional<InstantSeconds> as_instant(const Value& value) {
  switch (value.kind()) {
    case ValueKind::Int:
      return InstantSeconds{value.as_int(), 0};
    case ValueKind::Float: {
      const double f = value.as_float();
      if (!std::isfinite(f)) return std::nullopt;
      // Floor, not truncation, keeps the fraction non-negative before zero: -1.25 gives whole -2
      // and fraction 0.75, hence -2 s and 750000000 ns.
      const double whole = std::floor(f);
      std::int64_t secs = saturating_int64(whole);
      const double fraction = (f - whole) * 1e9;
      // The fraction is in [0, 1), but rounding of a tiny negative value can bring its
      // nanoseconds up to a full second: carry it instead of leaving 1000000000 ns.
      auto nanos = static_cast<std::uint32_t>(std::isfinite(fraction) ? std::trunc(fraction) : 0.0);
      // For -1e-20 the floor is -1 and the difference rounds to 1.0, so the carry yields 0 s and 0
      // ns.
      if (nanos >= 1'000'000'000u) {
        nanos = 0;
        if (secs < std::numeric_limits<std::int64_t>::max()) ++secs;
      }
      return InstantSeconds{secs, nanos};
    }
    case ValueKind::Text: {
      auto instant = parse_instant(value.as_text());
      if (!instant) return std::nullopt;
      return InstantSeconds{instant->secs, instant->nanos};
    }
    case ValueKind::Instant:
      return InstantSeconds{value.as_instant_payload().secs, value.as_instant_payload().nanos};
    default:
      return std::nullopt;
  }
}

std::optional<std::pair<double, double>> quantity_operands(const Value& left, const Value& right,
                                                           UnitResolver resolve) {
  const auto a = quantity_side(left, resolve);
  const auto b = quantity_side(right, resolve);
  if (!a && !b) return std::nullopt;
  if (a && b) {
    // Units are compared as strings and nothing is converted here, so two quantities with
    // different units give no pair.
    if (a->unit != b->unit) return std::nullopt;
    return std::pair{a->magnitude, b->magnitude};
  }
  if (a) {
    auto number = plain_number(right);
    if (!number) return std::nullopt;
    return std::pair{a->magnitude, *number};
  }
  // Only the right side is a quantity here. The pair still keeps left before right, which matters
  // for subtraction and division.
  auto number = plain_number(left);
  if (!number) return std::nullopt;
  return std::pair{*number, b->magnitude};
}

Value byte_quantity(std::int64_t count) {
  return Value::quantity(Quantity{"B", static_cast<double>(count), std::nullopt});
}

}  // namespace druvo
