/*
 * Builds Python datetime and timedelta objects through ordinary calls. Both public conversions
 * first run load(), which fills the cached types that the later steps use; an empty PyRef means a
 * Python call failed and its exception is still set.
 */
#include "src/module/datetime_objects.hpp"

namespace kiv::module {

namespace {

PyRef attribute(const PyRef& object, const char* name) {
  return PyRef::steal(PyObject_GetAttrString(object.get(), name));
}

PyRef integer(long long value) {
  return PyRef::steal(PyLong_FromLongLong(value));
}

// timedelta(days, seconds, microseconds), all positional.
PyRef make_timedelta(const PyRef& type, long long seconds, long long microseconds) {
  PyRef zero = integer(0);
  PyRef secs = integer(seconds);
  PyRef micros = integer(microseconds);
  if (!zero || !secs || !micros) return {};
  return PyRef::steal(
      PyObject_CallFunctionObjArgs(type.get(), zero.get(), secs.get(), micros.get(), nullptr));
}

}  // namespace

// datetime_type_ alone marks a finished load: the four members are assigned only after every
// lookup has succeeded, so a failed load leaves them empty and the next call tries again.
bool DatetimeObjects::load() {
  if (datetime_type_) return true;
  PyRef module = PyRef::steal(PyImport_ImportModule("datetime"));
  if (!module) return false;
  PyRef datetime_type = attribute(module, "datetime");
  if (!datetime_type) return false;
  PyRef timezone_type = attribute(module, "timezone");
  if (!timezone_type) return false;
  PyRef timedelta_type = attribute(module, "timedelta");
  if (!timedelta_type) return false;
  PyRef utc = attribute(timezone_type, "utc");
  if (!utc) return false;
  datetime_type_ = std::move(datetime_type);
  timezone_type_ = std::move(timezone_type);
  timedelta_type_ = std::move(timedelta_type);
  utc_ = std::move(utc);
  return true;
}

PyRef DatetimeObjects::timezone_for(const druvo::Instant& instant) {
  // The borrow adds a reference, so the caller's release leaves utc_ intact.
  if (!instant.offset) return PyRef::borrow(utc_.get());
  // The offset counts minutes: 330 gives 19800 seconds, which is +05:30. Python's timezone refuses
  // offsets of 24 hours or more with ValueError.
  PyRef offset = make_timedelta(timedelta_type_, static_cast<long long>(*instant.offset) * 60, 0);
  if (!offset) return {};
  return PyRef::steal(PyObject_CallFunctionObjArgs(timezone_type_.get(), offset.get(), nullptr));
}

PyRef DatetimeObjects::instant(const druvo::Instant& instant) {
  if (!load()) return {};
  PyRef zone = timezone_for(instant);
  if (!zone) return {};
  // Whole seconds are passed as an int and the fraction is set afterwards through replace, so no
  // float rounds the microseconds: nanos 1,234,567 gives microsecond 1234.
  PyRef seconds = integer(instant.secs);
  if (!seconds) return {};
  PyRef moment = PyRef::steal(
      PyObject_CallMethod(datetime_type_.get(), "fromtimestamp", "OO", seconds.get(), zone.get()));
  if (!moment) return {};
  PyRef replace = attribute(moment, "replace");
  PyRef no_arguments = PyRef::steal(PyTuple_New(0));
  PyRef keywords = PyRef::steal(PyDict_New());
  PyRef micros = integer(instant.nanos / 1000);
  if (!replace || !no_arguments || !keywords || !micros) return {};
  if (PyDict_SetItemString(keywords.get(), "microsecond", micros.get()) < 0) return {};
  return PyRef::steal(PyObject_Call(replace.get(), no_arguments.get(), keywords.get()));
}

PyRef DatetimeObjects::duration(const druvo::Duration& duration) {
  if (!load()) return {};
  return make_timedelta(timedelta_type_, duration.secs, duration.nanos / 1000);
}

}  // namespace kiv::module
