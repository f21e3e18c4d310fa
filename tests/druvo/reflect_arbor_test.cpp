// The reflection arbor: how syntax becomes kind-named nodes with their properties in pre-order,
// what each Arbor operation answers over it, the "ref" and "index" relations, the dataset
// mounted under "data", and resolution steps run by the evaluator.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "druvo/exec/run_evaluation.hpp"
#include "druvo/lexer/tokenize.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "druvo/reflect/build_expansion_arbor.hpp"
#include "druvo/reflect/data_mount.hpp"
#include "druvo/reflect/reflect_syntax.hpp"
#include "druvo/reflect/reflection_arbor.hpp"
#include "druvo/value/value_text.hpp"
#include "test_macros.hpp"
#include "tests/druvo/eval_support.hpp"

namespace druvo::testing {
namespace {

// Read as if inside a definition with the parameter "p".
Expr expr_or_throw(const std::string& text) {
  auto tokens = tokenize(text);
  if (!tokens) throw std::invalid_argument("does not lex: " + text);
  Parser parser(*tokens, {}, macros_without_data());
  parser.params = {"p"};
  auto expr = parse_value_expr(parser);
  // at_end() must hold as well: without it, a text whose first part parses would pass with its
  // tail ignored.
  if (!expr || !parser.at_end()) throw std::invalid_argument("does not parse: " + text);
  return std::move(*expr);
}

// One line per node in id order: id, parent ("-" for none), kind ("-" for none), then each
// property as name=json in stored order.
std::string dump(const ReflectionArbor& arbor) {
  std::string out;
  // The root is id 0 and has neither parent nor kind, so each expected dump opens with "0 - -".
  for (NodeId id = 0; id < arbor.size(); ++id) {
    const ReflectionNode& node = arbor.nodes()[id];
    out += std::to_string(id);
    out += ' ';
    out += node.parent ? std::to_string(*node.parent) : "-";
    out += ' ';
    out += node.kind ? *node.kind : "-";
    for (const ReflectionProperty& property : node.properties) {
      // JSON keeps the type of a value visible: an integer prints as value=1 and a text as
      // value="abc", so the two can't be mistaken for each other.
      out += ' ' + property.name + '=' + value_to_json(property.value);
    }
    out += '\n';
  }
  return out;
}

std::string dump_expr(const std::string& text) {
  ReflectionArbor arbor;
  reflect_expr(arbor, expr_or_throw(text), arbor.root());
  return dump(arbor);
}

std::string dump_query(const std::string& text) {
  ReflectionArbor arbor;
  reflect_query(arbor, parse_or_throw(text), arbor.root(), std::nullopt);
  return dump(arbor);
}

struct DumpCase {
  const char* text;
  const char* expected;
};

// Ids are handed out in pre-order, a node before its children and a left operand's whole subtree
// before the right operand. For "/a[2]::k + 1" the "arith" is 1, the path with its step, predicate
// and projection takes 2 to 5, and the literal 1 comes out as 6.
TEST(ReflectSyntaxTest, ExpressionsBecomeKindNamedNodesInPreOrder) {
  // Optional parts that are absent leave no property: "[..2]" gives a range with "to" and no
  // "from". Each "<...>" makes its own "trait" node, with the "||" alternatives in one list.
  // Quoted text without "${" is a plain literal, whereas "x${$_}y" becomes an "interp" with three
  // children in text order.
  const DumpCase cases[] = {
      {"/a[2]::k + 1",
       "0 - -\n"
       "1 0 arith op=\"+\"\n"
       "2 1 path\n"
       "3 2 step axis=\"/\" matcher=\"a\" matcher-kind=\"name\" leaf=false\n"
       "4 3 predicate kind=\"index\" value=2\n"
       "5 2 projection kind=\"property\" key=\"k\"\n"
       "6 1 literal value=1 type=\"int\"\n"},
      {"::rel-->h<t1 || t2><!t3>$",
       "0 - -\n"
       "1 0 path\n"
       "2 1 step axis=\"-->\" matcher=\"*\" matcher-kind=\"any\" leaf=true property=\"rel\" "
       "hint=\"h\"\n"
       "3 2 trait alts=[\"t1\", \"t2\"]\n"
       "4 2 trait alts=[\"!t3\"]\n"},
      {"::up<--[..2][$_]",
       "0 - -\n"
       "1 0 path\n"
       "2 1 step axis=\"<--\" matcher=\"*\" matcher-kind=\"any\" leaf=false property=\"up\"\n"
       "3 2 predicate kind=\"range\" to=2\n"
       "4 2 predicate kind=\"expr\"\n"
       "5 4 topic\n"},
      {"//?~(r.x)::::k",
       "0 - -\n"
       "1 0 path\n"
       "2 1 step axis=\"//?\" matcher=\"r.x\" matcher-kind=\"regex\" leaf=false\n"
       "3 1 projection kind=\"adapter\" key=\"k\"\n"},
      {"(/a|/b){2,3}:::name",
       "0 - -\n"
       "1 0 path\n"
       "2 1 group min=2 max=3\n"
       "3 2 alt\n"
       "4 3 step axis=\"/\" matcher=\"a\" matcher-kind=\"name\" leaf=false\n"
       "5 2 alt\n"
       "6 5 step axis=\"/\" matcher=\"b\" matcher-kind=\"name\" leaf=false\n"
       "7 1 projection kind=\"core\" key=\"name\"\n"},
      // A single run still gets an "interp" node.
      {"\"abc\"",
       "0 - -\n"
       "1 0 literal value=\"abc\" type=\"text\"\n"},
      {"\"x${$_}y\"",
       "0 - -\n"
       "1 0 interp\n"
       "2 1 literal value=\"x\" type=\"text\"\n"
       "3 1 topic\n"
       "4 1 literal value=\"y\" type=\"text\"\n"},
      {"(/a | count @| window(1..3))",
       "0 - -\n"
       "1 0 piped\n"
       "2 1 path\n"
       "3 2 step axis=\"/\" matcher=\"a\" matcher-kind=\"name\" leaf=false\n"
       "4 1 func name=\"count\"\n"
       "5 1 agg name=\"window\"\n"
       "6 5 span kind=\"range\" from=1 to=3\n"},
      {"($_ ?= 1 ? 'a' : ~(x) ? 'b' : 'c')",
       "0 - -\n"
       "1 0 match\n"
       "2 1 topic\n"
       "3 1 when\n"
       "4 3 literal value=1 type=\"int\"\n"
       "5 3 literal value=\"a\" type=\"text\"\n"
       "6 1 when regex=true\n"
       "7 6 literal value=\"x\" type=\"text\"\n"
       "8 6 literal value=\"b\" type=\"text\"\n"
       "9 1 literal value=\"c\" type=\"text\"\n"},
      {"($_ = 1 ? 2.5 : null)",
       "0 - -\n"
       "1 0 cond\n"
       "2 1 compare op=\"=\"\n"
       "3 2 topic\n"
       "4 2 literal value=1 type=\"int\"\n"
       "5 1 literal value=2.5 type=\"float\"\n"
       "6 1 literal value=null type=\"null\"\n"},
      // A bare truth test has no node: its expression stands directly under its parent.
      {"(not $_ and $1 or $ord)",
       "0 - -\n"
       "1 0 parens\n"
       "2 1 or\n"
       "3 2 and\n"
       "4 3 not\n"
       "5 4 topic\n"
       "6 3 capture group=1\n"
       "7 2 ordinal\n"},
      {"$*2/a::k",
       "0 - -\n"
       "1 0 context index=2\n"
       "2 1 step axis=\"/\" matcher=\"a\" matcher-kind=\"name\" leaf=false\n"
       "3 1 projection kind=\"property\" key=\"k\"\n"},
      {"$$.x",
       "0 - -\n"
       "1 0 outer\n"
       "2 1 recall ref=\"$.x\"\n"},
      {"- $-::x * (@* mod @-)",
       "0 - -\n"
       "1 0 arith op=\"*\"\n"
       "2 1 neg\n"
       "3 2 edge\n"
       "4 3 projection kind=\"property\" key=\"x\"\n"
       "5 1 arith op=\"mod\"\n"
       "6 5 capsae\n"
       "7 5 edges\n"},
      {"(now() + $p)",
       "0 - -\n"
       "1 0 arith op=\"+\"\n"
       "2 1 now\n"
       "3 1 param name=\"p\"\n"},
  };
  for (const DumpCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dump_expr(c.text), c.expected);
  }
}

// A join takes the whole union that follows it: in "/a <=>? /b || ^/c::k | count" both /b and
// ^/c::k stand in the correlation, query 2, while /a, node 8, is the outer query's only branch of
// its own. The pipeline, node 10, belongs to the outer query.
TEST(ReflectSyntaxTest, QueriesPutCorrelationsBeforeBranchesAndPipelineLast) {
  // The body of a push decides its node: .k(/b) holds a path and becomes a "subcontext" with a
  // query of its own, .j(1 + 2) becomes an "expr-push" with the expression directly below it, and
  // a bare dot is a "push" without a name. A bracketed stage is a "select" when it holds an index
  // and a "filter" when it holds a condition.
  const DumpCase cases[] = {
      {"/a <=>? /b || ^/c::k | count",
       "0 - -\n"
       "1 0 query\n"
       "2 1 query role=\"correlation\" outer=true\n"
       "3 2 branch\n"
       "4 3 step axis=\"/\" matcher=\"b\" matcher-kind=\"name\" leaf=false\n"
       "5 2 branch anchored=true\n"
       "6 5 step axis=\"/\" matcher=\"c\" matcher-kind=\"name\" leaf=false\n"
       "7 5 projection kind=\"property\" key=\"k\"\n"
       "8 1 branch\n"
       "9 8 step axis=\"/\" matcher=\"a\" matcher-kind=\"name\" leaf=false\n"
       "10 1 pipeline\n"
       "11 10 func name=\"count\"\n"},
      // No stages, no "pipeline" node.
      {"/a || /b",
       "0 - -\n"
       "1 0 query\n"
       "2 1 branch\n"
       "3 2 step axis=\"/\" matcher=\"a\" matcher-kind=\"name\" leaf=false\n"
       "4 1 branch\n"
       "5 4 step axis=\"/\" matcher=\"b\" matcher-kind=\"name\" leaf=false\n"},
      {"/a::x | .n | .k(/b) | .j(1 + 2) | . | ^/c | @. | ...?",
       "0 - -\n"
       "1 0 query\n"
       "2 1 branch\n"
       "3 2 step axis=\"/\" matcher=\"a\" matcher-kind=\"name\" leaf=false\n"
       "4 2 projection kind=\"property\" key=\"x\"\n"
       "5 1 pipeline\n"
       "6 5 push name=\"n\"\n"
       "7 5 subcontext name=\"k\"\n"
       "8 7 query\n"
       "9 8 branch\n"
       "10 9 step axis=\"/\" matcher=\"b\" matcher-kind=\"name\" leaf=false\n"
       "11 5 expr-push name=\"j\"\n"
       "12 11 arith op=\"+\"\n"
       "13 12 literal value=1 type=\"int\"\n"
       "14 12 literal value=2 type=\"int\"\n"
       "15 5 push\n"
       "16 5 nav\n"
       "17 16 branch anchored=true\n"
       "18 17 step axis=\"/\" matcher=\"c\" matcher-kind=\"name\" leaf=false\n"
       "19 5 recall ref=\"@.\"\n"
       "20 5 spread outer=true\n"},
      {"/a $| upper @| [2] | [::x > 1] | round(2, 'x')",
       "0 - -\n"
       "1 0 query\n"
       "2 1 branch\n"
       "3 2 step axis=\"/\" matcher=\"a\" matcher-kind=\"name\" leaf=false\n"
       "4 1 pipeline\n"
       "5 4 map\n"
       "6 5 func name=\"upper\"\n"
       "7 4 select\n"
       "8 7 predicate kind=\"index\" value=2\n"
       "9 4 filter\n"
       "10 9 compare op=\">\"\n"
       "11 10 path\n"
       "12 11 projection kind=\"property\" key=\"x\"\n"
       "13 10 literal value=1 type=\"int\"\n"
       "14 4 func name=\"round\"\n"
       "15 14 literal value=2 type=\"int\"\n"
       "16 14 literal value=\"x\" type=\"text\"\n"},
      // A push inside a path-pattern group.
      {"/a (/b .n(::x))+",
       "0 - -\n"
       "1 0 query\n"
       "2 1 branch\n"
       "3 2 step axis=\"/\" matcher=\"a\" matcher-kind=\"name\" leaf=false\n"
       "4 2 group min=1\n"
       "5 4 alt\n"
       "6 5 step axis=\"/\" matcher=\"b\" matcher-kind=\"name\" leaf=false\n"
       "7 5 subcontext name=\"n\"\n"
       "8 7 query\n"
       "9 8 branch\n"
       "10 9 projection kind=\"property\" key=\"x\"\n"},
  };
  for (const DumpCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dump_query(c.text), c.expected);
  }
}

TEST(ReflectSyntaxTest, BranchStartsAndStepKindsBuiltDirectly) {
  struct StartCase {
    Anchor anchor;
    const char* expected;
  };
  const StartCase starts[] = {
      {Anchor::None{}, ""},
      {Anchor::Root{}, "anchored=true"},
      {Anchor::Mark{"m"}, "mark=\"m\""},
      {Anchor::MarkIndex{3}, "mark-index=3"},
      {Anchor::MarkTop{}, "mark-top=true"},
      {Anchor::MarksAll{}, "marks-all=true"},
      {Anchor::MarksName{"m"}, "marks-name=\"m\""},
  };
  for (const StartCase& c : starts) {
    SCOPED_TRACE(c.expected);
    std::string shown;
    // Each anchor gives at most one property, and None gives none. Nothing separates the
    // properties here, so a second one would run into the first and fail the comparison.
    for (const ReflectionProperty& property : branch_start_properties(c.anchor)) {
      shown += property.name + '=' + value_to_json(property.value);
    }
    EXPECT_EQ(shown, c.expected);
  }

  // Steps the parser only writes in some places, and a reach on an axis that takes none.
  ReflectionArbor arbor;
  // ">" takes no reach, so the Bang set here must vanish: node 1 is expected to show axis=">". The
  // same Bang on FollowingSiblings, node 2, shows as ">>!".
  Step::Hop sibling;
  sibling.axis = Axis::NextSibling;
  sibling.reach = Reach::Bang;
  sibling.matcher = NameMatcher::Glob{"x*"};
  reflect_step(arbor, Step(std::move(sibling)), 0);
  Step::Hop run;
  run.axis = Axis::FollowingSiblings;
  run.reach = Reach::Bang;
  run.matcher = NameMatcher::Dot{};
  reflect_step(arbor, Step(std::move(run)), 0);
  reflect_step(arbor, Step(Step::Mark{"m"}), 0);
  reflect_step(arbor, Step(Step::Mark{}), 0);
  // A min of 0 is still written, the max left unset gives no property, and the one empty
  // alternative still gets its "alt" node.
  Step::Group group;
  group.min = 0;
  group.reach = Reach::Question;
  group.alts.push_back({});
  reflect_step(arbor, Step(std::move(group)), 0);
  reflect_step(arbor, Step(Step::Push{std::nullopt, PushBody::Expr{Expr::Topic{}}}), 0);
  EXPECT_EQ(dump(arbor),
            "0 - -\n"
            "1 0 step axis=\">\" matcher=\"x*\" matcher-kind=\"glob\" leaf=false\n"
            "2 0 step axis=\">>!\" matcher=\".\" matcher-kind=\"dot\" leaf=false\n"
            "3 0 mark name=\"m\"\n"
            "4 0 mark\n"
            "5 0 group min=0 reach=\"?\"\n"
            "6 5 alt\n"
            "7 0 expr-push\n"
            "8 7 topic\n");
}

// A chain of 100000 nested additions would cost recursive code a call frame per level. The ids are
// checked by formula: for a depth of 2, (0 + 1) + 2, the two "+" nodes are 1 and 2, and the
// literals 0, 1 and 2 are 3, 4 and 5.
TEST(ReflectSyntaxTest, DeepExpressionsAreReflectedWithoutRecursion) {
  constexpr int kDepth = 100000;
  Expr chain = Expr::Literal{Value::integer(0)};
  for (int i = 1; i <= kDepth; ++i) {
    // The chain so far moves into the left operand before the new node is assigned back, so the
    // nesting grows to the left.
    chain = Expr::Arith{ArithOp::Add, std::move(chain), Expr(Expr::Literal{Value::integer(i)})};
  }
  ReflectionArbor arbor;
  reflect_expr(arbor, chain, arbor.root());
  // One root, kDepth "+" nodes and kDepth + 1 literals: 200002 nodes. ASSERT ends the test on a
  // wrong size, before ids are used that might not exist.
  ASSERT_EQ(arbor.size(), 1u + 2u * kDepth + 1u);
  // Pre-order: each "+" has the next one as its first child, and the chain ends in literal 0.
  for (NodeId id = 1; id <= kDepth; ++id) {
    ASSERT_EQ(*arbor.kind_of(id), "arith");
    ASSERT_EQ(arbor.children(id).front(), id + 1);
  }
  // The innermost "+" is id kDepth and its left literal follows at once. Then the right operands
  // come as the nesting closes: literal i sits at kDepth + 1 + i, the last one at 2 * kDepth + 1.
  EXPECT_EQ(*arbor.find_property(kDepth + 1, "value"), Value::integer(0));
  EXPECT_EQ(*arbor.find_property(kDepth + 2, "value"), Value::integer(1));
  EXPECT_EQ(*arbor.find_property(2 * kDepth + 1, "value"), Value::integer(kDepth));
  for (NodeId id = 1; id < arbor.size(); ++id) ASSERT_LT(*arbor.parent(id), id);
}

// ---------------------------------------------------------------------------------------------
// Arguments of a macro invocation.

MacroArgument single(std::string name, const std::string& text) {
  return MacroArgument{std::move(name), expr_or_throw(text)};
}

// The rest form has one name and a list of expressions in the order given, possibly empty.
// MacroArgument tells the two forms apart by the type of its second member.
MacroArgument rest(std::string name, const std::vector<std::string>& texts) {
  std::vector<Expr> exprs;
  for (const std::string& text : texts) exprs.push_back(expr_or_throw(text));
  return MacroArgument{std::move(name), std::move(exprs)};
}

// "form" holds an expression as printed, not as written: "abc" in double quotes comes back as
// 'abc'. An ordinary argument carries it on the binding and again on its top node; a rest binding
// has none itself, but each of its expressions has one on its own top node. Nodes further down
// have none.
TEST(ExpansionArborTest, BindingsCarryTheirArgumentsFormAndSyntax) {
  struct Case {
    const char* label;
    std::vector<MacroArgument> arguments;
    const char* expected;
  };
  const Case cases[] = {
      {"no bindings", {}, "0 - -\n"},
      {"empty rest", {rest("items", {})}, "0 - -\n1 0 items\n"},
      {"text literal",
       {single("x", "\"abc\"")},
       "0 - -\n"
       "1 0 x form=\"'abc'\"\n"
       "2 1 literal value=\"abc\" type=\"text\" form=\"'abc'\"\n"},
      {"ordinary then rest",
       {single("p", "/a[2]::k + 1"), rest("r", {"$_", "::n-->"})},
       "0 - -\n"
       "1 0 p form=\"/a[2]::k + 1\"\n"
       "2 1 arith op=\"+\" form=\"/a[2]::k + 1\"\n"
       "3 2 path\n"
       "4 3 step axis=\"/\" matcher=\"a\" matcher-kind=\"name\" leaf=false\n"
       "5 4 predicate kind=\"index\" value=2\n"
       "6 3 projection kind=\"property\" key=\"k\"\n"
       "7 2 literal value=1 type=\"int\"\n"
       "8 0 r\n"
       "9 8 topic form=\"$_\"\n"
       "10 8 path form=\"::n-->\"\n"
       "11 10 step axis=\"-->\" matcher=\"*\" matcher-kind=\"any\" leaf=false property=\"n\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(dump(build_expansion_arbor(c.arguments)), c.expected);
  }
}

// ---------------------------------------------------------------------------------------------
// The Arbor operations over a reflection arbor.

class ReflectionOperationsTest : public ::testing::Test {
 protected:
  // The ids the tests rely on: root 0, binding "x" 1, the "arith" 2 with its two operands below,
  // and the empty rest "r" after the whole subtree of x. The expression holds two literals, 1 and
  // 'w', and one node of each other kind that is looked up.
  ReflectionOperationsTest() {
    std::vector<MacroArgument> arguments;
    arguments.push_back(single("x", "(/a | count) + ($_ = 1 ? $. : 'w')"));
    arguments.push_back(rest("r", {}));
    arbor = build_expansion_arbor(arguments);
  }
  // The lowest id of a kind is the first in pre-order, so first("literal") is the 1 and not 'w'. A
  // kind that isn't there throws, since returning some id would let a test check the wrong node.
  NodeId first(std::string_view kind) const {
    for (NodeId id = 0; id < arbor.size(); ++id) {
      if (arbor.kind_of(id) && *arbor.kind_of(id) == kind) return id;
    }
    throw std::logic_error("no node of kind " + std::string(kind));
  }
  ReflectionArbor arbor;
};

// A syntax node is looked up by its kind as if that were its name, so children_named(x, "arith")
// finds node 2. The search covers children only, which is why x has no child named "x".
TEST_F(ReflectionOperationsTest, TreeOperations) {
  const NodeId x = 1;
  EXPECT_EQ(arbor.root(), 0u);
  EXPECT_EQ(arbor.name(0), std::nullopt);
  EXPECT_EQ(arbor.parent(0), std::nullopt);
  EXPECT_EQ(arbor.name(x), "x");
  EXPECT_EQ(arbor.parent(x), 0u);
  EXPECT_EQ(listed(arbor.children(0)), (std::vector<NodeId>{x, first("r")}));
  EXPECT_EQ(arbor.children_named(0, "r"), std::vector<NodeId>{first("r")});
  EXPECT_EQ(arbor.children_named(x, "arith"), std::vector<NodeId>{x + 1});
  EXPECT_TRUE(arbor.children_named(x, "x").empty());
  EXPECT_TRUE(arbor.traits(x + 1).empty());
  EXPECT_TRUE(arbor.edges_out(x + 1).empty());
  EXPECT_TRUE(arbor.edges_in(x + 1).empty());
  EXPECT_EQ(arbor.edge_property(x, "[child]", x + 1, "form"), std::nullopt);
  EXPECT_EQ(arbor.max_repeat(), 32u);
  EXPECT_EQ(arbor.now(), std::nullopt);
  EXPECT_EQ(arbor.provenance(x), Provenance{});
  EXPECT_FALSE(arbor.allow_shell());
  ASSERT_TRUE(arbor.unit("km").has_value());
  EXPECT_EQ(arbor.unit("km")->unit, "m");

  // The first id that no node has. Lookups with it must come back empty instead of reading past
  // the node list.
  const NodeId beyond = arbor.size();
  EXPECT_TRUE(arbor.children(beyond).empty());
  EXPECT_EQ(arbor.name(beyond), std::nullopt);
  EXPECT_EQ(arbor.parent(beyond), std::nullopt);
  EXPECT_EQ(arbor.property(beyond, "form"), std::nullopt);
  EXPECT_EQ(arbor.content(beyond), std::nullopt);
  EXPECT_TRUE(arbor.children_named(beyond, "x").empty());
  EXPECT_EQ(arbor.resolve(beyond, "ref", std::nullopt), std::nullopt);
}

TEST_F(ReflectionOperationsTest, PropertiesContentAndMetadata) {
  const NodeId top = 2;  // the argument's top node: its own "op", then "form"
  // A second "op" is stored after the first. property() returns the first match, so the node keeps
  // "+" and an appended property can't take over one that the syntax gave.
  arbor.append_property(top, "op", Value::text("shadowed"));
  EXPECT_EQ(arbor.property(top, "op"), Value::text("+"));
  EXPECT_EQ(arbor.property(top, "form"), arbor.property(1, "form"));
  EXPECT_EQ(arbor.property(top, "nothing"), std::nullopt);

  struct ContentCase {
    const char* kind;
    std::optional<Value> content;
  };
  // Content is picked by kind: the operator of "arith" and "compare", the name of "func", the
  // matcher of "step", the "ref" of "recall" and the value of "literal". The remaining kinds
  // listed here have none.
  const ContentCase cases[] = {
      {"arith", Value::text("+")},   {"func", Value::text("count")}, {"step", Value::text("a")},
      {"compare", Value::text("=")}, {"recall", Value::text("$.")},  {"literal", Value::integer(1)},
      {"path", std::nullopt},        {"piped", std::nullopt},        {"cond", std::nullopt},
      {"topic", std::nullopt},
  };
  for (const ContentCase& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(arbor.content(first(c.kind)), c.content);
  }
  EXPECT_EQ(arbor.content(0), std::nullopt);
  EXPECT_EQ(arbor.content(1), std::nullopt);  // a binding node: "form" is no content

  EXPECT_EQ(arbor.metadata(0, "vocabulary"), Value::integer(2));
  EXPECT_EQ(arbor.metadata(0, "source"), Value::text(""));
  EXPECT_EQ(arbor.metadata(0, "other"), std::nullopt);
  EXPECT_EQ(arbor.metadata(1, "vocabulary"), std::nullopt);
  EXPECT_EQ(arbor.metadata(1, "source"), std::nullopt);
}

// The same arbor is read through the evaluator here. "::" with no key reads the content, so the
// "func" gives "count"; "::::" reads metadata, so "vocabulary" is null at /x and 2 at the root.
// Without a clock now() is null, and a path that matches nothing gives an empty result.
TEST_F(ReflectionOperationsTest, MacroBodiesNavigateTheArguments) {
  expect_results(arbor, {
                            {"/x::form", "= \"(/a | count) + ($_ = 1 ? $. : 'w')\""},
                            {"/x/*/piped/func::", "= \"count\""},
                            {"/x//literal::type", "= \"int\" \"text\""},
                            {"/x//step::leaf", "= false"},
                            {"/r/*", ""},
                            {"/x::::vocabulary", "= null"},
                            {"^::::vocabulary", "= 2"},
                            {"= now()", "= null"},
                        });
}

// ---------------------------------------------------------------------------------------------
// "ref" and "index".

// The k-th node (from 1, in id order) whose kind is `kind`, or whose "name" property is `name`
// when the locator is written "name#k"; "-" is none.
std::optional<NodeId> locate(const ReflectionArbor& arbor, std::string_view locator) {
  if (locator == "-") return std::nullopt;
  // Splits "n#2" into the word "n" and the count 2; apart from "-", a locator must have a "#" with
  // a number after it.
  const std::size_t hash = locator.find('#');
  const std::string_view word = locator.substr(0, hash);
  const int wanted = std::stoi(std::string(locator.substr(hash + 1)));
  int seen = 0;
  // Starts at 1 because the root has no kind, and the kind is dereferenced below without a test.
  for (NodeId id = 1; id < arbor.size(); ++id) {
    const Value* name = arbor.find_property(id, "name");
    const bool named = name && name->is_text() && name->as_text() == word;
    // The counter goes up only on a match, as && evaluates it last, and once per node even when
    // name and kind both match. "push#1" is the first node of kind "push"; "n#2" is the second one
    // named n, of whatever kind.
    if ((named || *arbor.kind_of(id) == word) && ++seen == wanted) return id;
  }
  // A locator that finds nothing throws; an empty result would look like "-", and a mistyped
  // expectation could pass.
  throw std::logic_error("no node " + std::string(locator));
}

struct ResolveCase {
  const char* query;
  const char* from;  // a locator
  const char* relation;
  const char* expected;  // a locator
};

void check_resolutions(const std::vector<ResolveCase>& cases) {
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " from " + c.from);
    ReflectionArbor arbor;
    reflect_query(arbor, parse_or_throw(c.query), 0, std::nullopt);
    std::optional<NodeId> from = locate(arbor, c.from);
    EXPECT_TRUE(from.has_value());
    // EXPECT lets the loop go on, so the dereference below has to be skipped here when the
    // starting locator is "-".
    if (!from.has_value()) continue;
    EXPECT_EQ(arbor.resolve(*from, c.relation, std::nullopt), locate(arbor, c.expected));
    // A hint changes nothing.
    EXPECT_EQ(arbor.resolve(*from, c.relation, "hint"), locate(arbor, c.expected));
  }
}

// Subcontexts count as pushes, in a pipeline or in a path group. In "/a | .n | .m | .n | ($.n) |
// .n" the name n is pushed three times, and the recall takes the second. Positions start at 1, so
// "$.0" leads nowhere, and neither does a number past the last push, up to 18446744073709551615,
// the largest unsigned 64-bit value.
TEST(ReflectionResolveTest, RecallsResolveToThePushesOfTheirQuery) {
  // Inside .k(/b | .m | ($$.m)) the name m belongs to the nested query, so "$$.m" misses it, while
  // "$$." finds k, the subcontext that holds the nested query. "@." and "%." are "recall" nodes
  // too, yet their "ref" leads nowhere.
  check_resolutions({
      {"/a::x | .n | .k(/b) | ($.n)", "recall#1", "ref", "n#1"},
      {"/a::x | .n | .k(/b) | ($.)", "recall#1", "ref", "k#1"},
      {"/a | ($.) | .n", "recall#1", "ref", "-"},
      // A position counts every push of the query, later ones too.
      {"/a | ($.1) | .n", "recall#1", "ref", "n#1"},
      {"/a | .n | .k(/b) | ($.2)", "recall#1", "ref", "k#1"},
      {"/a | .n | ($.0)", "recall#1", "ref", "-"},
      {"/a | .n | ($.3)", "recall#1", "ref", "-"},
      {"/a | .n | ($.18446744073709551615)", "recall#1", "ref", "-"},
      // A name takes the nearest earlier push of that name.
      {"/a | .n | .m | .n | ($.n) | .n", "recall#1", "ref", "n#2"},
      {"/a | .n | ($.zz)", "recall#1", "ref", "-"},
      // Pushes of a nested query are its own.
      {"/a | .n | .k(/b | .n) | ($.n)", "recall#1", "ref", "n#1"},
      {"/a | .k(/b | .m | ($.m))", "recall#1", "ref", "m#1"},
      // "$$" recalls from the enclosing query.
      {"/a | .k(/b | .m | ($$.m))", "recall#1", "ref", "-"},
      {"/a | .k(/b | .m | ($$.))", "recall#1", "ref", "k#1"},
      {"/a | .n | ($$.)", "recall#1", "ref", "-"},
      {"/a (/b .n(::x))+ | ($.n)", "recall#1", "ref", "n#1"},
      {"/a | .n | @.", "recall#1", "ref", "-"},
      {"/a | .n | %.", "recall#1", "ref", "-"},
      // Only "ref" of a recall and "index" of a context resolve.
      {"/a | .n | ($.n)", "recall#1", "index", "-"},
      {"/a | .n | ($.n)", "push#1", "ref", "-"},
  });
}

// Correlations come before a query's own branches, so branch#1 in id order is /b, not /a. A
// correlation with several branches resolves to its first one, and a reference inside .(/c | ...)
// reaches the correlation of the enclosing query. Index 0 and a missing index lead nowhere.
TEST(ReflectionResolveTest, ContextReferencesResolveToBranchesOfTheQueryGroups) {
  check_resolutions({
      {"/a <=> /b | ($*1::x)", "context#1", "index", "branch#1"},
      {"/a <=> /b || /c | ($*1::x)", "context#1", "index", "branch#1"},
      {"/a <=> /b | .(/c | ($*1::x))", "context#1", "index", "branch#1"},
      {"/a | ($*0::x)", "context#1", "index", "-"},
      {"/a | ($*::x)", "context#1", "index", "-"},
      {"/a <=> /b | ($*1::x)", "context#1", "ref", "-"},
  });
  // Beyond the branches, and below zero, which the parser never writes.
  ReflectionArbor arbor;
  reflect_query(arbor, parse_or_throw("/a <=> /b | ($*1::x)"), 0, std::nullopt);
  const NodeId context = *locate(arbor, "context#1");
  const NodeId b = *locate(arbor, "branch#1");
  const NodeId a = *locate(arbor, "branch#2");
  EXPECT_EQ(arbor.resolve(context, "index", std::nullopt), b);
  // With one correlation, index 2 leads to /a, the query's own branch, while 3 and -1 lead
  // nowhere.
  for (std::int64_t index : {2, 3, -1}) {
    ReflectionArbor edited;
    for (const ReflectionNode& node : arbor.nodes()) {
      // A new arbor already has its root, so the old one is skipped. Adding the rest in id order
      // gives each node the id it had, which keeps context and a valid for the copy; it also means
      // each parent is there before its children.
      if (!node.parent) continue;
      ReflectionProperties properties = node.properties;
      for (ReflectionProperty& property : properties) {
        if (property.name == "index") property.value = Value::integer(index);
      }
      edited.add_node(node.kind, std::move(properties), *node.parent);
    }
    SCOPED_TRACE(index);
    EXPECT_EQ(edited.resolve(context, "index", std::nullopt),
              index == 2 ? std::optional<NodeId>(a) : std::nullopt);
  }
}

// The three recalls point to n, n and m in that order. Going forward, n is met twice but listed
// once; going backward from n, both of its recalls come out.
TEST(ReflectionResolveTest, TheEvaluatorFollowsRefBothWays) {
  ReflectionArbor arbor;
  reflect_query(arbor, parse_or_throw("/a | .n | ($.n) | .m | ($.n) | ($.m)"), 0, std::nullopt);
  const NodeId n = *locate(arbor, "n#1");
  const NodeId m = *locate(arbor, "m#1");
  // The walk keeps each node reached once.
  EXPECT_EQ(run_query("//recall ::ref-->", arbor).nodes(), (std::vector<NodeId>{n, m}));
  EXPECT_EQ(run_query("//push[::name = n] ::ref<--", arbor).nodes(),
            (std::vector<NodeId>{*locate(arbor, "recall#1"), *locate(arbor, "recall#2")}));
  EXPECT_EQ(eval_show("//recall ::ref-->::name", arbor), "= \"n\" \"m\"");
  EXPECT_EQ(eval_show("//recall[3] ::ref-->::name", arbor), "= \"m\"");
}

// ---------------------------------------------------------------------------------------------
// The dataset mounted under "data".

// Forwards to a TestArbor and counts the calls it receives.
class CountingArbor : public Arbor {
 public:
  // Only a reference is kept: the TestArbor must outlive this object, and later changes to it are
  // seen through here.
  explicit CountingArbor(const TestArbor& inner) : inner_(inner) {}
  // Mutable because the overridden operations are const. Every operation adds to calls, and
  // resolve adds to both counters.
  mutable std::size_t calls = 0;
  mutable std::size_t resolves = 0;

  // The comma operator runs count() first, drops its void result and returns the inner arbor's
  // answer; the operations below do the same.
  NodeId root() const override { return count(), inner_.root(); }
  std::span<const NodeId> children(NodeId node) const override {
    return count(), inner_.children(node);
  }
  std::optional<std::string_view> name(NodeId node) const override {
    return count(), inner_.name(node);
  }
  std::optional<NodeId> parent(NodeId node) const override { return count(), inner_.parent(node); }
  std::span<const std::string> traits(NodeId node) const override {
    return count(), inner_.traits(node);
  }
  std::optional<Value> property(NodeId node, std::string_view name) const override {
    return count(), inner_.property(node, name);
  }
  std::vector<NodeId> children_named(NodeId node, std::string_view name) const override {
    return count(), inner_.children_named(node, name);
  }
  std::optional<Value> content(NodeId node) const override { return count(), inner_.content(node); }
  std::optional<Value> metadata(NodeId node, std::string_view key) const override {
    return count(), inner_.metadata(node, key);
  }
  std::span<const EdgeLink> edges_out(NodeId node) const override {
    return count(), inner_.edges_out(node);
  }
  std::span<const EdgeLink> edges_in(NodeId node) const override {
    return count(), inner_.edges_in(node);
  }
  std::optional<NodeId> resolve(NodeId node, std::string_view relation,
                                std::optional<std::string_view> hint) const override {
    ++resolves;
    return count(), inner_.resolve(node, relation, hint);
  }
  std::optional<Value> edge_property(NodeId from, std::string_view label, NodeId to,
                                     std::string_view name) const override {
    return count(), inner_.edge_property(from, label, to, name);
  }
  std::uint64_t max_repeat() const override { return count(), inner_.max_repeat(); }
  bool allow_shell() const override { return count(), inner_.allow_shell(); }
  std::optional<CurrentInstant> now() const override { return count(), inner_.now(); }
  Provenance provenance(NodeId node) const override { return count(), inner_.provenance(node); }
  std::optional<ResolvedUnit> unit(std::string_view unit) const override {
    return count(), inner_.unit(unit);
  }

 private:
  void count() const { ++calls; }
  const TestArbor& inner_;
};

// Mounts a five-node dataset, a root with a(b c) and d, beside one argument x. The dataset holds
// answers the mount has to forward and others it has to keep back, such as provenance and the
// shell permission.
class DataMountTest : public ::testing::Test {
 protected:
  DataMountTest()
      : dataset(TestArbor::from_tree("a(b c) d")), counting(dataset),
        mount(make_arbor(), counting) {
    // This runs after mount has been built, and the tests read these values through it, so the
    // mount has to ask the dataset when queried and not copy its answers on construction.
    dataset.traits(dataset.id("a"), {"t"})
        .property(dataset.id("a"), "size", Value::integer(3))
        .content(dataset.id("a/b"), Value::text("body"))
        .metadata(dataset.id("d"), "k", Value::text("meta"))
        .edge(dataset.id("a"), "link", dataset.id("d"))
        .edge_property(dataset.id("a"), "link", dataset.id("d"), "w", Value::integer(7))
        .relation(dataset.id("a/b"), "rel", dataset.id("d"))
        .relation(dataset.id("a/c"), "rel", dataset.id("d"))
        .now(CurrentInstant{100, 5})
        .max_repeat(9)
        .allow_shell(true)
        .provenance(dataset.id("a"), Provenance{"p", std::nullopt, std::nullopt});
  }
  static ReflectionArbor make_arbor() {
    std::vector<MacroArgument> arguments;
    arguments.push_back(single("x", "/a/b"));
    return build_expansion_arbor(arguments);
  }
  NodeId data() const { return mount.children(0).back(); }
  // The mount id of the dataset node at a slash path below "data".
  NodeId at(std::string_view path) const {
    // For "a/b" the loop takes "a" from 0 to 1 and "b" from 2 to 3, then stops with from at 4; an
    // empty path gives "data" itself. A missing name makes at(0) throw std::out_of_range. Walking
    // a path makes the mount meet the nodes on it, which affects interned_count().
    NodeId node = data();
    std::size_t from = 0;
    while (from < path.size()) {
      std::size_t end = path.find('/', from);
      if (end == std::string_view::npos) end = path.size();
      node = mount.children_named(node, path.substr(from, end - from)).at(0);
      from = end + 1;
    }
    return node;
  }

  // Members are built in the order declared: counting refers to dataset, and mount is built from
  // counting, so the three must stay in this order.
  TestArbor dataset;
  CountingArbor counting;
  DataMount mount;
};

// The argument keeps the id it has in the reflection arbor. Dataset ids are set apart by
// kDatasetBit, and the dataset root is the bare bit. The root's metadata still comes from the
// reflection side.
TEST_F(DataMountTest, TheDatasetIsTheRootsLastChildNamedData) {
  const std::vector<NodeId> top = listed(mount.children(0));
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0], 1u);
  EXPECT_EQ(top[1], DataMount::kDatasetBit);
  EXPECT_EQ(mount.name(top[1]), "data");
  EXPECT_EQ(mount.parent(top[1]), 0u);
  EXPECT_EQ(mount.children_named(0, "data"), std::vector<NodeId>{top[1]});
  EXPECT_EQ(mount.children_named(0, "x"), std::vector<NodeId>{1});
  EXPECT_EQ(mount.metadata(0, "vocabulary"), Value::integer(2));
  EXPECT_EQ(mount.metadata(0, "source"), Value::text(""));
  EXPECT_EQ(mount.property(1, "form"), Value::text("/a/b"));
  EXPECT_EQ(mount.root(), 0u);
}

// Mount ids are given out as nodes are met. at("a") meets the dataset root and a but not d, so the
// count is 2, and the children of a make it 4. The children of "data" add d, the fifth node met,
// whose id is the bit with 4, counting from 0. After that, resolving to d or finding c again
// returns the ids they already have.
TEST_F(DataMountTest, EachDatasetNodeHasOneMountId) {
  const NodeId a = at("a");
  EXPECT_EQ(mount.interned_count(), 2u);  // the dataset root and a
  const std::vector<NodeId> below = listed(mount.children(a));
  ASSERT_EQ(below.size(), 2u);
  EXPECT_EQ(mount.interned_count(), 4u);
  for (NodeId id : below) {
    EXPECT_NE(id & DataMount::kDatasetBit, 0u) << id;
    EXPECT_EQ(mount.parent(id), a);
  }
  // Met again by other roads: no new ids.
  EXPECT_EQ(listed(mount.children(data())), (std::vector<NodeId>{a, DataMount::kDatasetBit | 4}));
  EXPECT_EQ(mount.interned_count(), 5u);
  EXPECT_EQ(mount.children_named(a, "c"), std::vector<NodeId>{below[1]});
  EXPECT_EQ(mount.resolve(below[0], "rel", std::nullopt), at("d"));
  EXPECT_EQ(mount.interned_count(), 5u);
  EXPECT_EQ(mount.parent(a), data());
}

// The lists the mount answers in its own ids are views it keeps: meeting more dataset nodes
// later leaves the earlier views valid and unchanged.
TEST_F(DataMountTest, ViewsStayValidWhileMoreNodesAreMet) {
  // Added before the mount meets the children of d, so that its tables grow well past their size
  // at the time the views are taken.
  for (int i = 0; i < 200; ++i) dataset.add(dataset.id("d"), "n" + std::to_string(i));
  const NodeId a = at("a");
  // The spans are taken first and copied next, so a later change in the memory behind them shows
  // up as a difference from the copy.
  const std::span<const NodeId> top = mount.children(0);
  const std::span<const NodeId> below = mount.children(a);
  const std::span<const EdgeLink> links = mount.edges_out(a);
  const std::vector<NodeId> top_then = listed(top);
  const std::vector<NodeId> below_then = listed(below);
  const std::vector<EdgeLink> links_then = listed(links);
  std::vector<NodeId> pending{data()};
  while (!pending.empty()) {
    const NodeId node = pending.back();
    pending.pop_back();
    for (NodeId child : mount.children(node)) pending.push_back(child);
    mount.edges_in(node);
  }
  // The root, a, b, c and d, plus the 200 added.
  EXPECT_EQ(mount.interned_count(), 205u);
  EXPECT_EQ(listed(top), top_then);
  EXPECT_EQ(listed(below), below_then);
  EXPECT_EQ(listed(links), links_then);
  EXPECT_EQ(mount.name(links[0].node), "d");
}

// Node ids inside an answer are translated too: the link out of a carries the mount id of d, and
// edges_in names the other end, a. The dataset sets provenance on a and allows the shell, and
// neither comes through, whereas max_repeat and now do.
TEST_F(DataMountTest, OperationsForwardToTheDataset) {
  const NodeId a = at("a");
  const NodeId b = at("a/b");
  const NodeId d = at("d");
  EXPECT_EQ(mount.name(a), "a");
  EXPECT_EQ(listed(mount.traits(a)), std::vector<std::string>{"t"});
  EXPECT_EQ(mount.property(a, "size"), Value::integer(3));
  EXPECT_EQ(mount.content(b), Value::text("body"));
  EXPECT_EQ(mount.metadata(d, "k"), Value::text("meta"));
  EXPECT_EQ(listed(mount.edges_out(a)), (std::vector<EdgeLink>{{"link", d}}));
  EXPECT_EQ(listed(mount.edges_in(d)), (std::vector<EdgeLink>{{"link", a}}));
  EXPECT_EQ(mount.edge_property(a, "link", d, "w"), Value::integer(7));
  EXPECT_EQ(mount.resolve(b, "rel", std::nullopt), d);
  EXPECT_EQ(mount.resolve(b, "other", std::nullopt), std::nullopt);
  EXPECT_EQ(mount.max_repeat(), 9u);
  EXPECT_EQ(mount.now(), (CurrentInstant{100, 5}));
  // Provenance stays behind, and the mount grants no shell of its own.
  EXPECT_EQ(mount.provenance(a), Provenance{});
  EXPECT_FALSE(mount.allow_shell());
  // Reflection nodes keep their own answers.
  EXPECT_TRUE(mount.traits(1).empty());
  EXPECT_TRUE(mount.edges_out(1).empty());
  EXPECT_EQ(mount.edge_property(1, "link", d, "w"), std::nullopt);
  EXPECT_EQ(mount.metadata(a, "vocabulary"), std::nullopt);
}

// at("a") and at("a/b") meet three dataset nodes, so number 99 has not been given out, and the
// largest NodeId has every bit set, kDatasetBit included. Such ids stand for no dataset node and
// must be refused before the dataset is called, which is why the call count has to be the same at
// the end.
TEST_F(DataMountTest, IdsBeyondThoseMetAnswerNothingWithoutAskingTheDataset) {
  const NodeId a = at("a");
  at("a/b");
  const std::size_t before = counting.calls;
  const NodeId unmet = DataMount::kDatasetBit | 99;
  const NodeId last = std::numeric_limits<NodeId>::max();
  for (NodeId id : {unmet, last}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(mount.children(id).empty());
    EXPECT_EQ(mount.name(id), std::nullopt);
    EXPECT_EQ(mount.parent(id), std::nullopt);
    EXPECT_TRUE(mount.traits(id).empty());
    EXPECT_EQ(mount.property(id, "size"), std::nullopt);
    EXPECT_TRUE(mount.children_named(id, "b").empty());
    EXPECT_EQ(mount.content(id), std::nullopt);
    EXPECT_EQ(mount.metadata(id, "k"), std::nullopt);
    EXPECT_TRUE(mount.edges_out(id).empty());
    EXPECT_TRUE(mount.edges_in(id).empty());
    EXPECT_EQ(mount.resolve(id, "rel", std::nullopt), std::nullopt);
    // Here the start is known and only the target is not; both ends have to be.
    EXPECT_EQ(mount.edge_property(a, "link", id, "w"), std::nullopt);
  }
  // Reflection ids beyond the arbor answer nothing too.
  const NodeId beyond = mount.reflection().size();
  EXPECT_TRUE(mount.children(beyond).empty());
  EXPECT_EQ(mount.name(beyond), std::nullopt);
  EXPECT_EQ(mount.parent(beyond), std::nullopt);
  EXPECT_EQ(counting.calls, before);
}

// Paths cross from the arbor's root into the dataset and back: climbing from b gives a, then
// "data", then the arbor's root, shown as #0 since it has no name. now() comes from the dataset's
// instant of 100 seconds and 5 nanoseconds, that is 1 minute 40 seconds after the epoch.
TEST_F(DataMountTest, MacroBodiesWalkTheDataBesideTheirArguments) {
  expect_results(mount, {
                            {"/*", "x data"},
                            {"/data/*", "a d"},
                            {"/data//*", "a b c d"},
                            {"/data/a/b \\\\*", "a data #0"},
                            {"/data/a ->*", "d"},
                            {"/data/d <-*", "a"},
                            {"/data/a/b ::rel-->", "d"},
                            {"/data/d ::rel<--", "b c"},
                            {"/data/a::size", "= 3"},
                            {"/data/*<t>", "a"},
                            {"/x::form", "= \"/a/b\""},
                            {"/x/path/step::matcher", "= \"a\" \"b\""},
                            {"= now()", "= \"1970-01-01T00:01:40.000000005Z\""},
                        });
}

// ---------------------------------------------------------------------------------------------
// Resolution steps over any arbor.

class ResolutionStepsTest : public ::testing::Test {
 protected:
  // Three nodes resolve "to" t1 (a, c and e) and two resolve to t2 (t2 itself and d). "next" leads
  // from t1 to f, which has a child, and from t2 to the leaf g.
  ResolutionStepsTest() : arbor(TestArbor::from_tree("t1 t2 a(b(c) d) e f(g)")) {
    // Set up out of pre-order on purpose: results still come in pre-order.
    arbor.relation(arbor.id("e"), "to", arbor.id("t1"))
        .relation(arbor.id("a/b/c"), "to", arbor.id("t1"))
        .relation(arbor.id("a"), "to", arbor.id("t1"))
        .relation(arbor.id("t2"), "to", arbor.id("t2"))
        .relation(arbor.id("a/d"), "to", arbor.id("t2"))
        .relation(arbor.id("t1"), "next", arbor.id("f"))
        .relation(arbor.id("t2"), "next", arbor.id("f/g"))
        .traits(arbor.id("f/g"), {"x"});
  }
  TestArbor arbor;
};

// A position counts along the pre-order list of sources, a c e: [1] is a and [-1] is e. "$" keeps
// only nodes without children, so a drops out. With several targets the lists follow one another,
// so t2 comes after e although it stands earlier in the tree. The hint h changes no result.
TEST_F(ResolutionStepsTest, ForwardAndReverseResolution) {
  expect_results(arbor, {
                            {"/t1 ::to<--", "a c e"},
                            {"/t1 ::to<--h", "a c e"},
                            {"/t1 ::to<--[1]", "a"},
                            {"/t1 ::to<--[-1]", "e"},
                            {"/t1 ::to<--$", "c e"},
                            {"/t2 ::to<--", "t2 d"},
                            {"/t* ::to<--", "a c e t2 d"},
                            {"/e ::to<--", ""},
                            {"/t1 ::none<--", ""},
                            {"/t1 ::next-->", "f"},
                            {"/t1 ::next-->h", "f"},
                            {"/t1 ::next-->$", ""},
                            {"/t2 ::next-->$", "g"},
                            {"/t2 ::next--><x>", "g"},
                            {"/t2 ::next--><!x>", ""},
                            {"/t* ::next-->", "f g"},
                            {"/a ::next-->", ""},
                            {"/a ::to-->::to<--", "a c e"},
                        });
}

TEST_F(ResolutionStepsTest, ReverseResolutionWalksTheArborOncePerRelation) {
  CountingArbor counted(arbor);
  const std::size_t nodes = arbor.size();
  EXPECT_EQ(eval_show("/* ::to<--", counted), "a c e t2 d");
  EXPECT_EQ(counted.resolves, nodes);
  // The counter starts again for a query with three branches but two walks: the branch with the
  // hint h needs its own, and the last one reuses the walk of the first.
  counted.resolves = 0;
  EXPECT_EQ(eval_show("/* ::to<-- || /t2 ::to<--h || /t1 ::to<--", counted), "a c e t2 d");
  EXPECT_EQ(counted.resolves, 2 * nodes);
}

TEST(VaultLikeArborTest, AnArborWithoutRelationsResolvesNothing) {
  TestArbor arbor = TestArbor::from_tree("a(b) c");
  expect_results(arbor, {{"/a ::rel-->", ""}, {"/a ::rel<--", ""}, {"//* ::any<--", ""}});
}

}  // namespace
}  // namespace druvo::testing
