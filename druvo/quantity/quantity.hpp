#pragma once
// A number with a unit. Two quantities combine (add, compare, convert, aggregate) only when
// their canonical unit texts are equal byte for byte; callers check that themselves.

#include <optional>
#include <string>

namespace druvo {

// The number and unit as the text wrote them, which the display prefers.
struct WrittenQuantity {
  double number = 0.0;
  std::string unit;

  friend bool operator==(const WrittenQuantity&, const WrittenQuantity&) = default;
};

struct Quantity {
  std::string unit;                        // canonical unit text, e.g. "kg*m/s^2"
  double magnitude = 0.0;                  // the amount in the canonical unit
  std::optional<WrittenQuantity> written;  // absent for computed quantities

  friend bool operator==(const Quantity&, const Quantity&) = default;
};

}  // namespace druvo
