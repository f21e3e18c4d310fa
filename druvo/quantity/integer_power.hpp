#pragma once
// A factor raised to an integer exponent by square-and-multiply from the lowest bit up, with
// 1 / product for negative exponents, so that unit factors round the same way everywhere
// (10^-3 is 1 divided by the exact 1000). std::pow rounds differently.

#include <cstdint>

namespace druvo {

double integer_power(double base, std::int64_t exponent);

}  // namespace druvo
