/*
 * Turns the tuple and dictionary of a Python call into a QArguments in two stages. The first only
 * places object pointers into slots, one per parameter, and settles the errors of calling: too
 * many positionals, an unknown keyword, a value given twice, a missing expr. The second copies the
 * filled slots into C++ strings through convert. A failure in either stage ends the binding at
 * once with the Python exception already set.
 */
#include "src/module/q_arguments.hpp"

#include <array>
#include <string>

#include "src/module/type_errors.hpp"

namespace kiv::module {
namespace {

// The position in this table is the slot number in bind_q_arguments: expr has to stay first, and
// the other four must keep the order of the `optional` array there.
constexpr std::array<const char*, 5> kParameters = {"expr", "config", "profile", "at", "now"};

void raise_type_error(const std::string& message) {
  PyErr_SetString(PyExc_TypeError, message.c_str());
}

std::optional<std::string> utf8_text(PyObject* text) {
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(text, &size);
  if (!bytes) return std::nullopt;  // lone surrogates: the interpreter's own error stands
  return std::string(bytes, static_cast<std::size_t>(size));
}

// Converts one bound argument: absent and None give absent (except for expr, which must be a
// str); anything else must be a str. Returns false with an exception set on failure.
bool convert(const char* name, PyObject* value, bool required, std::optional<std::string>& out) {
  if (!required && (value == nullptr || value == Py_None)) return true;
  if (!PyUnicode_Check(value)) {
    raise_not_instance(value, "str", (std::string("argument '") + name + "': ").c_str());
    return false;
  }
  out = utf8_text(value);
  return out.has_value();
}

}  // namespace

std::optional<QArguments> bind_q_arguments(PyObject* args, PyObject* kwargs) {
  // A null slot means not supplied. An explicit None is a real object, so it still counts when a
  // parameter is given twice.
  std::array<PyObject*, kParameters.size()> bound{};  // borrowed references

  const Py_ssize_t positional = args ? PyTuple_Size(args) : 0;
  // PyTuple_Size answers -1, with an exception already set, when `args` is not a tuple.
  if (positional < 0) return std::nullopt;
  if (positional > 1) {
    raise_type_error("q() takes 1 positional arguments but " + std::to_string(positional) +
                     " were given");
    return std::nullopt;
  }
  if (positional == 1) bound[0] = PyTuple_GetItem(args, 0);

  if (kwargs) {
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(kwargs, &position, &key, &value)) {
      std::size_t index = kParameters.size();
      for (std::size_t i = 0; i < kParameters.size(); ++i) {
        if (PyUnicode_Check(key) && PyUnicode_CompareWithASCIIString(key, kParameters[i]) == 0) {
          index = i;
          break;
        }
      }
      if (index == kParameters.size()) {
        PyObject* shown = PyObject_Str(key);
        if (!shown) return std::nullopt;
        std::optional<std::string> name = utf8_text(shown);
        // utf8_text has copied the bytes, so the temporary string can go before either way out.
        Py_DecRef(shown);
        if (!name) return std::nullopt;
        raise_type_error("q() got an unexpected keyword argument '" + *name + "'");
        return std::nullopt;
      }
      // With q("a", expr="b") the positional has already filled slot 0, so the keyword finds it
      // taken.
      if (bound[index] != nullptr) {
        raise_type_error(std::string("q() got multiple values for argument '") +
                         kParameters[index] + "'");
        return std::nullopt;
      }
      bound[index] = value;
    }
  }
  if (bound[0] == nullptr) {
    raise_type_error("q() missing 1 required positional argument: 'expr'");
    return std::nullopt;
  }

  QArguments out;
  std::optional<std::string> expr;
  if (!convert(kParameters[0], bound[0], true, expr)) return std::nullopt;
  out.expr = std::move(*expr);
  std::array<std::optional<std::string>*, 4> optional = {&out.config, &out.profile, &out.at,
                                                         &out.now};
  for (std::size_t i = 0; i < optional.size(); ++i) {
    // The shift by one skips expr: i = 0 pairs "config" and bound[1] with out.config.
    if (!convert(kParameters[i + 1], bound[i + 1], false, *optional[i])) return std::nullopt;
  }
  return out;
}

}  // namespace kiv::module
