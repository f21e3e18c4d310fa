#pragma once
// The line and word reading of entry text shared by summaries and bookmark excerpts. Texts are
// valid UTF-8 here (read through lossy_text); white space is Unicode White_Space.

#include <string>
#include <string_view>
#include <vector>

namespace kiv {

// Split at each "\n", dropping a "\r" directly before it; a last line without "\n" counts, and
// a final "\n" opens no empty line.
std::vector<std::string_view> split_lines(std::string_view text);

// The maximal runs of characters that are not white space.
std::vector<std::string_view> split_words(std::string_view line);

// White space removed at both ends.
std::string_view trim_text(std::string_view text);

}  // namespace kiv
