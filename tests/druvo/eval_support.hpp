#pragma once
// Running query texts over a TestArbor and showing what they yield, for the evaluator tests.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "druvo/exec/query_result.hpp"
#include "druvo/exec/run_evaluation.hpp"
#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "druvo/value/value_text.hpp"
#include "tests/druvo/test_arbor.hpp"

namespace druvo::testing {

inline Query parse_or_throw(const std::string& text) {
  auto tokens = tokenize(text);
  if (!tokens) throw std::invalid_argument("does not lex: " + text);
  auto parsed = parse_with_macros(*tokens, {}, nullptr);
  if (!parsed) throw std::invalid_argument("does not parse: " + text);
  return std::move(*parsed);
}

// The evaluation's own outcome, failure included.
inline std::expected<QueryResult, QueryError> run_checked(const std::string& text,
                                                          const Arbor& arbor,
                                                          EvalLimits limits = {}) {
  return evaluate_query(parse_or_throw(text), arbor, limits);
}

inline QueryResult run_query(const std::string& text, const Arbor& arbor) {
  auto result = run_checked(text, arbor);
  if (!result)
    throw std::runtime_error("evaluation failed: " + display_query_error(result.error()));
  return std::move(*result);
}

// Nodes as "name" (or "#id" for a nameless node) joined by blanks; values as their JSON texts
// joined by blanks, after "=".
inline std::string show(const QueryResult& result, const Arbor& arbor) {
  std::string out;
  if (result.is_nodes()) {
    for (NodeId node : result.nodes()) {
      if (!out.empty()) out += ' ';
      auto name = arbor.name(node);
      out += name ? *name : "#" + std::to_string(node);
    }
    return out;
  }
  out = "=";
  for (const Value& value : result.values()) {
    out += ' ';
    out += value_to_json(value);
  }
  return out;
}

inline std::string eval_show(const std::string& text, const Arbor& arbor) {
  return show(run_query(text, arbor), arbor);
}

// A query and what eval_show gives for it.
struct QueryCase {
  const char* query;
  const char* expected;
};

inline void expect_results(const Arbor& arbor, const std::vector<QueryCase>& cases) {
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(eval_show(c.query, arbor), c.expected);
  }
}

}  // namespace druvo::testing
