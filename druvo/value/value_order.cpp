/*
 * Reduces each value to a SortKey and orders values by comparing keys. value_sort_key picks the
 * rank and fills the one field that rank compares by; for texts it tries several parsers, so a
 * text can land among the numbers. compare_sort_keys looks at the rank first and at a field only
 * when the ranks agree. value_order derives both keys anew on each call, parsing and formatting
 * included, so a sort does better to keep its keys.
 */
#include "druvo/value/value_order.hpp"

#include <bit>
#include <cmath>

#include "druvo/quantity/parse_quantity.hpp"
#include "druvo/temporal/parse_duration.hpp"
#include "druvo/temporal/parse_instant.hpp"
#include "druvo/text/decimal_literal.hpp"
#include "druvo/text/trim_white_space.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {
namespace {

double seconds_of(std::int64_t secs, std::uint32_t nanos) {
  return static_cast<double>(secs) + static_cast<double>(nanos) / 1e9;
}

SortKey number_key(double number) {
  SortKey key;
  key.rank = SortKey::Rank::Number;
  key.number = number;
  return key;
}

SortKey text_key(SortKey::Rank rank, std::string text) {
  SortKey key;
  key.rank = rank;
  key.text = std::move(text);
  return key;
}

std::int64_t total_order_bits(double value) {
  auto bits = std::bit_cast<std::int64_t>(value);
  if (bits < 0) bits ^= std::numeric_limits<std::int64_t>::max();
  return bits;
}

}  // namespace

std::strong_ordering total_order(double left, double right) {
  return total_order_bits(left) <=> total_order_bits(right);
}

SortKey value_sort_key(const Value& value, UnitResolver resolve) {
  switch (value.kind()) {
    case ValueKind::Null:
      return SortKey{};
    case ValueKind::Bool: {
      SortKey key;
      key.rank = SortKey::Rank::Bool;
      key.flag = value.as_bool();
      return key;
    }
    case ValueKind::Int:
      // Integers beyond 2^53 can round here, so 9007199254740993 and 9007199254740992 get equal
      // keys.
      return number_key(static_cast<double>(value.as_int()));
    case ValueKind::Float:
      return number_key(value.as_float());
    case ValueKind::Instant:
      return number_key(
          seconds_of(value.as_instant_payload().secs, value.as_instant_payload().nanos));
    case ValueKind::Duration:
      return number_key(seconds_of(value.as_duration().secs, value.as_duration().nanos));
    case ValueKind::Quantity:
      return number_key(value.as_quantity().magnitude);
    case ValueKind::Text: {
      const std::string& text = value.as_text();
      // The first parser that accepts the text decides its number, so their order matters. A
      // literal that is not finite goes on to the later parsers, and a text that none accepts
      // keeps its own bytes, untrimmed.
      if (auto number = parse_decimal_literal(trim_white_space(text));
          number && std::isfinite(*number)) {
        return number_key(*number);
      }
      if (auto quantity = parse_quantity(text, resolve)) return number_key(quantity->magnitude);
      if (auto duration = parse_duration(text))
        return number_key(seconds_of(duration->secs, duration->nanos));
      if (auto instant = parse_instant(text))
        return number_key(seconds_of(instant->secs, instant->nanos));
      return text_key(SortKey::Rank::Text, text);
    }
    case ValueKind::List:
      return text_key(SortKey::Rank::List, display_value(value));
    case ValueKind::Record:
      return text_key(SortKey::Rank::Record, value_to_json(value));
  }
  return SortKey{};
}

std::strong_ordering compare_sort_keys(const SortKey& left, const SortKey& right) {
  if (left.rank != right.rank) return left.rank <=> right.rank;
  switch (left.rank) {
    case SortKey::Rank::Null:
      return std::strong_ordering::equal;
    case SortKey::Rank::Bool:
      return left.flag <=> right.flag;
    case SortKey::Rank::Number:
      return total_order(left.number, right.number);
    default:
      // Byte-wise over UTF-8, the shorter text first on a common prefix: std::string's order.
      return left.text.compare(right.text) <=> 0;
  }
}

std::strong_ordering value_order(const Value& left, const Value& right, UnitResolver resolve) {
  const SortKey a = value_sort_key(left, resolve);
  const SortKey b = value_sort_key(right, resolve);
  return compare_sort_keys(a, b);
}

}  // namespace druvo
