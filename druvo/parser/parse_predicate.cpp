/*
 * Tells a position, a range and a condition apart with one token of lookahead. A lone unquoted
 * name before "]" is tried as a number and then as "a..b"; what fits neither form is still
 * unconsumed when parse_condition takes over. The group reader loops over the same function and
 * refuses the positional results.
 */
#include "druvo/parser/parse_predicate.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "druvo/parser/parse_expression.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

bool all_ascii_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// An optional sign and one or more ASCII digits that fit a signed 64-bit integer.
std::optional<std::int64_t> signed_integer(std::string_view text) {
  std::string_view digits = text;
  // At most one sign is dropped, so "+" or "-" alone leaves no digits and is refused, as is "--3".
  // The non-empty digits also make the text.front() below valid.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (!all_ascii_digits(digits)) return std::nullopt;
  // from_chars takes a leading "-" but no "+".
  std::string_view number = text.front() == '+' ? digits : text;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Passing the digit test does not prove a fit: 9223372036854775808 gets this far and from_chars
  // reports it as out of range.
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

// An empty bound, or a bound that fits; nothing when the side is neither.
std::optional<std::optional<std::int64_t>> range_bound(std::string_view side) {
  if (side.empty()) return std::optional<std::int64_t>();
  std::optional<std::int64_t> value = signed_integer(side);
  if (!value) return std::nullopt;
  return value;
}

// The positional forms of a lone unquoted name before "]": nothing when the general form
// applies.
std::expected<std::optional<Predicate>, QueryError> positional(std::string_view text) {
  if (std::optional<std::int64_t> index = signed_integer(text)) return Predicate::Index{*index};
  std::string_view unsigned_part = text.starts_with('-') ? text.substr(1) : text;
  // signed_integer has already refused the text, so bare digits here mean a number too large for
  // 64 bits. Falling through would read it as a condition and hide the cause.
  if (all_ascii_digits(unsigned_part)) {
    return fail("positional index [" + std::string(text) + "] is out of range");
  }
  // "2..5" gives 2 and 5, "2.." leaves the upper bound open, and "a..b" has no valid bound, so it
  // goes on to the condition form.
  std::size_t dots = text.find("..");
  if (dots != std::string_view::npos) {
    auto from = range_bound(text.substr(0, dots));
    auto to = range_bound(text.substr(dots + 2));
    if (from && to) return Predicate::Range{*from, *to};
  }
  return std::nullopt;
}

}  // namespace

std::expected<Predicate, QueryError> parse_predicate(Parser& parser) {
  // The guard must stay a named local: it holds both counters until the return, and
  // parse_resolution tests scope_depth to refuse "<--" in here.
  PredicateScope scope = parser.enter_predicate();
  parser.advance();  // "["
  const Token* token = parser.current();
  if (token != nullptr && token->kind == TokenKind::Name && !token->quoted &&
      parser.peek_is(1, TokenKind::RBracket)) {
    auto form = KIV_TRY(positional(token->text));
    if (form) {
      // Steps over the name and the "]" that the lookahead saw.
      parser.advance(2);
      return std::move(*form);
    }
  }
  auto cond = KIV_TRY(parse_condition(parser));
  KIV_TRY_VOID(parser.expect(TokenKind::RBracket, "']' to close a predicate"));
  return Predicate::Cond{std::move(cond)};
}

std::expected<std::vector<Predicate>, QueryError> parse_group_predicates(Parser& parser) {
  std::vector<Predicate> predicates;
  while (parser.at(TokenKind::LBracket)) {
    auto predicate = KIV_TRY(parse_predicate(parser));
    if (predicate.kind() != PredicateKind::Cond) {
      return fail(
          "a group takes expression predicates only (positional selection has no order across "
          "repetition tiers)");
    }
    predicates.push_back(std::move(predicate));
  }
  return predicates;
}

}  // namespace druvo
