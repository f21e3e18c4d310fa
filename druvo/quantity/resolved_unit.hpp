#pragma once
// A unit expression brought to base units: multiplying a number in the written unit by
// `factor` gives the number in the canonical unit `unit` (for km: 1000 and "m").

#include <string>

namespace druvo {

struct ResolvedUnit {
  double factor = 1.0;
  std::string unit;

  friend bool operator==(const ResolvedUnit&, const ResolvedUnit&) = default;
};

}  // namespace druvo
