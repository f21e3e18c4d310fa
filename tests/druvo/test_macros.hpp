#pragma once
// The macro runner of parses without a dataset, for tests that drive a Parser themselves.

#include "druvo/macro/evaluating_macro_runner.hpp"

namespace druvo {

inline const MacroRunner& macros_without_data() {
  static const EvaluatingMacroRunner runner(nullptr);
  return runner;
}

}  // namespace druvo
