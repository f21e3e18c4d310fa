#include "src/module/run_q.hpp"

#include <string>

#include "src/driver/run_query.hpp"
#include "src/module/convert_result.hpp"
#include "src/module/py_ref.hpp"

namespace kiv::module {

namespace {

// ValueError(message), with nothing chained: no exception is pending when the road fails.
void raise_value_error(const std::string& message) {
  PyRef text = PyRef::steal(
      PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), "replace"));
  if (text) PyErr_SetObject(PyExc_ValueError, text.get());
}

}  // namespace

PyObject* run_q(const QArguments& arguments) {
  // The road runs to its end, releasing the vault and everything built over it, before any
  // Python object is made.
  std::expected<QueryAnswer, DriverError> answer = run_query(QueryRequest{
      arguments.expr, arguments.config, arguments.profile, arguments.at, arguments.now});
  if (!answer) {
    raise_value_error(answer.error().message());
    return nullptr;
  }
  return answer_to_python(*answer);
}

}  // namespace kiv::module
