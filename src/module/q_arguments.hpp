#pragma once

#include <Python.h>

#include <optional>
#include <string>

namespace kiv::module {

// The arguments of one call of q, copied out of their Python objects as UTF-8.
struct QArguments {
  std::string expr;
  std::optional<std::string> config;
  std::optional<std::string> profile;
  std::optional<std::string> at;
  std::optional<std::string> now;
};

// Binds the positional tuple and keyword dictionary by Python's rules and converts them; on
// failure returns nothing with a Python exception set.
std::optional<QArguments> bind_q_arguments(PyObject* args, PyObject* kwargs);

}  // namespace kiv::module
