/*
 * Appends numbers to a caller's string, with unsigned_digits as the one source of digits. The
 * signed writer passes non-negative values to the unsigned one and places the minus sign itself
 * for the rest. The fraction writer pads to nine digits first and then cuts zeros from the right.
 */
#include "druvo/text/decimal_text.hpp"

namespace druvo {

namespace {

std::string unsigned_digits(std::uint64_t value) {
  // The largest 64-bit unsigned value has exactly 20 digits.
  char buffer[20];
  int length = 0;
  // The body runs once even for zero, which gives "0".
  do {
    buffer[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::string digits;
  digits.reserve(static_cast<std::size_t>(length));
  while (length > 0) digits.push_back(buffer[--length]);
  return digits;
}

}  // namespace

void append_unsigned_decimal(std::string& out, std::uint64_t value, unsigned width, char pad) {
  const std::string digits = unsigned_digits(value);
  if (digits.size() < width) out.append(width - digits.size(), pad);
  out += digits;
}

void append_padded_decimal(std::string& out, std::int64_t value, unsigned width, char pad) {
  if (value >= 0) {
    append_unsigned_decimal(out, static_cast<std::uint64_t>(value), width, pad);
    return;
  }
  // Negation through unsigned arithmetic, so that the most negative value is handled.
  const std::string digits = unsigned_digits(0 - static_cast<std::uint64_t>(value));
  const std::size_t length = digits.size() + 1;
  if (pad == '0') {
    out += '-';
    if (length < width) out.append(width - length, '0');
  } else {
    // Other padding goes before the sign: -5 at width 4 with blanks is "  -5".
    if (length < width) out.append(width - length, pad);
    out += '-';
  }
  out += digits;
}

void append_nanos_fraction(std::string& out, std::uint32_t nanos) {
  // Past this return some digit is not zero, so the stripping loop below stops before the string
  // is empty.
  if (nanos == 0) return;
  std::string digits;
  append_unsigned_decimal(digits, nanos, 9);
  while (digits.back() == '0') digits.pop_back();
  out += '.';
  out += digits;
}

}  // namespace druvo
