#include "src/module/type_errors.hpp"

#include <string>

#include "src/module/py_ref.hpp"

namespace kiv::module {

void raise_not_instance(PyObject* object, const char* expected, const char* prefix) {
  // The limited API has no direct access to a type's name before 3.11: ask for __qualname__.
  PyRef name = PyRef::steal(
      PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(object)), "__qualname__"));
  if (!name) return;
  Py_ssize_t size = 0;
  const char* text = PyUnicode_AsUTF8AndSize(name.get(), &size);
  if (!text) return;
  std::string message = prefix;
  message += '\'';
  message.append(text, static_cast<std::size_t>(size));
  message += "' object is not an instance of '";
  message += expected;
  message += '\'';
  PyErr_SetString(PyExc_TypeError, message.c_str());
}

}  // namespace kiv::module
