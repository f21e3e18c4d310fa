#pragma once
// The case tests of the collation-element iterator and the weighted builder, over the embedded
// case table (parsed once on first use, like the other embedded tables).

#include "ordinel/fold/case_table.hpp"

namespace ordinel {

// The process-wide case table. Invalid embedded bytes are a broken build: std::logic_error
// "embedded case.bin is invalid: " and the error's debug rendering.
const CaseTable& case_table();

// a to z, or the Lowercase property.
inline bool is_lower_case(char32_t c) {
  if (c < 0x80) return c >= U'a' && c <= U'z';
  return has_lowercase_property(case_table(), c);
}

// A to Z, or the Uppercase property.
inline bool is_upper_case(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z';
  return has_uppercase_property(case_table(), c);
}

}  // namespace ordinel
