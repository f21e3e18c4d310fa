#include "src/queries/entry_summary.hpp"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/unicode/properties.hpp"
#include "platform/unicode/utf8.hpp"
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

// Whether trim_text would leave nothing: the first character that is not white space decides.
bool blank(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto decoded = platform::unicode::decode_code_point(text, pos);
    if (!platform::unicode::is_white_space(decoded.code_point)) return false;
    pos += decoded.length;
  }
  return true;
}

// The lines of split_lines one at a time from a byte position: a summary is most often found in
// the first lines, so the rest of a long text is never cut up.
class LineCursor {
 public:
  LineCursor(std::string_view text, std::size_t start) : text_(text), start_(start) {}
  bool done() const { return start_ >= text_.size(); }
  std::size_t position() const { return start_; }
  // The next line; only when not done.
  std::string_view next() {
    const std::size_t newline = text_.find('\n', start_);
    if (newline == std::string_view::npos) {
      const std::string_view line = text_.substr(start_);
      start_ = text_.size();
      return line;
    }
    std::size_t end = newline;
    if (end > start_ && text_[end - 1] == '\r') --end;
    const std::string_view line = text_.substr(start_, end - start_);
    start_ = newline + 1;
    return line;
  }

 private:
  std::string_view text_;
  std::size_t start_;
};

// Where the body starts: after a front matter between two "---" lines, else at the top.
std::size_t body_start(std::string_view text) {
  LineCursor lines(text, 0);
  if (lines.done() || trim_text(lines.next()) != "---") return 0;
  while (!lines.done()) {
    if (trim_text(lines.next()) == "---") return lines.position();
  }
  return 0;
}

}  // namespace

std::string summarise_text(std::string_view text) {
  const std::size_t first = body_start(text);
  for (LineCursor lines(text, first); !lines.done();) {
    const std::string joined = kept_words(lines.next());
    if (!blank(joined)) return truncate_summary(joined);
  }
  for (LineCursor lines(text, first); !lines.done();) {
    const std::string_view line = lines.next();
    if (!blank(line)) return truncate_summary(line);
  }
  return {};
}

std::string entry_summary(const Model& model, const EntryId& entry) {
  auto content = entry_content(model, entry);
  if (!content) return {};
  return summarise_text(html_to_text(model, entry, lossy_text(std::move(*content))));
}

}  // namespace kiv
