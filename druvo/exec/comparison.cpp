/*
 * Compares two operands by first looking for a common reading as instants, durations, quantities
 * or numbers, and only then by their plain kinds. Equality and order both start from
 * reading_order, so they agree wherever a reading exists, and apply_comparison maps each operator
 * onto one of the two. Matching and containment take their own route and use no such reading.
 */
#include "druvo/exec/comparison.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "druvo/exec/operand_readings.hpp"
#include "druvo/exec/regex_test.hpp"
#include "druvo/value/coercions.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {
namespace {

// Uses only operator< and calls two values equal when neither is less. NaN would thus equal
// everything, so doubles go through float_order instead.
template <class T>
Ordering three_way(const T& a, const T& b) {
  if (a < b) return Ordering::Less;
  if (b < a) return Ordering::Greater;
  return Ordering::Equal;
}

// Seconds first, then nanoseconds.
template <class Moment>
Ordering moment_order(const std::optional<Moment>& a, const std::optional<Moment>& b) {
  if (!a || !b) return Ordering::Unordered;
  // Nanoseconds count only when the seconds tie: 5 s 900 ns is less than 6 s 100 ns.
  if (a->secs != b->secs) return three_way(a->secs, b->secs);
  return three_way(a->nanos, b->nanos);
}

Ordering float_order(double a, double b) {
  if (a < b) return Ordering::Less;
  if (a > b) return Ordering::Greater;
  if (a == b) return Ordering::Equal;
  return Ordering::Unordered;  // NaN on a side
}

// The first four rules, shared by equality and order; absent when none of them applies.
std::optional<Ordering> reading_order(const Value& left, const Value& right, UnitResolver resolve) {
  // One instant settles the rule for the pair. If the other side has no such reading the answer is
  // Unordered, not absent, so the later rules and the plain comparison are not tried. Durations
  // and quantities below work the same way.
  if (left.is_instant() || right.is_instant()) {
    return moment_order(instant_reading(left), instant_reading(right));
  }
  if (left.is_duration() || right.is_duration()) {
    return moment_order(duration_reading(left, resolve), duration_reading(right, resolve));
  }
  if (left.is_quantity() || right.is_quantity()) {
    const auto pair = quantity_operands(left, right, resolve);
    if (!pair) return Ordering::Unordered;
    return float_order(pair->first, pair->second);
  }
  // Numbers need a reading on both sides, otherwise the pair is left to the caller. Two texts "10"
  // and "9" therefore order as 10 above 9, although their bytes order the other way.
  const auto a = number_reading(left);
  const auto b = number_reading(right);
  if (a && b) return float_order(*a, *b);
  return std::nullopt;
}

bool same_plain_value(const Value& left, const Value& right) {
  if (left.is_null() || right.is_null()) return left.is_null() && right.is_null();
  if (left.is_bool() && right.is_bool()) return left.as_bool() == right.as_bool();
  if (left.is_text() && right.is_text()) return left.as_text() == right.as_text();
  return false;
}

bool contains_display(const Value& left, const Value& right) {
  if (left.is_null() || right.is_null()) return false;
  // Both sides are searched as display text, whatever their kind. An empty text on the right is
  // found in everything but null.
  return display_value(left).find(display_value(right)) != std::string::npos;
}

}  // namespace

bool operands_equal(const Value& left, const Value& right, UnitResolver resolve) {
  if (auto order = reading_order(left, right, resolve)) return *order == Ordering::Equal;
  return same_plain_value(left, right);
}

Ordering operands_order(const Value& left, const Value& right, UnitResolver resolve) {
  if (auto order = reading_order(left, right, resolve)) return *order;
  if (left.is_text() && right.is_text()) {
    // Bytes compared as unsigned, a proper prefix first.
    const int sign = std::string_view(left.as_text()).compare(right.as_text());
    return sign < 0 ? Ordering::Less : sign > 0 ? Ordering::Greater : Ordering::Equal;
  }
  // A pair of nulls that equality accepts through same_plain_value ends here as unordered, so "="
  // holds for it while "<=" does not.
  return Ordering::Unordered;
}

bool apply_comparison(const Value& left, CmpOp op, const Value& right, UnitResolver resolve,
                      RegexCache* regexes) {
  switch (op) {
    case CmpOp::Eq:
      return operands_equal(left, right, resolve);
    case CmpOp::Ne:
      return !operands_equal(left, right, resolve);
    case CmpOp::Lt:
      return operands_order(left, right, resolve) == Ordering::Less;
    case CmpOp::Le: {
      const Ordering order = operands_order(left, right, resolve);
      // Testing for the two accepted results, not for the absence of Greater, is what keeps an
      // unordered pair false.
      return order == Ordering::Less || order == Ordering::Equal;
    }
    case CmpOp::Gt:
      return operands_order(left, right, resolve) == Ordering::Greater;
    case CmpOp::Ge: {
      const Ordering order = operands_order(left, right, resolve);
      return order == Ordering::Greater || order == Ordering::Equal;
    }
    case CmpOp::Match:
      return regex_test(left, right, true, regexes);
    case CmpOp::NotMatch:
      return regex_test(left, right, false, regexes);
    case CmpOp::Contains:
      return contains_display(left, right);
  }
  return false;
}

}  // namespace druvo
