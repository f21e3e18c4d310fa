#pragma once
// A Druvo value as a new Python object: None, bool, int, float, str, list, dict, an aware
// datetime, a timedelta, and a quantity as its display text.

#include <Python.h>

#include "druvo/value/value.hpp"
#include "src/module/datetime_objects.hpp"
#include "src/module/py_ref.hpp"

namespace kiv::module {

// Nested lists and records are converted with an explicit stack, however deep they go. A
// record's entries are set in order, so a later entry replaces an earlier one of equal name in
// the first one's place. Empty, with the Python exception set, when the interpreter refuses a
// conversion (an instant beyond datetime's years, text that is not UTF-8, ...).
PyRef value_to_python(const druvo::Value& value, DatetimeObjects& datetime);

}  // namespace kiv::module
