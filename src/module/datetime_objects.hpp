#pragma once
// Instants and durations as objects of Python's datetime module. The limited API has no datetime
// C interface, so the module is imported and its types are called like any Python callable.

#include <Python.h>

#include "druvo/temporal/duration.hpp"
#include "druvo/temporal/instant.hpp"
#include "src/module/py_ref.hpp"

namespace kiv::module {

// Imports datetime on first need and keeps it for the conversion of one result only.
class DatetimeObjects {
 public:
  // An aware datetime: in timezone(timedelta(0, offset * 60)) when the instant carries an
  // offset, else in timezone.utc; microseconds truncated from the nanoseconds.
  PyRef instant(const druvo::Instant& instant);
  // timedelta(0, secs, nanos // 1000), which Python normalises for negative durations.
  PyRef duration(const druvo::Duration& duration);

 private:
  bool load();
  PyRef timezone_for(const druvo::Instant& instant);

  PyRef datetime_type_;
  PyRef timezone_type_;
  PyRef timedelta_type_;
  PyRef utc_;
};

}  // namespace kiv::module
