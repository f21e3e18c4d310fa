#pragma once
// The one error type of Druvo: lexing, parsing, fragment and macro expansion, and the few
// failures that end an evaluation (a search the regex engine cannot decide, a query that
// outgrows its budget).

#include <cstdint>
#include <string>
#include <utility>

namespace druvo {

enum class QueryErrorKind : std::uint8_t {
  Lex = 0,
  Parse = 1,
  Unsupported = 2,
  Eval = 3,
};

struct QueryError {
  using enum QueryErrorKind;

  QueryErrorKind kind = Parse;
  std::string message;

  static QueryError lex(std::string message) { return {Lex, std::move(message)}; }
  static QueryError parse(std::string message) { return {Parse, std::move(message)}; }
  static QueryError unsupported(std::string message) { return {Unsupported, std::move(message)}; }
  static QueryError eval(std::string message) { return {Eval, std::move(message)}; }

  bool operator==(const QueryError&) const = default;
};

// The text the user sees: the kind's prefix, then the message.
std::string display_query_error(const QueryError& error);

}  // namespace druvo
