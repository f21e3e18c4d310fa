#pragma once
// Shared helpers of the function-library tests: stage arguments, the built-in unit resolution
// and a readable comparison of value lists (type and JSON text of each value).

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/quantity/normalise_units.hpp"
#include "druvo/quantity/quantity.hpp"
#include "druvo/stdlib/scalar_function.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo::stdlib_test {

inline std::optional<ResolvedUnit> units(std::string_view text) {
  return normalise_units(text);
}

inline StageArg lit(Value value) {
  return StageArg(StageArg::Literal{std::move(value)});
}
inline StageArg lit(const char* text) {
  return lit(Value::text(text));
}
inline StageArg lit(std::int64_t number) {
  return lit(Value::integer(number));
}
inline StageArg lit(int number) {
  return lit(Value::integer(number));
}
// An expression argument, which the library never reads.
inline StageArg expr_arg(std::string text) {
  return StageArg(StageArg::Expr{Expr(Expr::Literal{Value::text(std::move(text))})});
}

inline Value txt(const char* text) {
  return Value::text(text);
}
inline Value num(std::int64_t number) {
  return Value::integer(number);
}
inline Value flt(double number) {
  return Value::floating(number);
}
inline Value list(std::vector<Value> items) {
  return Value::list(std::move(items));
}
inline Value written(double number, std::string unit, double magnitude, std::string canonical) {
  return Value::quantity(
      Quantity{std::move(canonical), magnitude, WrittenQuantity{number, std::move(unit)}});
}
inline Value bare_quantity(double magnitude, std::string canonical) {
  return Value::quantity(Quantity{std::move(canonical), magnitude, std::nullopt});
}

inline std::string describe(const Value& value) {
  std::string text(value.type_name());
  text += ' ';
  text += value_to_json(value);
  if (value.is_quantity()) {
    const Quantity& q = value.as_quantity();
    text += " (magnitude " + value_to_json(Value::floating(q.magnitude)) + " " + q.unit + ")";
  }
  return text;
}

inline std::string describe(const std::vector<Value>& values) {
  std::string text = "[";
  for (const Value& value : values) text += describe(value) + "; ";
  return text + "]";
}

// Structural equality, except that NaN equals NaN.
inline bool same_value(const Value& a, const Value& b) {
  if (a.is_float() && b.is_float() && std::isnan(a.as_float()) && std::isnan(b.as_float())) {
    return true;
  }
  return a == b;
}

inline ::testing::AssertionResult same_values(const std::vector<Value>& actual,
                                              const std::vector<Value>& expected) {
  bool same = actual.size() == expected.size();
  for (std::size_t i = 0; same && i < actual.size(); ++i) same = same_value(actual[i], expected[i]);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got " << describe(actual) << "\n  want " << describe(expected);
}

// A function's values, which must not be a failure.
inline ::testing::AssertionResult same_values(const FunctionResult& actual,
                                              const std::vector<Value>& expected) {
  if (!actual) {
    return ::testing::AssertionFailure() << "failed: " << display_query_error(actual.error());
  }
  return same_values(*actual, expected);
}

}  // namespace druvo::stdlib_test
