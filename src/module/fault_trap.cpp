#include "src/module/fault_trap.hpp"

#include <cstring>

namespace kiv::module {

void raise_fault(const char* message) {
  // The type is made when a fault happens rather than kept, since the module keeps no state; it
  // is not reachable from the module, so a caller can only catch it as BaseException.
  PyObject* type = PyErr_NewException(kFaultTypeName, PyExc_BaseException, nullptr);
  if (!type) return;
  const char* text = (message && *message) ? message : kFaultGenericMessage;
  PyObject* value =
      PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "replace");
  if (value) {
    PyErr_SetObject(type, value);
    Py_DecRef(value);
  }
  Py_DecRef(type);
}

}  // namespace kiv::module
