/*
 * Maps a value to a boolean by its kind, looking only at the top level: a list holding one null is
 * true because it is not empty.
 */
#include "druvo/exec/truthiness.hpp"

namespace druvo {

bool is_truthy(const Value& value) {
  switch (value.kind()) {
    case ValueKind::Null:
      return false;
    case ValueKind::Bool:
      return value.as_bool();
    case ValueKind::Int:
      return value.as_int() != 0;
    case ValueKind::Float:
      return value.as_float() != 0.0;  // NaN compares unequal, so it is truthy
    case ValueKind::Text:
      // Only emptiness counts, so the texts "0" and "false" are true.
      return !value.as_text().empty();
    case ValueKind::List:
      return !value.as_list().empty();
    case ValueKind::Record:
      return !value.as_record().empty();
    case ValueKind::Instant:
      return true;
    case ValueKind::Duration:
      // Either part suffices: 0 secs with 5 nanos is true.
      return value.as_duration().secs != 0 || value.as_duration().nanos != 0;
    case ValueKind::Quantity:
      return value.as_quantity().magnitude != 0.0;
  }
  return false;
}

}  // namespace druvo
