#pragma once

#include <Python.h>

namespace kiv::module {

// Sets TypeError "'<type of object>' object is not an instance of '<expected>'", after `prefix`.
void raise_not_instance(PyObject* object, const char* expected, const char* prefix = "");

}  // namespace kiv::module
