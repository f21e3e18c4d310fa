// The module _kiv: multi-phase initialisation with one execution step, and the function q.

#include <Python.h>

#include "src/module/fault_trap.hpp"
#include "src/module/py_ref.hpp"
#include "src/module/q_arguments.hpp"
#include "src/module/run_q.hpp"
#include "src/module/type_errors.hpp"

namespace kiv::module {
namespace {

constexpr const char* kVersion = KIV_VERSION;  // from the file VERSION, by CMake

// The signature line followed by `--` and a blank line is the form CPython splits off as
// __text_signature__, so that help() can show the parameters; the rest becomes __doc__.
constexpr const char kQDoc[] =
    "q(expr, *, config=None, profile=None, at=None, now=None)\n"
    "--\n"
    "\n"
    "Run a Druvo expression over the vault arbor \u2014 `kiv q`, as a\n"
    "function.\n"
    "\n"
    "- `config`: path to a kiv config.toml; default is the CLI's own\n"
    "  resolution (`KIV_CONFIG`, then `~/.kiv/config.toml`).\n"
    "- `profile`: operate on the named profile (`\"all\"` widens).\n"
    "- `at`: a stateref for historical reads (`\"~8\"`, a hash prefix,\n"
    "  an ISO instant) \u2014 the `--at` flag.\n"
    "- `now`: an ISO instant pinning `now()` \u2014 the `--now` flag;\n"
    "  unset, one clock read binds it.\n"
    "\n"
    "Node results return as kiv display strings; value results as\n"
    "typed Python values.";

// METH_STATIC makes CPython pass NULL as `self`: it is never read.
PyObject* q(PyObject*, PyObject* args, PyObject* kwargs) {
  // Binding runs inside the trap too, since a C++ exception must not unwind into the interpreter's
  // C frames.
  return trap_faults([&]() -> PyObject* {
    std::optional<QArguments> arguments = bind_q_arguments(args, kwargs);
    if (!arguments) return nullptr;
    return run_q(*arguments);
  });
}

// Taking keywords gives q three parameters, hence the cast to PyCFunction; METH_KEYWORDS makes
// CPython pass all three. The function object keeps a pointer to this definition, so it needs
// static storage.
PyMethodDef q_definition = {"q", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&q)),
                            METH_VARARGS | METH_KEYWORDS | METH_STATIC, kQDoc};

// Appends `name` to __all__, then sets the attribute.
int export_name(PyObject* module, PyObject* all, PyObject* name, PyObject* value) {
  if (PyList_Append(all, name) < 0) return -1;
  return PyObject_SetAttr(module, name, value);
}

// Publishes __version__ and then q, so a fresh module ends with __all__ == ["__version__", "q"].
// An existing __all__ list is extended; -1 means a Python exception is set.
int init_module(PyObject* module) {
  PyRef all = PyRef::steal(PyObject_GetAttrString(module, "__all__"));
  if (!all) {
    // Only a missing __all__ is replaced by a new list; another error is passed on. The
    // AttributeError must be cleared before further Python calls.
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return -1;
    PyErr_Clear();
    all = PyRef::steal(PyList_New(0));
    if (!all || PyObject_SetAttrString(module, "__all__", all.get()) < 0) return -1;
  } else if (!PyList_Check(all.get())) {
    raise_not_instance(all.get(), "list");
    return -1;
  }

  PyRef version_name = PyRef::steal(PyUnicode_FromString("__version__"));
  PyRef version = PyRef::steal(PyUnicode_FromString(kVersion));
  if (!version_name || !version) return -1;
  if (export_name(module, all.get(), version_name.get(), version.get()) < 0) return -1;

  PyRef module_name = PyRef::steal(PyModule_GetNameObject(module));
  if (!module_name) return -1;
  // The module's name becomes the function's __module__.
  PyRef function = PyRef::steal(PyCFunction_NewEx(&q_definition, module, module_name.get()));
  if (!function) return -1;
  PyRef function_name = PyRef::steal(PyObject_GetAttrString(function.get(), "__name__"));
  if (!function_name) return -1;
  if (!PyUnicode_Check(function_name.get())) {
    raise_not_instance(function_name.get(), "str");
    return -1;
  }
  return export_name(module, all.get(), function_name.get(), function.get());
}

int exec_module(PyObject* module) {
  if (!PyObject_TypeCheck(module, &PyModule_Type)) {
    raise_not_instance(module, "module");
    return -1;
  }
  return init_module(module);
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&exec_module)},
    {0, nullptr},
};

// The size 0 declares no per-module state; multi-phase initialisation requires it not to be
// negative.
PyModuleDef module_definition = {
    PyModuleDef_HEAD_INIT, "_kiv", "", 0, nullptr, module_slots, nullptr, nullptr, nullptr,
};

}  // namespace
}  // namespace kiv::module

// Returns the definition, not a module: the import system creates the module and then runs
// exec_module. The import finds this function by its name, PyInit_ plus the module's name.
extern "C" __attribute__((visibility("default"))) PyObject* PyInit__kiv() {
  return PyModuleDef_Init(&kiv::module::module_definition);
}
