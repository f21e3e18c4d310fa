#pragma once
// Shared helpers of the function-library tests: stage arguments, the built-in unit resolution
// and a comparison of value lists that shows both sides (type and JSON text of each value).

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
#include "tests/druvo/printers.hpp"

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
  return describe_value(value);
}

inline std::string describe(const std::vector<Value>& values) {
  std::string text = "[";
  for (const Value& value : values) {
    if (text.size() > 1) text += "; ";
    text += describe(value);
  }
  return text + "]";
}

// Structural equality, except that NaN equals NaN.
inline bool same_value(const Value& a, const Value& b) {
  if (a.is_float() && b.is_float() && std::isnan(a.as_float()) && std::isnan(b.as_float())) {
    return true;
  }
  return a == b;
}

// For EXPECT_SAME_VALUES: both sides in full, each under the expression that gave it.
inline ::testing::AssertionResult values_match(const char* got_text, const char* expected_text,
                                               const std::vector<Value>& got,
                                               const std::vector<Value>& expected) {
  bool same = got.size() == expected.size();
  for (std::size_t i = 0; same && i < got.size(); ++i) same = same_value(got[i], expected[i]);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "values differ\n  got:  " << describe(got) << "  from " << got_text
         << "\n  want: " << describe(expected) << "  from " << expected_text;
}

// A function's values, which must not be a failure.
inline ::testing::AssertionResult values_match(const char* got_text, const char* expected_text,
                                               const FunctionResult& got,
                                               const std::vector<Value>& expected) {
  if (!got) {
    return ::testing::AssertionFailure()
           << "failed\n  got:  " << display_query_error(got.error()) << "  from " << got_text
           << "\n  want: " << describe(expected) << "  from " << expected_text;
  }
  return values_match(got_text, expected_text, *got, expected);
}

}  // namespace druvo::stdlib_test

// The values `got` against the list `expected` (a braced list of values will do); on a
// difference prints both. Loops over cases name the case with SCOPED_TRACE.
#define EXPECT_SAME_VALUES(got, expected) \
  EXPECT_PRED_FORMAT2(::druvo::stdlib_test::values_match, got, expected)
