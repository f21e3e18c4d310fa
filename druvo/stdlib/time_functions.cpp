/*
 * Evaluates one time function on one value, giving null where the input cannot be read as the
 * function needs. apply_time_function handles parsing, formatting with a pattern and durations
 * itself, and turns the input into UTC seconds and nanoseconds for the rest. calendar_function
 * then splits those seconds into a day number and a time of day, from which it derives its fields
 * and texts. The functions share no state, so calls may come in any order.
 */
#include "druvo/stdlib/time_functions.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "druvo/stdlib/duration_from_number.hpp"
#include "druvo/temporal/calendar.hpp"
#include "druvo/temporal/floor_division.hpp"
#include "druvo/temporal/format_instant.hpp"
#include "druvo/temporal/iso_week.hpp"
#include "druvo/temporal/parse_duration.hpp"
#include "druvo/temporal/parse_instant.hpp"
#include "druvo/temporal/parse_unit_duration.hpp"
#include "druvo/temporal/strftime_format.hpp"
#include "druvo/temporal/strptime_parse.hpp"
#include "druvo/text/decimal_text.hpp"
#include "druvo/value/coercions.hpp"

namespace druvo {
namespace {

// InstantSeconds supplies only seconds and nanoseconds here, so the resulting instant has no
// offset.
Instant zoneless(const InstantSeconds& at) {
  return Instant{at.secs, at.nanos, std::nullopt};
}

// Division must round down, not toward zero: second -1 belongs to day -1, while truncation would
// put it in day 0.
std::int64_t utc_day(std::int64_t secs) {
  return floor_div(secs, kSecondsPerDay);
}

// The number is scaled as a double before conversion, so 1.5 with 60 seconds per unit becomes 90
// seconds.
Value duration_of_scaled_number(const Value& input, double seconds_per_unit) {
  const auto number = as_f64(input);
  if (!number) return Value::null();
  return Value::duration(duration_from_seconds(*number * seconds_per_unit));
}

Value duration_of(const Value& input, UnitResolver resolve) {
  switch (input.kind()) {
    case ValueKind::Int:
      // An integer is taken as whole seconds without passing through a double, so values beyond
      // 2^53 stay exact.
      return Value::duration(Duration{input.as_int(), 0});
    case ValueKind::Float:
      // Infinity and NaN have no duration, so they are stopped before the conversion.
      if (!std::isfinite(input.as_float())) return Value::null();
      return Value::duration(duration_from_seconds(input.as_float()));
    case ValueKind::Text: {
      // The order decides which reading wins when both parsers accept a text: the unit form, which
      // needs the resolver, is tried only after parse_duration fails.
      if (auto duration = parse_duration(input.as_text())) return Value::duration(*duration);
      if (auto duration = parse_unit_duration(input.as_text(), resolve)) {
        return Value::duration(*duration);
      }
      return Value::null();
    }
    case ValueKind::Duration:
      return input;
    default:
      return Value::null();
  }
}

// The year is padded to four digits and the other fields to two, so March 2024 gives "2024-03"
// without the day.
Value text_of_date(const CivilDate& date, bool with_day) {
  std::string text;
  append_padded_decimal(text, date.year, 4);
  text += '-';
  append_unsigned_decimal(text, date.month, 2);
  if (with_day) {
    text += '-';
    append_unsigned_decimal(text, date.day, 2);
  }
  return Value::text(std::move(text));
}

// The functions that read the input as an instant (seconds and nanoseconds in UTC).
Value calendar_function(TimeFunction function, const InstantSeconds& at) {
  const std::int64_t day = utc_day(at.secs);
  // The floored remainder matches the floored day and is never negative. For second -1 it is
  // 86399, which gives hour 23, minute 59 and second 59 on day -1.
  const std::int64_t time_of_day = floor_mod(at.secs, kSecondsPerDay);
  switch (function) {
    case TimeFunction::Epoch:
      return Value::integer(at.secs);
    case TimeFunction::Isoformat:
      return Value::text(format_instant(zoneless(at)));
    case TimeFunction::Year:
      return Value::integer(days_to_civil(day).year);
    case TimeFunction::Month:
      return Value::integer(days_to_civil(day).month);
    case TimeFunction::Day:
      return Value::integer(days_to_civil(day).day);
    case TimeFunction::Hour:
      return Value::integer(time_of_day / 3600);
    case TimeFunction::Minute:
      return Value::integer(time_of_day / 60 % 60);
    case TimeFunction::Second:
      return Value::integer(time_of_day % 60);
    case TimeFunction::Weekday:
      return Value::integer(iso_weekday(day));
    case TimeFunction::Date: {
      // The first days of the 64-bit range have their midnight before it: saturate.
      std::int64_t midnight = 0;
      // Flooring only moves down, so the product can overflow only at the lower end, which is why
      // the minimum is the right bound.
      if (__builtin_mul_overflow(day, kSecondsPerDay, &midnight)) {
        midnight = std::numeric_limits<std::int64_t>::min();
      }
      return Value::instant(Instant{midnight, 0, std::nullopt});
    }
    case TimeFunction::Isodate:
      return text_of_date(days_to_civil(day), true);
    case TimeFunction::Isomonth:
      return text_of_date(days_to_civil(day), false);
    case TimeFunction::Isoweek: {
      // The ISO week year can differ from the calendar year: 2021-01-01 lies in 2020-W53. Take the
      // year from this result, not from days_to_civil.
      const IsoYearWeek week = iso_year_week(at.secs);
      std::string text;
      append_padded_decimal(text, week.year, 4);
      text += "-W";
      append_unsigned_decimal(text, week.week, 2);
      return Value::text(std::move(text));
    }
    default:
      return Value::null();
  }
}

}  // namespace

// The pattern is read only by Strptime and Strftime, and the resolver only by Duration. A new
// calendar function needs a case in calendar_function, since the default branch here forwards to
// it and an unhandled one gives null.
Value apply_time_function(TimeFunction function, const Value& input,
                          std::optional<std::string_view> pattern, UnitResolver resolve) {
  switch (function) {
    case TimeFunction::Datetime: {
      if (input.is_text()) {
        // A text that fails to parse gives null at once; it does not go on to as_instant below.
        auto instant = parse_instant(input.as_text());
        return instant ? Value::instant(*instant) : Value::null();
      }
      // An instant must return before the conversion below, which would drop its offset.
      if (input.is_instant()) return input;
      const auto at = as_instant(input);
      return at ? Value::instant(zoneless(*at)) : Value::null();
    }
    case TimeFunction::Seconds:
      return duration_of_scaled_number(input, 1.0);
    case TimeFunction::Minutes:
      return duration_of_scaled_number(input, 60.0);
    case TimeFunction::Hours:
      return duration_of_scaled_number(input, 3600.0);
    case TimeFunction::Days:
      return duration_of_scaled_number(input, 86400.0);
    case TimeFunction::Duration:
      return duration_of(input, resolve);
    case TimeFunction::Strptime: {
      if (!input.is_text()) return Value::null();
      auto instant = strptime_parse(input.as_text(), pattern.value_or(kDefaultTimePattern));
      return instant ? Value::instant(*instant) : Value::null();
    }
    case TimeFunction::Strftime: {
      // The default replaces only an absent pattern; an empty one that is present is used as it
      // is.
      const std::string_view chosen = pattern.value_or(kDefaultTimePattern);
      // The full payload goes to the formatter so that the offset survives; other inputs are
      // formatted without one.
      if (input.is_instant())
        return Value::text(strftime_format(chosen, input.as_instant_payload()));
      const auto at = as_instant(input);
      return at ? Value::text(strftime_format(chosen, zoneless(*at))) : Value::null();
    }
    default: {
      const auto at = as_instant(input);
      return at ? calendar_function(function, *at) : Value::null();
    }
  }
}

}  // namespace druvo
