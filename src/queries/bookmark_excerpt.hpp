#pragma once
// The part of an entry that a bookmark marks: from the line carrying the word "!!name" up to,
// not including, the next line that carries the marker of another listed bookmark.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "src/errors/app_error.hpp"
#include "src/facts/model.hpp"

namespace kiv {

// The excerpt for `bookmark` among `bookmarks` (the caller has checked that it is listed). The
// taken lines end with "\n"; a marker that never occurs gives "\n" alone.
std::string excerpt_lines(std::string_view text, const std::vector<std::string>& bookmarks,
                          std::string_view bookmark);

// The bookmarks are the entry's parsed index's own; one not listed there fails with
// "bookmark #<name>".
std::expected<std::string, AppError> bookmark_excerpt(const Model& model, const EntryId& entry,
                                                      std::string_view text,
                                                      std::string_view bookmark);

}  // namespace kiv
