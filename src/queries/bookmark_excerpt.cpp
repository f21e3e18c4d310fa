/*
 * Cuts the marked part out of an entry's text. bookmark_excerpt first checks the name against the
 * entry's parsed index, then excerpt_lines walks the lines once: it skips up to the first line
 * with the wanted marker and copies from there until another listed marker or the end of the text.
 */
#include "src/queries/bookmark_excerpt.hpp"

#include <algorithm>
#include <unordered_set>

#include "src/queries/text_lines.hpp"

namespace kiv {

namespace {

constexpr std::string_view kMarkerPrefix = "!!";

std::string marker_of(std::string_view bookmark) {
  std::string marker(kMarkerPrefix);
  marker.append(bookmark);
  return marker;
}

}  // namespace

std::string excerpt_lines(std::string_view text, const std::vector<std::string>& bookmarks,
                          std::string_view bookmark) {
  const std::string own = marker_of(bookmark);
  std::unordered_set<std::string> others;
  for (const std::string& listed : bookmarks) {
    std::string marker = marker_of(listed);
    // The wanted marker is left out, so its repetition further down does not end the excerpt.
    if (marker != own) others.insert(std::move(marker));
  }
  const auto carries = [](std::string_view line, auto&& matches) {
    // Markers are compared as whole words: "!!ab" does not match "!!a".
    const auto words = split_words(line);
    return std::any_of(words.begin(), words.end(), matches);
  };

  std::string excerpt;
  bool begun = false;
  for (std::string_view line : split_lines(text)) {
    if (!begun) {
      // The opening line is not tested for other markers, so "!!a !!b" opens the excerpt of either
      // bookmark.
      begun = carries(line, [&](std::string_view word) { return word == own; });
      if (!begun) continue;
    } else if (carries(line, [&](std::string_view word) {
                 // The prefix test spares ordinary words the string copy that the set lookup
                 // needs.
                 return word.starts_with(kMarkerPrefix) && others.contains(std::string(word));
               })) {
      break;
    }
    excerpt.append(line);
    excerpt += '\n';
  }
  if (!begun) return "\n";
  return excerpt;
}

std::expected<std::string, AppError> bookmark_excerpt(const Model& model, const EntryId& entry,
                                                      std::string_view text,
                                                      std::string_view bookmark) {
  const auto parsed = model.parsed_indexes.find(entry);
  // The end() test comes first because the search dereferences `parsed`.
  const bool listed = parsed != model.parsed_indexes.end() &&
                      std::find(parsed->second.bookmarks.begin(), parsed->second.bookmarks.end(),
                                bookmark) != parsed->second.bookmarks.end();
  if (!listed) return std::unexpected(AppError::not_found("bookmark #" + std::string(bookmark)));
  return excerpt_lines(text, parsed->second.bookmarks, bookmark);
}

}  // namespace kiv
