/*
 * Tries the time parsers and then the quantity parser on a text, in a fixed order, and wraps the
 * first success as a value. The literal entry point falls back to its input, while the temporal
 * one reports absence, so its caller can tell that no reading exists.
 */
#include "druvo/exec/coerce_operand.hpp"

#include <string_view>
#include <utility>

#include "druvo/quantity/parse_quantity.hpp"
#include "druvo/temporal/parse_duration.hpp"
#include "druvo/temporal/parse_instant.hpp"
#include "druvo/temporal/parse_unit_duration.hpp"

namespace druvo {
namespace {

std::optional<Value> temporal_text(std::string_view text, UnitResolver resolve) {
  if (auto instant = parse_instant(text)) return Value::instant(*instant);
  if (auto duration = parse_duration(text)) return Value::duration(*duration);
  if (auto duration = parse_unit_duration(text, resolve)) return Value::duration(*duration);
  return std::nullopt;
}

}  // namespace

Value coerce_literal_operand(const Expr& operand, Value value, UnitResolver resolve) {
  if (operand.kind() != ExprKind::Literal || !value.is_text()) return value;
  // Time goes first, so a text that both parse_unit_duration and parse_quantity accept becomes a
  // duration.
  if (auto temporal = temporal_text(value.as_text(), resolve)) return std::move(*temporal);
  if (auto quantity = parse_quantity(value.as_text(), resolve)) {
    return Value::quantity(std::move(*quantity));
  }
  return value;
}

std::optional<Value> coerce_temporal_operand(const Value& value, UnitResolver resolve) {
  if (value.is_instant() || value.is_duration()) return value;
  if (value.is_text()) return temporal_text(value.as_text(), resolve);
  return std::nullopt;
}

}  // namespace druvo
