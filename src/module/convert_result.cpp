/*
 * Turns a query answer into a new Python list, one object per item in the answer's order: node
 * answers become str, other answers go through value_to_python. The first item that fails ends the
 * conversion.
 */
#include "src/module/convert_result.hpp"

#include "src/module/py_ref.hpp"
#include "src/module/value_to_python.hpp"

namespace kiv::module {

namespace {

template <typename Items, typename Convert>
PyObject* list_of(const Items& items, Convert&& convert) {
  PyRef list = PyRef::steal(PyList_New(0));
  if (!list) return nullptr;
  for (const auto& item : items) {
    PyRef object = convert(item);
    // PyList_Append takes its own reference, so `object` still releases its own at the end of each
    // pass.
    if (!object || PyList_Append(list.get(), object.get()) < 0) return nullptr;
  }
  return list.release();
}

}  // namespace

PyObject* answer_to_python(const QueryAnswer& answer) {
  if (answer.is_nodes()) {
    return list_of(answer.displays(), [](const std::string& display) {
      return PyRef::steal(
          PyUnicode_DecodeUTF8(display.data(), static_cast<Py_ssize_t>(display.size()), nullptr));
    });
  }
  DatetimeObjects datetime;
  return list_of(answer.values(),
                 [&](const druvo::Value& value) { return value_to_python(value, datetime); });
}

}  // namespace kiv::module
