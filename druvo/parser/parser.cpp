/*
 * Implements the cursor checks, nesting limits and backtracking that the sub-parsers share. Depth
 * counters belong to one parser, while the budget object is shared with the parsers made by
 * nested(). Speculative reads take a checkpoint, restore it on failure and may record the failure,
 * so that the same attempt is not repeated.
 */
#include "druvo/parser/parser.hpp"

namespace druvo {

QueryError nesting_error(std::size_t limit) {
  return QueryError::parse("query nested more than " + std::to_string(limit) + " levels deep");
}

// Starts a new budget, so separate top-level parses do not draw on one another's. Tokens and the
// macro runner are referenced, not copied, and must outlive the parser.
Parser::Parser(std::span<const Token> tokens, std::vector<Fragment> fragments,
               const MacroRunner& macros)
    : Parser(tokens, std::move(fragments), {}, &macros, std::make_shared<NestingBudget>()) {}

Parser::Parser(std::span<const Token> tokens, std::vector<Fragment> fragments,
               std::vector<std::string> params, const MacroRunner* macros,
               std::shared_ptr<NestingBudget> budget)
    : fragments(std::move(fragments)), params(std::move(params)), tokens(tokens), macros(macros),
      budget_(std::move(budget)) {}

Parser Parser::nested(std::span<const Token> tokens, std::vector<Fragment> fragments,
                      std::vector<std::string> params) const {
  // Passing budget_ on is what bounds recursion through nested texts, since the new parser's depth
  // is 0 again. It also starts with no remembered failures, whose positions would refer to other
  // tokens.
  return Parser(tokens, std::move(fragments), std::move(params), macros, budget_);
}

bool Parser::peek_word(std::size_t ahead, std::string_view word) const {
  const Token* token = peek(ahead);
  return token != nullptr && token->kind == TokenKind::Name && !token->quoted &&
         token->text == word;
}

std::expected<void, QueryError> Parser::expect(const Token& expected, std::string_view what) {
  const Token* token = current();
  // Compares the whole token, payload included; on a mismatch the cursor stays where it was.
  if (token == nullptr || !(*token == expected)) {
    return fail("expected " + std::string(what));
  }
  advance();
  return {};
}

std::expected<void, QueryError> Parser::expect(TokenKind kind, std::string_view what) {
  return expect(Token::make(kind), what);
}

std::expected<NestingGuard, QueryError> Parser::enter_nested() {
  // Both limits are tested before either counter is raised, so a refusal changes nothing. The
  // guard holds pointers to the counters, so the parser must stay in place while a guard is alive.
  if (depth + 1 > kNestingLimit) return std::unexpected(nesting_error(kNestingLimit));
  if (budget_->used + 1 > kNestingBudget) return std::unexpected(nesting_error(kNestingBudget));
  return NestingGuard{ScopedCount(budget_->used, budget_->used + 1), ScopedCount(depth, depth + 1)};
}

std::expected<ScopedCount, QueryError> Parser::enter_budget() {
  if (budget_->used + 1 > kNestingBudget) return std::unexpected(nesting_error(kNestingBudget));
  return ScopedCount(budget_->used, budget_->used + 1);
}

std::expected<void, QueryError> Parser::charge_nodes(std::size_t count) {
  // Written as a subtraction so that a huge count cannot overflow a sum. It cannot wrap either, as
  // nodes stays within the budget: with 999,990 used, 10 more pass and 11 fail.
  if (count > kSpliceNodeBudget - budget_->nodes) {
    return fail("query too large: its fragments expand to more than " +
                std::to_string(kSpliceNodeBudget) + " syntax nodes");
  }
  budget_->nodes += count;
  return {};
}

ParserCheckpoint Parser::checkpoint() const {
  return {pos, pattern_depth, scope_depth, depth, push_depth, budget_->used, budget_->nodes};
}

void Parser::restore(const ParserCheckpoint& checkpoint) {
  // Guards opened after the checkpoint must have ended before this call, or they would later write
  // their saved values over the restored ones.
  pos = checkpoint.pos;
  pattern_depth = checkpoint.pattern_depth;
  scope_depth = checkpoint.scope_depth;
  depth = checkpoint.depth;
  push_depth = checkpoint.push_depth;
  budget_->used = checkpoint.budget_used;
  budget_->nodes = checkpoint.nodes_used;
}

Parser::AttemptKey Parser::attempt_key(Attempt attempt, const ParserCheckpoint& at) {
  // The attempt kind is part of the key, so a failed push query does not block a pattern operand
  // at the same position. The count of spliced nodes is not part of it.
  return {static_cast<std::size_t>(attempt),
          at.pos,
          at.pattern_depth,
          at.scope_depth,
          at.depth,
          at.push_depth,
          at.budget_used};
}

bool Parser::failed_before(Attempt attempt, const ParserCheckpoint& at) const {
  return failed_attempts_.contains(attempt_key(attempt, at));
}

void Parser::remember_failure(Attempt attempt, const ParserCheckpoint& at) {
  failed_attempts_.insert(attempt_key(attempt, at));
}

}  // namespace druvo
