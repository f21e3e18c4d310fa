#pragma once
// The single total order over values: null < bool < number < text < list < record, where
// numbers, numeric texts, quantity, duration and instant texts, instants, durations and
// quantities all compare as one double (by the IEEE-754 total order).

#include <compare>
#include <cstdint>
#include <string>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// What a value compares by. Sorting builds each item's key once, then compares keys only.
struct SortKey {
  enum class Rank : std::uint8_t { Null, Bool, Number, Text, List, Record };
  Rank rank = Rank::Null;
  bool flag = false;    // Bool
  double number = 0.0;  // Number
  std::string text;     // Text, List (display), Record (JSON text)
};

SortKey value_sort_key(const Value& value, UnitResolver resolve);
std::strong_ordering compare_sort_keys(const SortKey& left, const SortKey& right);
std::strong_ordering value_order(const Value& left, const Value& right, UnitResolver resolve);

// The IEEE-754 total order of doubles: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
std::strong_ordering total_order(double left, double right);

}  // namespace druvo
