#include "druvo/quantity/integer_power.hpp"

namespace druvo {

double integer_power(double base, std::int64_t exponent) {
  // Unsigned magnitude, so that the most negative exponent is handled.
  std::uint64_t bits = exponent < 0 ? 0 - static_cast<std::uint64_t>(exponent)
                                    : static_cast<std::uint64_t>(exponent);
  double result = (bits & 1) != 0 ? base : 1.0;
  double square = base;
  bits >>= 1;
  while (bits != 0) {
    square *= square;
    if ((bits & 1) != 0) result *= square;
    bits >>= 1;
  }
  return exponent < 0 ? 1.0 / result : result;
}

}  // namespace druvo
