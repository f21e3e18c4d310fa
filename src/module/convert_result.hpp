#pragma once
// The answer of one query as the list q returns: a str per node display string, or an object
// per value.

#include <Python.h>

#include "src/driver/run_query.hpp"

namespace kiv::module {

// A new list, or nullptr with the Python exception set; a partly built list is released.
PyObject* answer_to_python(const QueryAnswer& answer);

}  // namespace kiv::module
