#pragma once
// The text pipeline functions: they work on the display text of the item, whatever its type.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/value/value.hpp"

namespace druvo {

// Unicode scalar values; an ill-formed byte sequence counts as one.
std::int64_t count_code_points(std::string_view text);

// Maximal non-empty runs of characters outside White_Space, in order.
std::vector<std::string_view> split_words(std::string_view text);

// Cut after each line feed, without the line feed and a carriage return right before it; a
// final line feed starts no further line and an empty text has no line.
std::vector<std::string_view> split_lines(std::string_view text);

// The pieces between non-overlapping occurrences of `separator`, empty pieces kept. An empty
// separator matches at every character boundary: "abc" gives "", "a", "b", "c", "".
std::vector<std::string_view> split_text(std::string_view text, std::string_view separator);

// Texts as values, in order.
std::vector<Value> text_values(const std::vector<std::string_view>& pieces);

}  // namespace druvo
