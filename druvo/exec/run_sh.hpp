#pragma once
// Running one command of the sh(...) stage: "sh -c COMMAND" with the input's display text on
// standard input and standard output captured. The only place that starts a process or a thread.

#include <optional>
#include <string_view>

#include "druvo/value/value.hpp"

namespace druvo {

// The command's output as text (invalid UTF-8 replaced, one final line feed removed), or none when
// it cannot be started, fails while read or waited for, or does not exit successfully. When the
// thread that writes the input cannot be started, std::system_error ends the evaluation.
std::optional<Value> run_sh(std::string_view command, const Value* input);

}  // namespace druvo
