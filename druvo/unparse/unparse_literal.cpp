#include <charconv>
#include <cstdint>

#include "druvo/unparse/quote_name.hpp"
#include "druvo/unparse/unparse.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {

std::string unparse_literal(const Value& value) {
  std::string out;
  if (value.is_null()) {
    out = "null";
  } else if (value.is_text()) {
    append_text_literal(out, value.as_text());
  } else {
    append_display_value(out, value);
    // An integral float shows without a fractional part and would read back as an integer.
    if (value.is_float()) {
      std::int64_t as_int = 0;
      auto [end, error] = std::from_chars(out.data(), out.data() + out.size(), as_int);
      if (error == std::errc() && end == out.data() + out.size()) out += ".0";
    }
  }
  return out;
}

}  // namespace druvo
