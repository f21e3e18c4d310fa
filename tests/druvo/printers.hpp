#pragma once
// How failure messages show the language's values and resolved units. A value shows as its type
// name and JSON text, and a quantity also as its canonical magnitude and unit, which its JSON
// text (the display) leaves out.
//
// gtest finds PrintTo by argument-dependent lookup. A test binary must print a type the same
// way in every file, so each test file that compares these types includes this header.

#include <ostream>
#include <string>

#include "druvo/quantity/quantity.hpp"
#include "druvo/quantity/resolved_unit.hpp"
#include "druvo/value/value.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {

inline std::string describe_value(const Value& value) {
  std::string text(value.type_name());
  text += ' ';
  text += value_to_json(value);
  if (value.is_quantity()) {
    const Quantity& q = value.as_quantity();
    text += " (magnitude " + value_to_json(Value::floating(q.magnitude)) + " " + q.unit + ")";
  }
  return text;
}

inline void PrintTo(const Value& value, std::ostream* out) {
  *out << describe_value(value);
}

inline void PrintTo(const ResolvedUnit& unit, std::ostream* out) {
  *out << value_to_json(Value::floating(unit.factor)) << " * " << unit.unit;
}

}  // namespace druvo
