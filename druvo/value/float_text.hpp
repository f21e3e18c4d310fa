#pragma once

#include <string>

namespace druvo {

// The shortest decimal digits that read back as the same double, written positionally, never
// with an exponent: 1.0 is "1", 1e21 is "1000000000000000000000", 1e-7 is "0.0000001", -0.0 is
// "-0". NaN is "NaN" (never signed); the infinities are "inf" and "-inf".
void append_float_text(std::string& out, double value);
std::string float_text(double value);

}  // namespace druvo
