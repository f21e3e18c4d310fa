#include "src/module/run_q.hpp"

namespace kiv::module {

PyObject* run_q(const QArguments&) {
  PyErr_SetString(PyExc_ValueError, "query driver not built");
  return nullptr;
}

}  // namespace kiv::module
