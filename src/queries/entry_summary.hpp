#pragma once
// The one-line summary of a jot or file: the first line that says something once front matter
// and markup words (tags, categories, bookmarks, todo markers) are set aside.

#include <string>
#include <string_view>

#include "src/facts/model.hpp"

namespace kiv {

// The summary of a text already decoded (and, for HTML entries, converted).
std::string summarise_text(std::string_view text);

// The entry's content read lossily, converted when it is HTML, then summarised; the empty text
// when the content cannot be read.
std::string entry_summary(const Model& model, const EntryId& entry);

}  // namespace kiv
