/*
 * Computes an operator on two values by trying times first, then quantities, then plain numbers.
 * The first group that an operand belongs to decides, even if its answer is null; a later group is
 * not tried. Operands that do not fit, and division by zero, give null rather than an error.
 * Integer and temporal sums are exact with checked overflow: integers then fall back to a float,
 * temporal values to null. The unit resolver is passed along for texts that are read as quantities
 * or temporal operands.
 */
#include "druvo/exec/arithmetic.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "druvo/exec/coerce_operand.hpp"
#include "druvo/exec/operand_readings.hpp"
#include "druvo/quantity/parse_quantity.hpp"
#include "druvo/stdlib/duration_from_number.hpp"
#include "druvo/value/coercions.hpp"

namespace druvo {
namespace {

constexpr std::int64_t kMinInt = std::numeric_limits<std::int64_t>::min();
// Exact as a double, unlike the largest Int, 2^63 - 1, which would round up to this same number.
constexpr double kTwoTo63 = 9223372036854775808.0;

bool is_temporal(const Value& value) {
  return value.is_instant() || value.is_duration();
}

// --- exact sums and differences of (seconds, nanoseconds) -------------------------------

Duration moment_of(const Instant& instant) {
  // Leaves out the offset, which callers put back when their result is an instant.
  return Duration{instant.secs, instant.nanos};
}

// Both nanosecond parts must be below one second, and the result keeps to that. For 1 s 600000000
// ns plus 2 s 700000000 ns, the parts add up to 3 s and 1300000000 ns, carried to 4 s 300000000
// ns.
std::optional<Duration> exact_sum(Duration a, Duration b) {
  std::int64_t secs = 0;
  if (__builtin_add_overflow(a.secs, b.secs, &secs)) return std::nullopt;
  std::uint32_t nanos = a.nanos + b.nanos;  // below 2e9, within 32 bits
  if (nanos >= kNanosPerSecond) {
    nanos -= static_cast<std::uint32_t>(kNanosPerSecond);
    // The carry needs its own check, as the seconds may have added up to exactly the largest
    // value.
    if (__builtin_add_overflow(secs, 1, &secs)) return std::nullopt;
  }
  return Duration{secs, nanos};
}

std::optional<Duration> exact_difference(Duration a, Duration b) {
  // The smallest second count has no negation within 64 bits; subtracting it counts as an
  // overflow whatever the left side is.
  if (b.secs == kMinInt) return std::nullopt;
  std::int64_t secs = 0;
  if (__builtin_sub_overflow(a.secs, b.secs, &secs)) return std::nullopt;
  // Signed, because an unsigned difference would wrap around instead of showing the borrow.
  std::int64_t nanos = static_cast<std::int64_t>(a.nanos) - static_cast<std::int64_t>(b.nanos);
  if (nanos < 0) {
    // Borrows a second: 5 s 200000000 ns minus 3 s 700000000 ns gives 2 s and -500000000 ns, so 1
    // s 500000000 ns. Below zero the nanoseconds stay positive as well: minus half a second is -1
    // s and 500000000 ns.
    nanos += kNanosPerSecond;
    if (__builtin_sub_overflow(secs, 1, &secs)) return std::nullopt;
  }
  return Duration{secs, static_cast<std::uint32_t>(nanos)};
}

Value duration_or_null(std::optional<Duration> duration) {
  return duration ? Value::duration(*duration) : Value::null();
}

Value instant_or_null(std::optional<Duration> moment, std::optional<std::int16_t> offset) {
  if (!moment) return Value::null();
  return Value::instant(Instant{moment->secs, moment->nanos, offset});
}

// --- the temporal table ------------------------------------------------------------------

Value temporal_sum(const Value& left, const Value& right) {
  // A duration may stand on either side of an instant, and the result takes the instant's offset.
  // Two instants have no sum and end in null.
  if (left.is_instant() && right.is_duration()) {
    const Instant& at = left.as_instant_payload();
    return instant_or_null(exact_sum(moment_of(at), right.as_duration()), at.offset);
  }
  if (left.is_duration() && right.is_instant()) {
    const Instant& at = right.as_instant_payload();
    return instant_or_null(exact_sum(moment_of(at), left.as_duration()), at.offset);
  }
  if (left.is_duration() && right.is_duration()) {
    return duration_or_null(exact_sum(left.as_duration(), right.as_duration()));
  }
  return Value::null();
}

Value temporal_difference(const Value& left, const Value& right) {
  // The offsets of the two instants play no part in their distance.
  if (left.is_instant() && right.is_instant()) {
    return duration_or_null(exact_difference(moment_of(left.as_instant_payload()),
                                             moment_of(right.as_instant_payload())));
  }
  // The reverse, a duration minus an instant, matches no case and gives null.
  if (left.is_instant() && right.is_duration()) {
    const Instant& at = left.as_instant_payload();
    return instant_or_null(exact_difference(moment_of(at), right.as_duration()), at.offset);
  }
  if (left.is_duration() && right.is_duration()) {
    return duration_or_null(exact_difference(left.as_duration(), right.as_duration()));
  }
  return Value::null();
}

// Scaling goes through float seconds; a NaN result comes back as the zero duration and an
// infinite one saturates.
double duration_seconds(const Duration& duration) {
  // A double holds about 16 significant digits, so with a large second count the nanoseconds get
  // rounded. Scaling is therefore not exact, unlike the sums above.
  return static_cast<double>(duration.secs) + static_cast<double>(duration.nanos) / 1e9;
}

Value scaled_duration(const Duration& duration, double factor) {
  return Value::duration(duration_from_seconds(duration_seconds(duration) * factor));
}

Value temporal_product(const Value& left, const Value& right) {
  // The factor may stand on either side. With a duration on the left, a right side without a
  // number reading gives null directly.
  if (left.is_duration()) {
    if (auto factor = number_reading(right)) return scaled_duration(left.as_duration(), *factor);
  } else if (right.is_duration()) {
    if (auto factor = number_reading(left)) return scaled_duration(right.as_duration(), *factor);
  }
  return Value::null();
}

Value temporal_quotient(const Value& left, const Value& right) {
  // A number divided by a duration has no meaning here, and neither has an instant on the left.
  if (!left.is_duration()) return Value::null();
  const auto divisor = number_reading(right);
  // The comparison also catches -0.0.
  if (!divisor || *divisor == 0.0) return Value::null();
  return Value::duration(duration_from_seconds(duration_seconds(left.as_duration()) / *divisor));
}

Value temporal_table(ArithOp op, const Value& left, const Value& right) {
  switch (op) {
    case ArithOp::Add:
      return temporal_sum(left, right);
    case ArithOp::Sub:
      return temporal_difference(left, right);
    case ArithOp::Mul:
      return temporal_product(left, right);
    case ArithOp::Div:
      return temporal_quotient(left, right);
    case ArithOp::IntDiv:
    case ArithOp::Mod:
      break;
  }
  return Value::null();
}

// --- quantities ----------------------------------------------------------------------------

std::optional<Quantity> quantity_reading(const Value& value, UnitResolver resolve) {
  // A plain number has no quantity reading, so adding a bare 3 to a quantity gives null, while a
  // text that parses as a quantity can be added.
  if (value.is_quantity()) return value.as_quantity();
  if (value.is_text()) return parse_quantity(value.as_text(), resolve);
  return std::nullopt;
}

// The canonical unit stays; the written form, when there is one, scales alike.
Value scaled_quantity(const Quantity& quantity, std::optional<double> factor) {
  // No factor means that the other operand had no number reading.
  if (!factor) return Value::null();
  Quantity scaled = quantity;
  scaled.magnitude = *factor * quantity.magnitude;
  if (scaled.written) scaled.written->number *= *factor;
  return Value::quantity(std::move(scaled));
}

Value quantity_sum(ArithOp op, const Value& left, const Value& right, UnitResolver resolve) {
  auto a = quantity_reading(left, resolve);
  if (!a) return Value::null();
  const auto b = quantity_reading(right, resolve);
  // Nothing is converted at this point: the units must be equal as they stand, or the sum is null.
  if (!b || a->unit != b->unit) return Value::null();
  const double magnitude =
      op == ArithOp::Add ? a->magnitude + b->magnitude : a->magnitude - b->magnitude;
  // The result carries no written form, even if both operands had one. The unit can be moved, as
  // the comparison with b is done.
  return Value::quantity(Quantity{std::move(a->unit), magnitude, std::nullopt});
}

Value quantity_arithmetic(ArithOp op, const Value& left, const Value& right, UnitResolver resolve) {
  switch (op) {
    case ArithOp::Add:
    case ArithOp::Sub:
      return quantity_sum(op, left, right, resolve);
    case ArithOp::Mul:
      // With quantities on both sides the left one is scaled, provided the right has a number
      // reading. The line below may take the right side as a quantity without a test because
      // apply_arithmetic comes here only if one of the two is.
      if (left.is_quantity()) return scaled_quantity(left.as_quantity(), number_reading(right));
      return scaled_quantity(right.as_quantity(), number_reading(left));
    case ArithOp::Div: {
      // A quantity can be divided but cannot be the divisor of something else.
      if (!left.is_quantity()) return Value::null();
      const auto divisor = number_reading(right);
      if (!divisor || *divisor == 0.0) return Value::null();
      // The reciprocal first, so magnitude and written number scale by the same factor.
      return scaled_quantity(left.as_quantity(), 1.0 / *divisor);
    }
    case ArithOp::IntDiv:
    case ArithOp::Mod:
      break;
  }
  return Value::null();
}

// --- plain numbers -------------------------------------------------------------------------

Value integer_arithmetic(ArithOp op, std::int64_t a, std::int64_t b) {
  // Used for true division and when the exact result overflows. Beyond 2^53 the conversion may
  // round.
  const auto x = static_cast<double>(a);
  const auto y = static_cast<double>(b);
  std::int64_t out = 0;
  switch (op) {
    case ArithOp::Add:
      // The largest Int plus 1 gives the float 2^63 instead of wrapping to a negative number.
      return __builtin_add_overflow(a, b, &out) ? Value::floating(x + y) : Value::integer(out);
    case ArithOp::Sub:
      return __builtin_sub_overflow(a, b, &out) ? Value::floating(x - y) : Value::integer(out);
    case ArithOp::Mul:
      return __builtin_mul_overflow(a, b, &out) ? Value::floating(x * y) : Value::integer(out);
    case ArithOp::Div:
      // The result is a float even when it comes out even: 6 / 3 is 2.0.
      return b == 0 ? Value::null() : Value::floating(x / y);
    case ArithOp::IntDiv:
      if (b == 0) return Value::null();
      // The one quotient beyond the range (and a trap on x86).
      if (a == kMinInt && b == -1) return Value::floating(kTwoTo63);
      // Rounds toward zero, and the remainder below takes the sign of the left side: -7 and 2 give
      // -3 and -1, which fit together as -3 * 2 - 1 = -7.
      return Value::integer(a / b);
    case ArithOp::Mod:
      if (b == 0) return Value::null();
      // Any remainder by -1 is 0; computing it for the smallest Int would trap.
      if (b == -1) return Value::integer(0);
      return Value::integer(a % b);
  }
  return Value::null();
}

Value float_arithmetic(ArithOp op, double a, double b) {
  switch (op) {
    case ArithOp::Add:
      return Value::floating(a + b);
    case ArithOp::Sub:
      return Value::floating(a - b);
    case ArithOp::Mul:
      return Value::floating(a * b);
    case ArithOp::Div:
      return b == 0.0 ? Value::null() : Value::floating(a / b);
    case ArithOp::IntDiv: {
      if (b == 0.0) return Value::null();
      // Cut toward zero like the integer case: 7.5 by 2 is 3.75, which becomes the Int 3.
      const double quotient = std::trunc(a / b);
      // Within reach of an Int (2^63 itself saturates); beyond it, and NaN, stays a float.
      if (std::fabs(quotient) <= kTwoTo63) return Value::integer(saturating_int64(quotient));
      return Value::floating(quotient);
    }
    case ArithOp::Mod:
      // The sign follows the left side here too: -7.5 and 2 give -1.5.
      return b == 0.0 ? Value::null() : Value::floating(std::fmod(a, b));
  }
  return Value::null();
}

Value number_arithmetic(ArithOp op, const Value& left, const Value& right) {
  const auto a = as_number(left);
  const auto b = as_number(right);
  if (!a || !b) return Value::null();
  // Two Ints stay in exact arithmetic; a single float on either side turns both into doubles.
  if (a->is_int() && b->is_int()) return integer_arithmetic(op, a->as_int(), b->as_int());
  return float_arithmetic(op, *as_f64(*a), *as_f64(*b));
}

}  // namespace

// None means that neither operand is a time and the caller should try other kinds. A null value
// means that one is, but the operation has no result.
std::optional<Value> temporal_arithmetic(ArithOp op, const Value& left, const Value& right,
                                         UnitResolver resolve) {
  const bool left_temporal = is_temporal(left);
  const bool right_temporal = is_temporal(right);
  if (!left_temporal && !right_temporal) return std::nullopt;
  // A text from the data opposite a time, such as a property holding a date.
  if ((op == ArithOp::Add || op == ArithOp::Sub) && left_temporal != right_temporal) {
    // If the other side cannot be read as a temporal operand, control falls through to the table
    // below, which gives null for such a pair.
    if (auto read = coerce_temporal_operand(left_temporal ? right : left, resolve)) {
      // The replaced operand keeps its side, which matters for subtraction.
      return left_temporal ? temporal_table(op, left, *read) : temporal_table(op, *read, right);
    }
  }
  return temporal_table(op, left, right);
}

Value apply_arithmetic(ArithOp op, const Value& left, const Value& right, UnitResolver resolve) {
  // Runs before the quantity test, so a duration paired with a quantity is settled by the temporal
  // rules.
  if (auto temporal = temporal_arithmetic(op, left, right, resolve)) return std::move(*temporal);
  // One side must already be a quantity. Two texts go on to the plain numbers, even if both could
  // be parsed as quantities.
  if (left.is_quantity() || right.is_quantity()) {
    return quantity_arithmetic(op, left, right, resolve);
  }
  return number_arithmetic(op, left, right);
}

}  // namespace druvo
