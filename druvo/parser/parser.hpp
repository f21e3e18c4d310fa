#pragma once
// The state of one parse: the token cursor, the definition table, the dataset for data-aware
// macros, and the counters that the sub-parsers raise and lower around what they read.
//
// Two bounds keep the recursive descent off the end of the stack. Each parser counts its own
// nesting in `depth` and refuses more than 64 levels. Interpolation holes and macro expansions
// are read by parsers of their own whose `depth` starts again at 0, so every parser made for one
// parse_query call also draws on one shared budget of 256 nested constructs in all.
//
// Splices copy definition bodies without reading tokens, so bodies that double at each
// definition would grow without bound; all the parsers of one parse_query call share a budget
// of syntax nodes that splices may copy, far above what any written query needs.
//
// Every raise is a scoped guard that puts the counter back when it goes out of scope, on
// success and on failure alike, and a checkpoint restores the cursor and all counters when an
// attempt is backtracked.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/lexer/token.hpp"
#include "druvo/parser/fragment.hpp"
#include "druvo/parser/macro_runner.hpp"

namespace druvo {

// Nested levels one parser accepts.
inline constexpr std::size_t kNestingLimit = 64;
// Nested constructs all the parsers of one parse_query call accept together.
inline constexpr std::size_t kNestingBudget = 256;
// Syntax nodes that fragment splices may copy in one parse_query call, all its parsers together
// (measured by syntax_size).
inline constexpr std::size_t kSpliceNodeBudget = 1'000'000;

// "query nested more than {} levels deep".
QueryError nesting_error(std::size_t limit);

// A parse error as the failed result of any parsing step: it converts to every
// std::expected<T, QueryError>.
inline std::unexpected<QueryError> fail(std::string message) {
  return std::unexpected(QueryError::parse(std::move(message)));
}

// Sets a counter for a scope and puts its old value back at the end.
class [[nodiscard]] ScopedCount {
 public:
  ScopedCount(std::size_t& counter, std::size_t value) : counter_(&counter), saved_(counter) {
    counter = value;
  }
  ScopedCount(ScopedCount&& other) noexcept
      : counter_(std::exchange(other.counter_, nullptr)), saved_(other.saved_) {}
  ScopedCount(const ScopedCount&) = delete;
  ScopedCount& operator=(const ScopedCount&) = delete;
  ScopedCount& operator=(ScopedCount&&) = delete;
  ~ScopedCount() {
    if (counter_ != nullptr) *counter_ = saved_;
  }

 private:
  std::size_t* counter_;
  std::size_t saved_;
};

// One nested level: the parser's own depth and the shared budget.
struct [[nodiscard]] NestingGuard {
  ScopedCount budget;
  ScopedCount depth;
};

// Around every bracket predicate: the path-pattern depth is 0 inside it, the scope depth one
// higher.
struct [[nodiscard]] PredicateScope {
  ScopedCount pattern_depth;
  ScopedCount scope_depth;
};

struct ParserCheckpoint {
  std::size_t pos = 0;
  std::size_t pattern_depth = 0;
  std::size_t scope_depth = 0;
  std::size_t depth = 0;
  std::size_t push_depth = 0;
  std::size_t budget_used = 0;
  std::size_t nodes_used = 0;
};

// The tentative reads that fall back to another form when they fail. Nested, each failure
// would redo the attempts inside it, so a parser remembers where an attempt failed.
enum class Attempt : std::uint8_t {
  PatternOperand,  // a path-pattern operand at "(" before a group
  PushQuery,       // the sub-query of a pattern push before its value expression
  SubcontextQuery  // the sub-query of a subcontext stage before an expression push
};

class Parser {
 public:
  // The definitions visible so far; definitions read at the head of the text are appended.
  std::vector<Fragment> fragments;
  // The parameter names of the definition whose body is being read; empty otherwise.
  std::vector<std::string> params;
  std::span<const Token> tokens;
  // The input is exhausted when pos == tokens.size().
  std::size_t pos = 0;
  // Runs the bodies of the macros this parse expands; never null.
  const MacroRunner* macros = nullptr;
  // Path-pattern groups being read; 0 inside a bracket predicate and a pattern push body.
  std::size_t pattern_depth = 0;
  // Bracket predicates being read.
  std::size_t scope_depth = 0;
  // Nested constructs of this parser being read.
  std::size_t depth = 0;
  // Push sub-queries being read.
  std::size_t push_depth = 0;

  Parser(std::span<const Token> tokens, std::vector<Fragment> fragments, const MacroRunner& macros);

  // A parser for a nested text (an interpolation hole, a macro expansion): its own tokens,
  // table and parameters, the same macro runner, counters at 0, and this parser's budget.
  Parser nested(std::span<const Token> tokens, std::vector<Fragment> fragments,
                std::vector<std::string> params) const;

  // The cursor. A token past the end is absent (nullptr).
  const Token* current() const { return peek(0); }
  const Token* peek(std::size_t ahead) const {
    return pos + ahead < tokens.size() ? &tokens[pos + ahead] : nullptr;
  }
  bool at_end() const { return pos >= tokens.size(); }
  bool at(TokenKind kind) const { return peek_is(0, kind); }
  bool peek_is(std::size_t ahead, TokenKind kind) const {
    const Token* token = peek(ahead);
    return token != nullptr && token->kind == kind;
  }
  // An unquoted name token with exactly this text.
  bool at_word(std::string_view word) const { return peek_word(0, word); }
  bool peek_word(std::size_t ahead, std::string_view word) const;
  void advance(std::size_t count = 1) { pos += count; }

  // Consumes the current token when it equals `expected` (kind and payload); otherwise, and at
  // the end of the input, fails with "expected {what}".
  std::expected<void, QueryError> expect(const Token& expected, std::string_view what);
  // The same for a kind without payload.
  std::expected<void, QueryError> expect(TokenKind kind, std::string_view what);

  // Raises `depth` and the shared budget by one for the guard's scope; fails with the nesting
  // message when either would pass its limit. Checked before the construct is read, so one that
  // brings `depth` to exactly 64 is accepted.
  std::expected<NestingGuard, QueryError> enter_nested();
  // Draws on the shared budget alone, for constructs that recurse without a nested level of
  // their own (a push sub-query's union).
  std::expected<ScopedCount, QueryError> enter_budget();

  // Draws `count` syntax nodes from the shared splice budget before a splice copies a tree of
  // that size; fails, drawing nothing, when the parse would pass kSpliceNodeBudget.
  std::expected<void, QueryError> charge_nodes(std::size_t count);

  ScopedCount raise_scope_depth() { return ScopedCount(scope_depth, scope_depth + 1); }
  ScopedCount raise_push_depth() { return ScopedCount(push_depth, push_depth + 1); }
  ScopedCount raise_pattern_depth() { return ScopedCount(pattern_depth, pattern_depth + 1); }
  // Saves the path-pattern depth and sets it to 0 (a pattern push body).
  ScopedCount clear_pattern_depth() { return ScopedCount(pattern_depth, 0); }
  PredicateScope enter_predicate() { return {clear_pattern_depth(), raise_scope_depth()}; }

  ParserCheckpoint checkpoint() const;
  // Back to the checkpoint: the cursor and every counter, the shared budgets included (what an
  // abandoned attempt spliced is dropped with it).
  void restore(const ParserCheckpoint& checkpoint);

  // Nested constructs open across all parsers of this parse.
  std::size_t budget_used() const { return budget_->used; }

  // Whether `attempt` already failed from exactly this cursor and these counters. A parse is
  // determined by them, so the attempt would fail again the same way.
  bool failed_before(Attempt attempt, const ParserCheckpoint& at) const;
  void remember_failure(Attempt attempt, const ParserCheckpoint& at);

 private:
  using AttemptKey = std::array<std::size_t, 7>;
  static AttemptKey attempt_key(Attempt attempt, const ParserCheckpoint& at);

  std::set<AttemptKey> failed_attempts_;
  struct NestingBudget {
    std::size_t used = 0;
    std::size_t nodes = 0;  // syntax nodes copied by splices
  };

  Parser(std::span<const Token> tokens, std::vector<Fragment> fragments,
         std::vector<std::string> params, const MacroRunner* macros,
         std::shared_ptr<NestingBudget> budget);

  std::shared_ptr<NestingBudget> budget_;
};

}  // namespace druvo
