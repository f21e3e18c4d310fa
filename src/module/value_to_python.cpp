/*
 * Builds Python objects from a value tree depth first, without recursion. A scalar is converted
 * directly; a container becomes a Frame on a stack, which is filled element by element and, once
 * full, popped and stored into the frame below it. The last frame popped is the result. An empty
 * PyRef from a step means that a Python exception is pending, and it ends the whole conversion,
 * with the half-built containers released by their frames.
 */
#include "src/module/value_to_python.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include "druvo/value/value_text.hpp"

namespace kiv::module {

namespace {

// The null error handler means strict decoding: ill-formed UTF-8 raises instead of being replaced.
PyRef text_object(const std::string& text) {
  return PyRef::steal(
      PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr));
}

bool is_container(const druvo::Value& value) {
  return value.is_list() || value.is_record();
}

// A value that holds no other values.
PyRef scalar_to_python(const druvo::Value& value, DatetimeObjects& datetime) {
  switch (value.kind()) {
    case druvo::ValueKind::Null:
      // None is a shared object and not a fresh result, hence borrow where the other cases steal.
      return PyRef::borrow(Py_None);
    case druvo::ValueKind::Bool:
      return PyRef::steal(PyBool_FromLong(value.as_bool() ? 1 : 0));
    case druvo::ValueKind::Int:
      return PyRef::steal(PyLong_FromLongLong(value.as_int()));
    case druvo::ValueKind::Float:
      return PyRef::steal(PyFloat_FromDouble(value.as_float()));
    case druvo::ValueKind::Text:
      return text_object(value.as_text());
    case druvo::ValueKind::Instant:
      return datetime.instant(value.as_instant_payload());
    case druvo::ValueKind::Duration:
      return datetime.duration(value.as_duration());
    case druvo::ValueKind::Quantity:
      return text_object(druvo::display_value(value));
    case druvo::ValueKind::List:
    case druvo::ValueKind::Record:
      break;
  }
  // Not reached from value_to_python, which sends only non-containers here.
  throw std::logic_error("scalar_to_python: a container value");
}

// A list or record under conversion: its Python object and the position of the next element.
struct Frame {
  // Points into the caller's value tree, which must stay alive and unchanged while the frame
  // exists.
  const druvo::Value* value;
  PyRef object;
  std::size_t next = 0;

  std::size_t size() const {
    return value->is_list() ? value->as_list().size() : value->as_record().size();
  }
  const druvo::Value& element() const {
    return value->is_list() ? value->as_list()[next] : value->as_record()[next].value;
  }
  // Stores the converted element at `next` and moves on.
  bool store(PyRef converted) {
    if (value->is_list()) {
      // Steals the reference; the slots still empty are NULL, which the list tolerates.
      if (PyList_SetItem(object.get(), static_cast<Py_ssize_t>(next), converted.release()) < 0) {
        return false;
      }
    } else {
      PyRef key = text_object(value->as_record()[next].name);
      // Unlike the list call, PyDict_SetItem takes references of its own, so `converted` and `key`
      // keep theirs and drop them on return.
      if (!key || PyDict_SetItem(object.get(), key.get(), converted.get()) < 0) return false;
    }
    ++next;
    return true;
  }
};

PyRef open_container(const druvo::Value& value) {
  if (value.is_list()) {
    // The list gets its full length now, because store fills slots by index and does not append.
    return PyRef::steal(PyList_New(static_cast<Py_ssize_t>(value.as_list().size())));
  }
  return PyRef::steal(PyDict_New());
}

}  // namespace

PyRef value_to_python(const druvo::Value& value, DatetimeObjects& datetime) {
  if (!is_container(value)) return scalar_to_python(value, datetime);

  std::vector<Frame> stack;
  PyRef root = open_container(value);
  if (!root) return {};
  stack.push_back(Frame{&value, std::move(root)});
  for (;;) {
    Frame& top = stack.back();
    // Tested before an element is read, so an empty container is finished at once. For [1, [2]]
    // the root stores 1, a second frame opens for [2] and stores 2, then it is popped and stored
    // in the root's slot 1.
    if (top.next == top.size()) {
      PyRef done = std::move(top.object);
      stack.pop_back();
      if (stack.empty()) return done;
      // The parent's `next` still names this child, since only store advances it.
      if (!stack.back().store(std::move(done))) return {};
      continue;
    }
    const druvo::Value& element = top.element();
    if (is_container(element)) {
      PyRef opened = open_container(element);
      if (!opened) return {};
      stack.push_back(Frame{&element, std::move(opened)});  // `top` is not used after this
      continue;
    }
    PyRef converted = scalar_to_python(element, datetime);
    if (!converted || !top.store(std::move(converted))) return {};
  }
}

}  // namespace kiv::module
