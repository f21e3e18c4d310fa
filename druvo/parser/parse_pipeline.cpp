/*
 * Reads the stages that follow a value or path and appends them to a vector. parse_pipeline
 * recognizes the pipes "|", "@|" and "$|" and sends each to its own reader, looping until no pipe
 * follows. It carries scalar_mode from stage to stage: while it is off a path start is read as
 * navigation, and once it is on a bare path is refused and a parenthesized one is read as an
 * expression. Where the first tokens do not settle the form, the readers take a checkpoint, try
 * one reading and go back for another.
 */
#include "druvo/parser/parse_pipeline.hpp"

#include <optional>
#include <string>
#include <utility>

#include "druvo/lexer/token_classes.hpp"
#include "druvo/parser/anchor_lookahead.hpp"
#include "druvo/parser/check_aggregate_stage.hpp"
#include "druvo/parser/check_function_stage.hpp"
#include "druvo/parser/parse_call.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "druvo/parser/parse_interpolation.hpp"
#include "druvo/parser/parse_predicate.hpp"
#include "druvo/parser/parse_union.hpp"
#include "druvo/parser/pipe_fragment.hpp"
#include "druvo/parser/read_branch.hpp"
#include "druvo/parser/shared_checks.hpp"
#include "druvo/stdlib/function_registry.hpp"
#include "druvo/syntax/value_mode.hpp"
#include "druvo/syntax/word_tests.hpp"
#include "platform/expected/propagate.hpp"
#include "platform/regex/regex.hpp"

namespace druvo {

namespace {

bool is_hop_operator(const Token* token) {
  return token != nullptr && druvo::is_hop_operator(token->kind);
}

// A "(" counts only when it opens an anchor or has a hop operator right after it, so "(/a|/b)" is
// a navigation start and "(a + b)" is not. Nothing is consumed.
bool at_navigation_start(const Parser& parser) {
  if (is_hop_operator(parser.current()) || parser.at(TokenKind::Caret)) return true;
  return parser.at(TokenKind::LParen) &&
         (match_anchor(parser).has_value() || is_hop_operator(parser.peek(1)));
}

bool operator_follows(const Parser& parser) {
  const Token* token = parser.current();
  return token != nullptr && is_operator_word(*token);
}

std::expected<Stage, QueryError> expression_stage(Parser& parser) {
  auto expr = KIV_TRY(parse_additive(parser));
  return Stage::Expr{std::move(expr)};
}

// A bracket predicate of a stage, read with its own scope.
std::expected<Predicate, QueryError> stage_predicate(Parser& parser) {
  // Held in a named variable so that the scope lasts through the parse; an unnamed temporary would
  // be gone before it began.
  PredicateScope scope = parser.enter_predicate();
  return parse_predicate(parser);
}

}  // namespace

// On success exactly one stage has been appended, which aggregate_stage relies on when it looks at
// the last one. A bracket must select by position here; parse_map_stage accepts both kinds of
// bracket.
std::expected<void, QueryError> parse_collection_stage(Parser& parser, std::vector<Stage>& stages) {
  if (parser.at(TokenKind::LBracket)) {
    auto predicate = KIV_TRY(stage_predicate(parser));
    if (predicate.kind() == PredicateKind::Cond) {
      return fail(
          "a condition filters per capsa; write '| [cond]' ('@| [n]' selects positionally)");
    }
    stages.emplace_back(Stage::Select{std::move(predicate)});
    return {};
  }
  auto call = KIV_TRY(parse_call(parser));
  auto row = KIV_TRY(check_aggregate_stage(call.name, call.args));
  stages.emplace_back(Stage::Agg{std::move(call.name), std::move(call.args), row});
  return {};
}

namespace {

QueryError scalar_navigation() {
  return QueryError::parse(
      "cannot navigate in scalar mode \u2014 the topic is live and a hop would drop it; file it "
      "first with '| .' (or '| .name') and navigation resumes. (Parenthesize the path for a "
      "value expression.)");
}

// A navigation start is current, in navigation mode. Nothing when the stage is to be read as
// another form from where it started.
std::expected<std::optional<Stage>, QueryError> navigation_stage(Parser& parser) {
  // Taken before the anchor is consumed, so that a rewind gives the expression reader the whole
  // stage, "^" or mark included.
  ParserCheckpoint start = parser.checkpoint();
  // True for a "(" that opens no anchor. Such a stage may be a group or a parenthesized value, so
  // a failed read is not yet an error; for the other starts it is.
  bool pattern = parser.at(TokenKind::LParen) && !match_anchor(parser);
  Branch branch;
  if (parser.at(TokenKind::Caret)) {
    parser.advance();
    branch.anchor = Anchor::Root{};
  } else if (std::optional<Anchor> anchor = take_anchor(parser)) {
    branch.anchor = std::move(*anchor);
  }
  auto read = read_branch(parser, std::move(branch));
  if (!read && !pattern) return std::unexpected(std::move(read.error()));
  // Reading a branch is not enough: in a stage such as "/a + 1" the path is only the left side of
  // a sum, so an operator word after it sends the stage back to be read as an expression.
  if (!read || operator_follows(parser)) {
    // A path followed by arithmetic is a value expression; a "(" that reads as no branch is
    // one too.
    parser.restore(start);
    // An empty result makes parse_stage go on to other_stage, which reads a "(" as an expression.
    if (pattern) return std::nullopt;
    auto stage = KIV_TRY(expression_stage(parser));
    return stage;
  }
  return Stage::Nav{std::move(*read)};
}

// The pattern is compiled only to report a bad one early, and the compiled form is dropped. The
// stage gets the raw pattern with the modifiers as a separate argument: for pattern "ab" with
// modifiers "gi", "(?i)ab" is checked, but "ab" and "gi" are stored.
std::expected<Stage, QueryError> substitution_stage(Parser& parser) {
  const Token& token = *parser.current();
  std::string check =
      token.mods.find('i') != std::string::npos ? "(?i)" + token.pattern : token.pattern;
  if (auto compiled = platform::regex::Regex::compile(check); !compiled) {
    return std::unexpected(bad_substitution(compiled.error().message));
  }
  Stage::Func func;
  func.name = "s";
  // The row is looked up directly, since the three arguments are built here in a fixed order:
  // pattern, replacement, modifiers.
  func.row = &function_row("s");
  func.args.emplace_back(StageArg::Literal{Value::text(token.pattern)});
  func.args.emplace_back(StageArg::Literal{Value::text(token.replacement)});
  func.args.emplace_back(StageArg::Literal{Value::text(token.mods)});
  parser.advance();
  return func;
}

// A name beginning with "." is current: "| .", "| .name", "| .name(query)", "| .name(expr)".
std::expected<Stage, QueryError> push_stage(Parser& parser, bool scalar_mode) {
  const std::string& text = parser.current()->text;
  std::optional<std::string> name;
  if (text.size() > 1) name = text.substr(1);
  parser.advance();
  if (!parser.at(TokenKind::LParen)) {
    // Only a bare push outside scalar mode is held to this; "| .3" in scalar mode gets past it and
    // is left to the caller.
    if (!scalar_mode && name && is_all_digits(*name)) {
      return fail(
          "positions number themselves \u2014 a mark takes a word name ('| .name') or none at "
          "all ('| .'); recall a position with '(N)'");
    }
    return Stage::Push{std::move(name)};
  }
  parser.advance();  // "("
  // Taken after the "(", so the fallback starts at the first token of the body. The query must
  // reach the ")" to count, and a failure is remembered under its own Attempt, apart from that of
  // a pattern push.
  ParserCheckpoint start = parser.checkpoint();
  if (!parser.failed_before(Attempt::SubcontextQuery, start)) {
    std::expected<Query, QueryError> query = [&] {
      ScopedCount push_scope = parser.raise_push_depth();
      return parse_union(parser);
    }();
    if (query && parser.at(TokenKind::RParen)) {
      parser.advance();
      return Stage::Subcontext{std::move(*query), std::move(name)};
    }
    parser.restore(start);
    parser.remember_failure(Attempt::SubcontextQuery, start);
  }
  auto expr = KIV_TRY(parse_value_expr(parser));
  KIV_TRY_VOID(parser.expect(TokenKind::RParen, "')' to close a subcontext"));
  return Stage::ExprPush{std::move(name), std::move(expr)};
}

std::expected<Stage, QueryError> function_stage(Parser& parser) {
  auto call = KIV_TRY(parse_call(parser));
  if (call.name == "now") {
    return fail(
        "now() is a call operand (the invocation instant); it takes no topic \u2014 use it in "
        "expression position: [::date > now() - 12h]");
  }
  auto row = KIV_TRY(check_function_stage(call.name, call.args));
  return Stage::Func{std::move(call.name), std::move(call.args), row};
}

// "%" is current: "%." or "%%.".
std::expected<Stage, QueryError> percent_recall(Parser& parser) {
  bool twice = parser.peek_is(1, TokenKind::Percent);
  // The index of the "." token: 1 for "%." and 2 for "%%.". Advancing one more than that consumes
  // the whole form, two or three tokens.
  std::size_t dot = twice ? 2 : 1;
  if (!parser.peek_word(dot, ".")) return fail("expected '.' after '@'");
  parser.advance(dot + 1);
  if (twice) return Stage::Recall{RecallRef::PercentPercent{}};
  return Stage::Recall{RecallRef::Percent{}};
}

// The forms of a stage other than navigation.
std::expected<Stage, QueryError> other_stage(Parser& parser, bool scalar_mode) {
  const Token* token = parser.current();
  if (token == nullptr) return function_stage(parser);
  switch (token->kind) {
    case TokenKind::Dollar:
    case TokenKind::ColonColon:
    case TokenKind::ColonColonColon:
    case TokenKind::SemiSemiSemi:
    case TokenKind::LParen:
    case TokenKind::Interp:
      return expression_stage(parser);
    case TokenKind::LBracket: {
      auto predicate = KIV_TRY(stage_predicate(parser));
      // The opposite of parse_collection_stage: after a plain pipe a bracket must hold a
      // condition, and a position is refused.
      if (predicate.kind() != PredicateKind::Cond) {
        return fail(
            "positional selection is whole-context; write '@| [n]' / '@| [a..b]' (a plain '| "
            "[cond]' filters per capsa)");
      }
      return Stage::Filter{std::move(std::get<Predicate::Cond>(predicate.v).cond)};
    }
    case TokenKind::At:
      // "@-" is left unconsumed, because the expression reader needs to see the "@" itself.
      if (parser.peek_word(1, "-")) return expression_stage(parser);
      if (parser.peek_word(1, ".")) {
        parser.advance(2);
        return Stage::Recall{RecallRef::Register{}};
      }
      return fail("expected '.' after '@'");
    case TokenKind::Percent:
      return percent_recall(parser);
    case TokenKind::Subst:
      return substitution_stage(parser);
    case TokenKind::Shell: {
      // A reference into the token, still used after the advance, so the token must stay in place
      // until shell_stage returns.
      const std::vector<InterpPart>& parts = token->parts;
      parser.advance();
      return shell_stage(parser, parts);
    }
    case TokenKind::Name:
      // Tested before the text, so a quoted "..." or ".name" is a value and neither a spread nor a
      // push.
      if (token->quoted) return expression_stage(parser);
      if (token->text == "...") {
        parser.advance();
        // "...?" sets the flag and "..." leaves it false.
        bool outer = parser.at(TokenKind::Question);
        if (outer) parser.advance();
        return Stage::Spread{outer};
      }
      if (token->text.starts_with('.')) return push_stage(parser, scalar_mode);
      return function_stage(parser);
    default:
      return function_stage(parser);
  }
}

// After "@|": positional selection or an aggregate; the flag is set by the caller.
std::expected<void, QueryError> aggregate_stage(Parser& parser, std::vector<Stage>& stages,
                                                bool& scalar_mode) {
  if (parser.at(TokenKind::Amp)) {
    // A fragment may append several stages, so the size before the splice marks where the new ones
    // begin. Each is applied to the mode in order, as if it had been written out.
    std::size_t before = stages.size();
    if (auto spliced = invoke_fragment_in_pipe(parser, "@|", stages); !spliced) return spliced;
    for (std::size_t i = before; i < stages.size(); ++i) {
      scalar_mode = value_mode_after(scalar_mode, stages[i]);
    }
    return {};
  }
  if (at_navigation_start(parser)) {
    return fail(
        "navigation is per-thread; write '| /path' ('@|' aggregates the whole context \u2014 "
        "hops don't take it)");
  }
  if (auto stage = parse_collection_stage(parser, stages); !stage) return stage;
  // A selection keeps the mode; an aggregate gives values.
  if (stages.back().kind() == StageKind::Agg) scalar_mode = true;
  return {};
}

}  // namespace

// In scalar mode a path start without "(" is an error, while one with "(" falls through to
// other_stage and is read as a value. Outside it navigation is tried first, and other_stage takes
// over when that yields nothing.
std::expected<Stage, QueryError> parse_stage(Parser& parser, bool scalar_mode) {
  if (at_navigation_start(parser)) {
    bool paren = parser.at(TokenKind::LParen);
    if (scalar_mode) {
      if (!paren) return std::unexpected(scalar_navigation());
    } else {
      auto stage = KIV_TRY(navigation_stage(parser));
      if (stage) return std::move(*stage);
    }
  }
  return other_stage(parser, scalar_mode);
}

// Reads the stage in scalar mode, which refuses bare navigation, and then rejects pushes by the
// kind of the result. Since push_stage skips its check of numeric names in that mode, "| .3" is
// refused here, with the message about pushes.
std::expected<Stage, QueryError> parse_expr_pipe_stage(Parser& parser) {
  auto stage = parse_stage(parser, true);
  if (!stage) return stage;
  StageKind kind = stage->kind();
  if (kind == StageKind::Push || kind == StageKind::Subcontext || kind == StageKind::ExprPush) {
    return fail(
        "a pipe inside an expression transforms a value; pushes belong to real capsae (use a "
        "stage)");
  }
  return stage;
}

// Reads the one stage that parse_pipeline wraps in a Map. Brackets are handled before the shared
// reader because both kinds are allowed here: a condition becomes a Filter and a position a
// Select, where other_stage would refuse the position.
std::expected<Stage, QueryError> parse_map_stage(Parser& parser) {
  if (at_navigation_start(parser)) {
    return fail(
        "navigation doesn't ride the map pipe; '$|' transforms the elements of a list topic "
        "\u2014 write '| /path' as its own stage");
  }
  if (parser.at(TokenKind::LBracket)) {
    auto predicate = KIV_TRY(stage_predicate(parser));
    if (predicate.kind() == PredicateKind::Cond) {
      return Stage::Filter{std::move(std::get<Predicate::Cond>(predicate.v).cond)};
    }
    return Stage::Select{std::move(predicate)};
  }
  return parse_expr_pipe_stage(parser);
}

// Stages are appended as they are read, so after an error the vector still holds the earlier ones.
// A token that starts no pipe ends the loop with success and stays unread for the caller, so no
// stages at all is a valid pipeline.
std::expected<void, QueryError> parse_pipeline(Parser& parser, std::vector<Stage>& stages,
                                               bool scalar_mode) {
  while (true) {
    // Both tokens are checked, since a "$" with no "|" after it belongs to something else and must
    // not be consumed.
    if (parser.at(TokenKind::Dollar) && parser.peek_is(1, TokenKind::Pipe)) {
      parser.advance(2);
      auto stage = KIV_TRY(parse_map_stage(parser));
      stages.emplace_back(Stage::Map{std::move(stage)});
      scalar_mode = true;
    } else if (parser.at(TokenKind::Pipe)) {
      parser.advance();
      if (parser.at(TokenKind::Amp)) {
        std::size_t before = stages.size();
        if (auto spliced = invoke_fragment_in_pipe(parser, "|", stages); !spliced) return spliced;
        for (std::size_t i = before; i < stages.size(); ++i) {
          scalar_mode = value_mode_after(scalar_mode, stages[i]);
        }
        continue;
      }
      auto stage = KIV_TRY(parse_stage(parser, scalar_mode));
      // The mode is worked out before the stage is moved into the vector, because the moved-from
      // object no longer describes it.
      scalar_mode = value_mode_after(scalar_mode, stage);
      stages.push_back(std::move(stage));
    } else if (parser.at(TokenKind::At)) {
      // The "@" is consumed before the "|" is checked, so here an "@" without "|" is an error and
      // not the end of the pipeline.
      parser.advance();
      if (auto piped = parser.expect(TokenKind::Pipe, "'|' after '@' for aggregation"); !piped) {
        return piped;
      }
      if (auto read = aggregate_stage(parser, stages, scalar_mode); !read) return read;
    } else {
      return {};
    }
  }
}

}  // namespace druvo
