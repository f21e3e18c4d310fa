#pragma once
// The white space that the binary-to-text decoders skip: tab, line feed, form feed, carriage
// return and blank. Vertical tab is deliberately not among them.

namespace druvo {

inline bool is_ascii_white_space(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

}  // namespace druvo
