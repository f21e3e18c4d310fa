#include "src/queries/entry_summary.hpp"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "src/facts/model_lookups.hpp"
#include "src/queries/html_to_text.hpp"
#include "src/queries/lossy_text.hpp"
#include "src/queries/text_lines.hpp"
#include "src/queries/truncate_summary.hpp"

namespace kiv {

namespace {

bool starts_with_markup(std::string_view word) {
  static constexpr std::array<std::string_view, 7> kMarkup = {"..", "::", "--", "//",
                                                              ";;", "==", "!!"};
  for (std::string_view prefix : kMarkup) {
    if (word.starts_with(prefix)) return true;
  }
  return false;
}

// The line's words less markup, joined by single spaces; a "??" word ends the line.
std::string kept_words(std::string_view line) {
  std::string joined;
  for (std::string_view word : split_words(line)) {
    if (word.size() >= 2 && word.starts_with("??")) break;
    if (word.size() > 2 && starts_with_markup(word)) continue;
    if (!joined.empty()) joined += ' ';
    joined.append(word);
  }
  return joined;
}

}  // namespace

std::string summarise_text(std::string_view text) {
  const std::vector<std::string_view> lines = split_lines(text);
  std::size_t first = 0;
  if (lines.size() > 1 && trim_text(lines[0]) == "---") {
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (trim_text(lines[i]) == "---") {
        first = i + 1;
        break;
      }
    }
  }
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string joined = kept_words(lines[i]);
    if (!trim_text(joined).empty()) return truncate_summary(joined);
  }
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (!trim_text(lines[i]).empty()) return truncate_summary(lines[i]);
  }
  return {};
}

std::string entry_summary(const Model& model, const EntryId& entry) {
  auto content = entry_content(model, entry);
  if (!content) return {};
  return summarise_text(html_to_text(model, entry, lossy_text(std::move(*content))));
}

}  // namespace kiv
