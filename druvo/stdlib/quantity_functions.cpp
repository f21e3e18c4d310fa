/*
 * Conversion first reads its input through quantity_of, so quantities and texts share one path,
 * and then replaces only the written form.
 */
#include "druvo/stdlib/quantity_functions.hpp"

#include <optional>
#include <string>

#include "druvo/quantity/parse_quantity.hpp"

namespace druvo {

Value quantity_of(const Value& input, UnitResolver resolve) {
  if (input.is_quantity()) return input;
  if (!input.is_text()) return Value::null();
  auto quantity = parse_quantity(input.as_text(), resolve);
  return quantity ? Value::quantity(std::move(*quantity)) : Value::null();
}

Value convert_quantity(const Value& input, std::string_view target, UnitResolver resolve) {
  Value read = quantity_of(input, resolve);
  if (!read.is_quantity()) return Value::null();
  const auto resolved = resolve(target);
  if (!resolved || resolved->unit != read.as_quantity().unit) return Value::null();
  Quantity quantity = read.as_quantity();
  // The factor leads from the target unit to the canonical one, hence the division: 1300 m shown
  // in km is 1300 / 1000 = 1.3.
  quantity.written = WrittenQuantity{quantity.magnitude / resolved->factor, std::string(target)};
  return Value::quantity(std::move(quantity));
}

}  // namespace druvo
