/*
 * Recursive descent over a trait selector, one function per precedence level: "||" calls "&&",
 * which calls the prefix and atom level, which returns to "||" inside parentheses. Nodes go into
 * the shared selector and travel between the functions as indices. Results have three states: an
 * error, no selector, or a node index.
 */
#include "druvo/parser/parse_trait_selector.hpp"

#include <string>

#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

// One selector read into `out`. Each function returns the index of the node it read, or
// nothing when the tokens do not form a selector.
class SelectorReader {
 public:
  SelectorReader(Parser& parser, TraitSelector& out) : parser_(parser), out_(out) {}

  std::expected<std::optional<std::size_t>, QueryError> disjunction() {
    auto left = conjunction();
    // Passes on both an error and "no selector". The same test after an operator makes "a ||" with
    // nothing behind it no selector at all, instead of reading just "a".
    if (!left || !*left) return left;
    std::size_t node = **left;
    while (parser_.at(TokenKind::PipePipe)) {
      parser_.advance();
      auto right = conjunction();
      if (!right || !*right) return right;
      // Folding into the left operand makes the operators left-associative: "a || b || c" becomes
      // Or(Or(a, b), c).
      node = out_.add_binary(TraitSelectorKind::Or, node, **right);
    }
    return node;
  }

 private:
  std::expected<std::optional<std::size_t>, QueryError> conjunction() {
    auto left = unary();
    if (!left || !*left) return left;
    std::size_t node = **left;
    while (parser_.at(TokenKind::AmpAmp)) {
      parser_.advance();
      auto right = unary();
      if (!right || !*right) return right;
      node = out_.add_binary(TraitSelectorKind::And, node, **right);
    }
    return node;
  }

  std::expected<std::optional<std::size_t>, QueryError> unary() {
    if (parser_.at(TokenKind::Bang)) {
      // Tested before the raise, so 64 open levels are accepted and the 65th fails. "!" and "("
      // share the counter because both recurse.
      if (depth_ == kTraitNestingLimit) return std::unexpected(trait_nesting_error());
      ++depth_;
      parser_.advance();
      auto inner = unary();
      // Lowered before the result is examined, so the early return below cannot leave the count
      // raised.
      --depth_;
      if (!inner || !*inner) return inner;
      return out_.add_not(**inner);
    }
    if (parser_.at(TokenKind::LParen)) {
      if (depth_ == kTraitNestingLimit) return std::unexpected(trait_nesting_error());
      ++depth_;
      parser_.advance();
      auto inner = disjunction();
      --depth_;
      if (!inner || !*inner) return inner;
      // A missing ")" is reported as no selector, not as an error, which lets the caller read its
      // "<" as an operator.
      if (!parser_.at(TokenKind::RParen)) return std::optional<std::size_t>();
      parser_.advance();
      return inner;
    }
    if (parser_.at(TokenKind::Name)) {
      std::size_t node = out_.add_name(parser_.current()->text);
      parser_.advance();
      return node;
    }
    return std::optional<std::size_t>();
  }

  Parser& parser_;
  TraitSelector& out_;
  std::size_t depth_ = 0;
};

}  // namespace

QueryError trait_nesting_error() {
  return QueryError::parse("trait filter nested more than " + std::to_string(kTraitNestingLimit) +
                           " levels deep");
}

std::expected<std::optional<TraitSelector>, QueryError> parse_trait_selector(Parser& parser) {
  TraitSelector selector;
  auto root = KIV_TRY(SelectorReader(parser, selector).disjunction());
  // The cursor may have moved by now and is not put back here. The partly filled selector is
  // discarded.
  if (!root) return std::nullopt;
  return selector;
}

}  // namespace druvo
