/*
 * Tests how units and quantities are read, from the arithmetic up: integer powers, unit
 * expressions brought to base units, the unit table, then whole quantities and the plain decimals
 * they start with. Normalising turns an expression into a factor and a canonical unit text.
 * parse_quantity multiplies the number by that factor and keeps the number and unit as written.
 * Doubles are compared exactly throughout, so a change in the order of multiplications can fail a
 * test even when the result is mathematically equal. The refusal lists matter as much as the
 * accepted ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "druvo/quantity/base_units.hpp"
#include "druvo/quantity/integer_power.hpp"
#include "druvo/quantity/normalise_units.hpp"
#include "druvo/quantity/parse_quantity.hpp"
#include "druvo/quantity/unit_table.hpp"
#include "druvo/text/parse_plain_decimal.hpp"

namespace druvo {
namespace {

// All the digits of a double, since gtest rounds doubles that differ in the last place alike.
std::string digits(double number) {
  std::ostringstream out;
  // Seventeen significant digits are enough to tell any two different doubles apart.
  out << std::setprecision(17) << number;
  return out.str();
}

TEST(IntegerPower, SquaresAndMultipliesFromTheLowestBit) {
  EXPECT_EQ(integer_power(10.0, 0), 1.0);
  EXPECT_EQ(integer_power(10.0, 3), 1000.0);
  EXPECT_EQ(integer_power(10.0, -3), 1.0 / 1000.0);
  // 10^-24 is one division of the squared-up 10^24, which std::pow need not match.
  const double e8 = 1e8;
  // This repeats the order of squaring: 24 is 8 + 16 in binary, so the power is the product of
  // 10^8 and 10^16, with 10^16 itself made by squaring 10^8. Another grouping could round
  // differently and fail the exact comparison.
  const double e16 = 1e4 * 1e4 * (1e4 * 1e4);
  EXPECT_EQ(integer_power(10.0, 24), e8 * e16);
  EXPECT_EQ(integer_power(10.0, -24), 1.0 / (e8 * e16));
  EXPECT_EQ(integer_power(2.0, 62), 4611686018427387904.0);
  EXPECT_EQ(integer_power(3600.0, -1), 1.0 / 3600.0);
  EXPECT_EQ(integer_power(-2.0, 3), -8.0);
  EXPECT_EQ(integer_power(10.0, INT64_MAX), std::numeric_limits<double>::infinity());
  // The smallest exponent has no positive counterpart in 64 bits, so it cannot simply be negated.
  // Its power of ten overflows to infinity, and one divided by that is 0.
  EXPECT_EQ(integer_power(10.0, INT64_MIN), 0.0);
  EXPECT_EQ(integer_power(1.0, INT64_MIN), 1.0);
}

struct ResolvedCase {
  std::string_view expression;
  double factor;
  std::string_view unit;
};

// The canonical text lists units with positive powers first, joined by "*", then each negative one
// after a "/", both groups in character order. So F gives "A^2*s^4/kg/m^2". With no positive power
// the text starts with "1/", and when everything cancels it is "1".
TEST(NormaliseUnits, BringsExpressionsToCanonicalBaseUnits) {
  // Factors are the nearest doubles of the exact ratios (Python: float(Fraction(...))), except
  // where a comment says the product of the parts in binary lands elsewhere.
  const ResolvedCase cases[] = {
      {"km/h", 0.2777777777777778, "m/s"},  // 5/18
      {"N*m", 1, "kg*m^2/s^2"},
      {"J", 1, "kg*m^2/s^2"},
      {"m^-2", 1, "1/m^2"},
      {"L^2", 1e-06, "m^6"},
      {"1", 1, "1"},
      {"1^7", 1, "1"},
      {"Hz*s", 1, "1"},
      {"m/m", 1, "1"},
      {"1/s", 1, "1/s"},
      {"s^2", 1, "s^2"},
      {"m/s", 1, "m/s"},
      {"m/s/kg", 1, "m/kg/s"},
      {"kg*m/s/s", 1, "kg*m/s^2"},
      {"m/s*kg", 1, "kg*m/s"},
      {"ohm*A^2", 1, "kg*m^2/s^3"},
      {"F", 1, "A^2*s^4/kg/m^2"},
      {"cd/m^2", 1, "cd/m^2"},
      {"K*mol*B*A", 1, "A*B*K*mol"},
      {"um", 1e-06, "m"},
      {"dam", 10, "m"},
      {"dm", 0.1, "m"},
      {"mm", 0.001, "m"},
      {"mg", 1e-06, "kg"},
      {"Mg", 1000, "kg"},
      {"kHz", 1000, "1/s"},
      {"kohm", 1000, "kg*m^2/A^2/s^3"},
      {"kB", 1000, "B"},
      {"KiB", 1024, "B"},
      {"kb", 125, "B"},
      {"daB", 10, "B"},
      {"EiB", 1152921504606846976.0, "B"},  // 2^60
      // One step above 1e-24, the double nearest 10^-24 (Python: 1 / 1e24).
      {"ym", 1.0000000000000001e-24, "m"},
      {"mi", 1609.344, "m"},
      {"Pa", 1, "kg/m/s^2"},
      {"T", 1, "kg/A/s^2"},
      {"cd", 1, "cd"},
      // 0.3048^3 = 0.028316846592 exactly; cubing the double 0.3048 gives one step above its
      // nearest double (Python: 0.3048 ** 3).
      {"ft^3", 0.028316846592000004, "m^3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expression));
    const auto resolved = normalise_units(c.expression);
    EXPECT_TRUE(resolved.has_value());
    // The row is skipped, not the whole test, so one failed expression does not hide the results
    // of the others.
    if (!resolved.has_value()) continue;
    EXPECT_EQ(resolved->unit, c.unit);
    EXPECT_EQ(resolved->factor, c.factor) << digits(resolved->factor) << " vs " << digits(c.factor);
  }
}

// What counts as a time unit is decided on the reduced form: "s^1" and "Hz^-1" both come down to
// plain seconds and are refused, while "s^2" and "1/s" are accepted above. Prefixes are also
// limited, as "kkg", "kt" and "kmin" show, and a prefix alone such as "da" is no unit.
TEST(NormaliseUnits, RefusesTimeUnitsAndMalformedExpressions) {
  const std::string_view refused[] = {
      "s",
      "min",
      "h",
      "d",
      "ms",
      "ks",
      "s^1",
      "Hz^-1",
      "",
      "m2",
      "m^",
      "m^+2",
      "m^2.5",
      "m*",
      "*m",
      "/s",
      "m//s",
      "k m",
      " m",
      "m ",
      "\xC2\xB5m",
      "mB",
      "dB",
      "cb",
      "kkg",
      "kt",
      "kmin",
      "kd",
      "ha",
      "xyz",
      "M",
      "da",
      "m^-",
      "m^--2",
      "2",
      "1m",
      "m1",
      "m^99999999999999999999",
      // Exponents that add up beyond the signed 64-bit range.
      "m^9223372036854775807*m",
      "m^-9223372036854775807/m^2",
  };
  for (std::string_view expression : refused) {
    SCOPED_TRACE(std::string(expression));
    EXPECT_FALSE(normalise_units(expression).has_value());
  }
  // Operators bind to the one segment after them: a/b*c is a * b^-1 * c.
  EXPECT_EQ(normalise_units("m/s*s")->unit, "m");
  EXPECT_EQ(normalise_units("m/s/s")->unit, "m/s^2");
  // Large exponents that still fit are written out in full.
  EXPECT_EQ(normalise_units("m^9223372036854775807")->unit, "m^9223372036854775807");
  // The powers add up to -(2^63 - 1) - 1 = -2^63, which still fits a signed 64-bit integer. Its
  // magnitude does not, so the digits after "^" cannot come from negating the exponent in that
  // type.
  EXPECT_EQ(normalise_units("1/m^9223372036854775807/m")->unit, "1/m^9223372036854775808");
}

TEST(UnitTable, EveryEntryIsCanonicalAndExactSymbolsWin) {
  const std::string_view symbols[] = {
      "A",   "B",   "C",   "F",   "H",   "J",   "K",   "L",   "N",   "S",   "T",   "V",
      "W",   "b",   "d",   "g",   "h",   "m",   "s",   "t",   "Bq",  "Gy",  "Hz",  "Pa",
      "Sv",  "Wb",  "cd",  "ft",  "in",  "kg",  "lb",  "lm",  "lx",  "mi",  "oz",  "yd",
      "KiB", "MiB", "GiB", "TiB", "PiB", "EiB", "gal", "kat", "min", "mol", "nmi", "ohm"};
  for (std::string_view symbol : symbols) {
    SCOPED_TRACE(std::string(symbol));
    const auto entry = lookup_unit(symbol);
    EXPECT_TRUE(entry.has_value());
    if (!entry.has_value()) continue;
    BaseExponents exponents;
    // The entry's base units are read into exponents and written out again below. Getting the same
    // text back shows that the table stores them in canonical form already, so its entries compare
    // equal to normalised results.
    if (!exponents.add_base_unit_text(entry->base_units, 1)) {
      ADD_FAILURE() << "its base units " << entry->base_units << " do not read";
      continue;
    }
    EXPECT_EQ(canonical_unit_text(exponents), entry->base_units);
    // Some symbols could also be read as a prefix and a shorter unit, such as "min" as "m" before
    // "in", or "cd" as "c" before "d". Equality with the table entry shows that the whole symbol
    // is tried first.
    EXPECT_EQ(resolve_unit_symbol(symbol), entry);
  }
  EXPECT_FALSE(lookup_unit("").has_value());
  // Symbols are case-sensitive: "KiB" is in the table and this spelling is not.
  EXPECT_FALSE(lookup_unit("KIB").has_value());
  EXPECT_FALSE(lookup_unit("kilo").has_value());
  // This is exactly one sixteenth of the pound on the next line: 0.45359237 / 16 = 0.028349523125.
  EXPECT_EQ(lookup_unit("oz")->factor, 0.028349523125);
  EXPECT_EQ(lookup_unit("lb")->factor, 0.45359237);
}

struct QuantityCase {
  std::string_view text;
  std::string_view unit;
  // The magnitude is in the canonical unit, while the written fields keep the input's own number
  // and unit. For "100 km/h" that is 27.77777777777778 with "m/s" against 100 with "km/h".
  double magnitude;
  double written_number;
  std::string_view written_unit;
};

TEST(ParseQuantity, ReadsNumberAndUnit) {
  // Magnitudes are the nearest doubles of the exact products (Python: float(Fraction(...))).
  const QuantityCase cases[] = {
      {"5 km", "m", 5000, 5, "km"},
      {" -2.5kg ", "kg", -2.5, -2.5, "kg"},
      {"+.5 L", "m^3", 0.0005, 0.5, "L"},
      {"3 KiB", "B", 3072, 3, "KiB"},
      {"100 km/h", "m/s", 27.77777777777778, 100, "km/h"},  // 250/9
      {"9.81 m/s^2", "m/s^2", 9.81, 9.81, "m/s^2"},
      {"5.\u3000mi", "m", 8046.72, 5, "mi"},
      {"-.5 N*m", "kg*m^2/s^2", -0.5, -0.5, "N*m"},
  };
  // The rows also cover layout: outer blanks are dropped, the space before the unit may be
  // missing, and a wide Unicode space separates as well as a plain one.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const auto quantity = parse_quantity(c.text, normalise_units);
    EXPECT_TRUE(quantity.has_value());
    if (!quantity.has_value()) continue;
    EXPECT_EQ(quantity->unit, c.unit);
    EXPECT_EQ(quantity->magnitude, c.magnitude)
        << digits(quantity->magnitude) << " vs " << digits(c.magnitude);
    EXPECT_TRUE(quantity->written.has_value());
    if (!quantity->written.has_value()) continue;
    EXPECT_EQ(quantity->written->number, c.written_number);
    EXPECT_EQ(quantity->written->unit, c.written_unit);
  }
}

// Some refused units are fine on their own: normalise_units reads "m^-2" and "1/s", but a number
// followed by either is no quantity. A unit that cancels out, as in "5 m/m", is refused too, and
// so is a number with an exponent.
TEST(ParseQuantity, RefusesWhatIsNoQuantity) {
  const std::string_view refused[] = {
      "",      "  ",          "5",     "km",    "5 m^-2", "5 1/s", "5 k m",       "1.2.3 m",
      "5 m/m", "90 s",        "2 min", "5 xyz", ". m",    "+ m",   "-m",          "5 m ^2",
      "5 *m",  "5 \xC2\xB5m", "1e3 m", "inf m", "5_m",    "++5 m", "5 m\xC3\xA9",
  };
  for (std::string_view text : refused) {
    SCOPED_TRACE(std::string(text));
    EXPECT_FALSE(parse_quantity(text, normalise_units).has_value());
  }
}

TEST(ParseQuantity, AsksTheResolverOnceAndRespectsItsAnswer) {
  int calls = 0;
  // Stands in for a resolver that knows units beyond the table, and counts its calls. "pt" is its
  // own base unit with factor 0.5, so "4 pt" has magnitude 2.
  const auto learned = [&calls](std::string_view unit) -> std::optional<ResolvedUnit> {
    ++calls;
    if (unit == "pt") return ResolvedUnit{0.5, "pt"};
    if (unit == "beat") return ResolvedUnit{1, "s"};
    if (unit == "ratio") return ResolvedUnit{1, "1"};
    return std::nullopt;
  };
  const auto points = parse_quantity("4 pt", learned);
  ASSERT_TRUE(points.has_value());
  EXPECT_EQ(points->unit, "pt");
  EXPECT_EQ(points->magnitude, 2.0);
  EXPECT_EQ(calls, 1);
  // The resolver accepts this unit, but its answer is plain seconds, so parse_quantity refuses it
  // by its own check. The next line does the same for a dimensionless answer. Each of these three
  // attempts costs one call, which brings the count to 4.
  EXPECT_FALSE(parse_quantity("4 beat", learned).has_value());
  EXPECT_FALSE(parse_quantity("4 ratio", learned).has_value());
  EXPECT_FALSE(parse_quantity("4 furlong", learned).has_value());
  EXPECT_EQ(calls, 4);
  EXPECT_FALSE(parse_quantity("4", learned).has_value());
  // Without any unit text there is nothing to resolve, so the count has not moved.
  EXPECT_EQ(calls, 4);
}

TEST(ParsePlainDecimal, ReadsWithoutTheLocale) {
  struct Case {
    std::string_view text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"5", 5.0},
      {"+5", 5.0},
      {"-2.5", -2.5},
      {"5.", 5.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"0.1", 0.1},
      {".", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e5", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"1,5", std::nullopt},
      {" 1", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(parse_plain_decimal(c.text), c.value);
  }
  // This is 10^-401, far below the smallest positive double. Underflow is not a failure: it reads
  // as zero.
  const std::string tiny = "0." + std::string(400, '0') + "1";
  EXPECT_EQ(parse_plain_decimal(tiny), 0.0);
  // The sign bit is tested directly because -0.0 == 0.0, so an equality check could not tell
  // whether the minus was kept.
  EXPECT_TRUE(std::signbit(*parse_plain_decimal("-" + tiny)));
  EXPECT_EQ(parse_plain_decimal("1" + std::string(400, '0')),
            std::numeric_limits<double>::infinity());
  EXPECT_EQ(parse_plain_decimal("-1" + std::string(400, '0') + ".5"),
            -std::numeric_limits<double>::infinity());
  // Leading zeros are no overflow.
  EXPECT_EQ(parse_plain_decimal(std::string(400, '0') + "7"), 7.0);
}

}  // namespace
}  // namespace druvo
