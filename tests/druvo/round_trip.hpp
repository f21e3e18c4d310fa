#pragma once
// Printing a parsed query and reading the text back: the comparison the unparse tests and the
// parse_query fuzz target both judge the printer by.

#include <expected>
#include <string>
#include <string_view>

#include "druvo/lexer/query_error.hpp"
#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/unparse/unparse.hpp"
#include "full_tree_dump.hpp"

namespace druvo::testing {

// A query text parsed without definitions from outside or a dataset.
inline std::expected<Query, QueryError> parse_query_text(std::string_view text) {
  auto tokens = tokenize(text);
  if (!tokens) return std::unexpected(tokens.error());
  return parse_with_macros(*tokens, {}, nullptr);
}

// A group right before the "?" of a conditional or of a value-match arm takes it as its reach
// however the two are spaced (") ? ", "* ? ", "} ? " and the like); no spelling keeps them
// apart, so such texts have no round trip.
inline bool has_group_before_question(std::string_view text) {
  for (std::size_t at = text.find(" ? "); at != std::string_view::npos;
       at = text.find(" ? ", at + 1)) {
    if (at > 0 && std::string_view(")*+}]").find(text[at - 1]) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

struct RoundTrip {
  // The first tree printed, and that text read back.
  std::string printed;
  std::expected<Query, QueryError> reread;
  // The full dumps of the first tree and of the one read back; `got` is the error text when
  // the printed text does not parse.
  std::string want;
  std::string got;
  // The tree read back printed again; empty when it does not parse.
  std::string reprinted;

  bool same_tree() const { return reread.has_value() && got == want; }
};

inline RoundTrip round_trip(const Query& first) {
  RoundTrip trip{unparse_query(first), std::unexpected(QueryError{}), full_query(first), {}, {}};
  trip.reread = parse_query_text(trip.printed);
  if (trip.reread) {
    trip.got = full_query(*trip.reread);
    trip.reprinted = unparse_query(*trip.reread);
  } else {
    trip.got = display_query_error(trip.reread.error());
  }
  return trip;
}

}  // namespace druvo::testing
