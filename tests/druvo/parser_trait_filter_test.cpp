/*
 * Tests how the trait filters of a hop are turned into a list of clauses, in which all clauses
 * must hold and any one name within a clause is enough. Most cases parse a generated or literal
 * filter behind "/x" and compare the dumped clauses, or count the brackets when the text is too
 * long to write out. The last case skips the parser and runs the two conversion stages directly:
 * negations are pushed down to the names first, then the result is split into clauses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/parser/parse_step.hpp"
#include "druvo/parser/trait_clauses.hpp"
#include "syntax_dump.hpp"
#include "test_macros.hpp"

namespace druvo {
namespace {

// The clauses of the filters on the hop "/x<...>", dumped, or the error's display.
std::string clauses_of(const std::string& filters) {
  auto tokens = tokenize("/x" + filters);
  if (!tokens) return display_query_error(tokens.error());
  Parser parser(*tokens, {}, macros_without_data());
  auto step = parse_step(parser);
  if (!step) return display_query_error(step.error());
  // Leftover tokens would mean that part of the filter was not accepted as one, and the dumped
  // clauses would then describe less than the text.
  EXPECT_TRUE(parser.at_end()) << filters;
  return testing::dump_traits(std::get<Step::Hop>(step->v).traits);
}

// n disjuncts, each a conjunction of `width` names: width^n clauses.
std::string disjunction_of_conjunctions(int n, int width) {
  // With n = 2 and width = 2 this gives "<(t0_0 && t0_1) || (t1_0 && t1_1)>". A clause picks one
  // name from each conjunction, so there are 2 * 2 = 4.
  std::string text = "<";
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += " || ";
    text += "(";
    for (int j = 0; j < width; ++j) {
      if (j > 0) text += " && ";
      text += "t" + std::to_string(i) + "_" + std::to_string(j);
    }
    text += ")";
  }
  return text + ">";
}

std::string joined(int n, const char* op) {
  std::string text = "<";
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += op;
    text += "t" + std::to_string(i);
  }
  return text + ">";
}

TEST(TraitFilter, BringsSelectorsToConjunctiveNormalForm) {
  struct Case {
    const char* filters;
    const char* clauses;
  };
  // "||" is distributed over "&&": "a || b && c" becomes [a b][a c]. A negated group swaps the two
  // operators, so !(a && b) is one clause and !(a || b) is two. Repeated names and clauses are
  // kept, as "<a || a>" shows.
  const Case cases[] = {
      {"<a>", "[a]"},
      {"<!a>", "[!a]"},
      {"<!!a>", "[a]"},
      {"<a || b>", "[a b]"},
      {"<a && b>", "[a][b]"},
      {"<!(a && b)>", "[!a !b]"},
      {"<!(a || b)>", "[!a][!b]"},
      {"<(a && b) || (c && d)>", "[a c][a d][b c][b d]"},
      {"<a || b && c>", "[a b][a c]"},
      {"<!(!a || b && !c)>", "[a][!b c]"},
      {"<a || a>", "[a a]"},
      {"<a && a>", "[a][a]"},
      {"<*><!*>", "[*][!*]"},
      {"<'in progress' || \"done\">", "[in progress done]"},
      {"<a><b || c>", "[a][b c]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filters);
    EXPECT_EQ(clauses_of(c.filters), c.clauses);
  }
}

TEST(TraitFilter, RefusesMoreThan512Clauses) {
  const std::string too_complex =
      "parse error: trait filter too complex: its normal form exceeds 512 clauses";
  // 2^9 = 512 clauses are accepted; 2^10 are not.
  std::string nine = clauses_of(disjunction_of_conjunctions(9, 2));
  // Each clause is dumped with one opening bracket, so counting brackets counts clauses.
  EXPECT_EQ(std::count(nine.begin(), nine.end(), '['), 512);
  EXPECT_EQ(clauses_of(disjunction_of_conjunctions(10, 2)), too_complex);
  std::string conjunction = clauses_of(joined(512, " && "));
  EXPECT_EQ(std::count(conjunction.begin(), conjunction.end(), '['), 512);
  EXPECT_EQ(clauses_of(joined(513, " && ")), too_complex);
  // Each side holds 512 clauses: the product is refused before any of it is built.
  EXPECT_EQ(clauses_of(disjunction_of_conjunctions(2, 512)), too_complex);
  // The limit is per filter; several filters on one hop add up without one.
  std::string two = clauses_of(joined(512, " && ") + joined(512, " && "));
  EXPECT_EQ(std::count(two.begin(), two.end(), '['), 1024);
}

TEST(TraitFilter, DeepSelectorsFailWithAMessage) {
  const std::string too_deep = "parse error: trait filter nested more than 64 levels deep";
  // Pairs of "!" cancel, so 64 of them leave the name plain and 63 leave it negated. The 65th is
  // over the limit, and the very long runs must fail with the same message instead of exhausting
  // the stack.
  EXPECT_EQ(clauses_of("<" + std::string(64, '!') + "a>"), "[a]");
  EXPECT_EQ(clauses_of("<" + std::string(63, '!') + "a>"), "[!a]");
  EXPECT_EQ(clauses_of("<" + std::string(65, '!') + "a>"), too_deep);
  EXPECT_EQ(clauses_of("<" + std::string(200000, '!') + "a>"), too_deep);
  EXPECT_EQ(clauses_of("<" + std::string(200000, '(') + "a>"), too_deep);
  EXPECT_EQ(clauses_of("<" + std::string(64, '(') + "a" + std::string(64, ')') + ">"), "[a]");
}

TEST(TraitFilter, LongChainsAreWalkedWithoutRecursion) {
  // A chain of "||" nests as deep as it is long.
  std::string clause = clauses_of(joined(100000, " || "));
  EXPECT_EQ(std::count(clause.begin(), clause.end(), '['), 1);
  // One clause of 100000 names has 99999 separating spaces, so no name was lost or split off into
  // another clause.
  EXPECT_EQ(std::count(clause.begin(), clause.end(), ' '), 99999);
  EXPECT_TRUE(clause.starts_with("[t0 t1 ")) << clause.substr(0, 40);
}

TEST(TraitFilter, NormalFormOfASelectorBuiltByHand) {
  // !(!a) && !b, with the root a Not chain over the whole selector: !!(...)
  TraitSelector selector;
  // Children are added before their parents, since a parent refers to them by the index that each
  // add call returns.
  std::size_t a = selector.add_name("a");
  std::size_t not_a = selector.add_not(a);
  std::size_t not_not_a = selector.add_not(not_a);
  std::size_t b = selector.add_name("b");
  std::size_t not_b = selector.add_not(b);
  std::size_t both = selector.add_binary(TraitSelectorKind::And, not_not_a, not_b);
  selector.add_not(selector.add_not(both));
  TraitSelector normal = to_negation_normal_form(selector);
  // Looks at all stored nodes, not just those reachable from the root, so no Not node may be left
  // behind in the result.
  for (const TraitSelectorNode& node : normal.nodes) {
    EXPECT_NE(node.kind, TraitSelectorKind::Not);
  }
  auto clauses = to_clauses(normal);
  ASSERT_TRUE(clauses.has_value());
  EXPECT_EQ(testing::dump_traits(*clauses), "[a][!b]");
}

}  // namespace
}  // namespace druvo
