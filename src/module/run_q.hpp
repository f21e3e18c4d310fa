#pragma once

#include <Python.h>

#include "src/module/q_arguments.hpp"

namespace kiv::module {

// Runs one query: returns a new list, or nullptr with a Python exception set.
PyObject* run_q(const QArguments& arguments);

}  // namespace kiv::module
