/*
 * Parses a bucket file in one pass over its lines, decoding one code point at a time. Each line is
 * trimmed and then taken as a directive, a comment or a bucket: directives set fields of the
 * tailoring, and bucket lines append to it in file order. The map of seen code points spans the
 * whole file, so a code point can belong to one bucket only. The trimming and splitting helpers
 * work on views, and text is copied when it is stored in the tailoring or an error.
 */
#include "ordinel/ordered/read_bucket_file.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/expected/propagate.hpp"
#include "platform/unicode/properties.hpp"
#include "platform/unicode/utf8.hpp"

namespace ordinel {

namespace unicode = platform::unicode;

namespace {

struct Step {
  char32_t code_point;
  std::size_t length;
};

// Callers pass a position inside the text and advance by the returned length, so they stay on the
// decoder's boundaries.
Step step_at(std::string_view text, std::size_t pos) {
  const unicode::DecodedCodePoint decoded = unicode::decode_code_point(text, pos);
  return {decoded.code_point, decoded.length};
}

std::string_view trim_start(std::string_view text) {
  while (!text.empty()) {
    const Step step = step_at(text, 0);
    if (!unicode::is_white_space(step.code_point)) break;
    text.remove_prefix(step.length);
  }
  return text;
}

// The length of the text once white space at its end is cut.
std::size_t trimmed_end(std::string_view text) {
  // Scans forward, since the decoder reads from the start of a sequence. The end moves past each
  // code point that is not white space and stays 0 when there is none.
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Step step = step_at(text, pos);
    pos += step.length;
    if (!unicode::is_white_space(step.code_point)) end = pos;
  }
  return end;
}

std::string_view trim(std::string_view text) {
  text = trim_start(text);
  return text.substr(0, trimmed_end(text));
}

// The text up to its first white space, and the rest.
std::pair<std::string_view, std::string_view> split_word(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Step step = step_at(text, pos);
    // The white space stays at the front of the rest, and callers trim it.
    if (unicode::is_white_space(step.code_point)) return {text.substr(0, pos), text.substr(pos)};
    pos += step.length;
  }
  return {text, {}};
}

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  for (text = trim_start(text); !text.empty(); text = trim_start(text)) {
    const auto [word, rest] = split_word(text);
    words.emplace_back(word);
    text = rest;
  }
  return words;
}

// The match is exact and covers the whole value, so "Perfect" or "perfect x" is refused.
std::optional<Tier> tier_from_word(std::string_view word) {
  if (word == "perfect") return Tier::Perfect;
  if (word == "deliberate") return Tier::Deliberate;
  if (word == "approximate") return Tier::Approximate;
  if (word == "unsupported") return Tier::Unsupported;
  return std::nullopt;
}

std::unexpected<TailoringError> unknown_directive(std::size_t line, std::string name) {
  return std::unexpected(TailoringError{TailoringError::UnknownDirective{line, std::move(name)}});
}

// A repeated directive replaces the earlier value instead of adding to it. A bare "#!" fails as an
// unknown directive with an empty name.
std::expected<void, TailoringError> apply_directive(BucketTailoring& tailoring,
                                                    std::string_view directive, std::size_t line) {
  const auto [name, rest] = split_word(trim(directive));
  const std::string_view value = trim(rest);
  if (name == "locale") {
    tailoring.locale = std::string(value);
  } else if (name == "aliases") {
    tailoring.aliases = split_words(value);
  } else if (name == "tier") {
    const std::optional<Tier> tier = tier_from_word(value);
    // The reported name includes the word, as in "tier good".
    if (!tier) return unknown_directive(line, "tier " + std::string(value));
    tailoring.tier = *tier;
  } else if (name == "reorder") {
    tailoring.reorder = split_words(value);
  } else if (name != "cldr" && name != "gen") {
    // The cldr and gen directives are accepted and their values dropped; any other name ends up
    // here.
    return unknown_directive(line, std::string(name));
  }
  return {};
}

}  // namespace

std::expected<BucketTailoring, TailoringError> read_bucket_file(std::string_view contents) {
  BucketTailoring tailoring;
  std::unordered_map<char32_t, std::size_t> first_seen;
  std::size_t line_number = 0;
  while (!contents.empty()) {
    // Counted before blank lines and comments are skipped, so that errors give the line's position
    // in the file, from 1.
    ++line_number;
    const std::size_t end = contents.find('\n');
    std::string_view line = contents.substr(0, end);
    contents = end == std::string_view::npos ? std::string_view{} : contents.substr(end + 1);

    line = trim(line);
    if (line.empty()) continue;
    // Must come before the test for a plain '#', which would also match directives and drop them
    // as comments. A '#' can still be a bucket member if it is not first on its line.
    if (line.starts_with("#!")) {
      KIV_TRY_VOID(apply_directive(tailoring, line.substr(2), line_number));
      continue;
    }
    if (line.starts_with('#')) continue;

    std::vector<char32_t> bucket;
    for (std::size_t pos = 0; pos < line.size();) {
      const Step step = step_at(line, pos);
      pos += step.length;
      if (unicode::is_white_space(step.code_point)) continue;
      const auto [seen, inserted] = first_seen.try_emplace(step.code_point, line_number);
      if (!inserted) {
        return std::unexpected(
            TailoringError{TailoringError::Duplicate{line_number, step.code_point, seen->second}});
      }
      bucket.push_back(step.code_point);
    }
    // A trimmed, non-empty line always has a code point that is not white space.
    if (bucket.empty()) {
      return std::unexpected(TailoringError{TailoringError::EmptyBucket{line_number}});
    }
    tailoring.buckets.push_back(std::move(bucket));
  }
  return tailoring;
}

}  // namespace ordinel
