#pragma once
// Internal faults (violated invariants, thrown as C++ exceptions) must not end the host process.
// The trap turns them into an exception of a dedicated type derived from BaseException, so that
// code catching Exception does not swallow a bug. Running out of memory is no bug: it becomes
// Python's own MemoryError.

#include <Python.h>

#include <exception>
#include <new>
#include <utility>

namespace kiv::module {

inline constexpr const char* kFaultTypeName = "_kiv.InternalFault";
inline constexpr const char* kFaultGenericMessage = "internal fault in _kiv";
inline constexpr const char* kOutOfMemoryMessage = "out of memory";

void raise_fault(const char* message);

// Runs `body`, which returns a new reference or nullptr with an exception set.
template <typename Body>
PyObject* trap_faults(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    PyErr_SetString(PyExc_MemoryError, kOutOfMemoryMessage);
  } catch (const std::exception& fault) {
    raise_fault(fault.what());
  } catch (...) {
    raise_fault(nullptr);
  }
  return nullptr;
}

}  // namespace kiv::module
