// Macros: definitions, expansion at the four positions a reference may stand, the messages of
// every refusal, data-aware macros over a dataset, and the budgets that bound chains of
// expansions.

#include <gtest/gtest.h>

#include "tests/druvo/small_stack.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "tests/druvo/full_tree_dump.hpp"
#include "tests/druvo/test_arbor.hpp"

namespace druvo {
namespace {

using ::druvo::testing::on_small_stack;

using testing::TestArbor;

// The whole tree a text parses to, or its error as the user sees it.
std::string parsed(const std::string& text, const Arbor* data = nullptr) {
  auto tokens = tokenize(text);
  if (!tokens) return display_query_error(tokens.error());
  auto query = parse_with_macros(*tokens, {}, data);
  if (!query) return display_query_error(query.error());
  return testing::full_query(*query);
}

struct Same {
  const char* text;
  const char* plain;  // a text without macros that parses to the same tree
};

void expect_same(const std::vector<Same>& cases, const Arbor* data = nullptr) {
  for (const Same& c : cases) {
    SCOPED_TRACE(c.text);
    std::string want = parsed(c.plain);
    EXPECT_FALSE(want.starts_with("parse error")) << want;
    if (want.starts_with("parse error")) continue;
    EXPECT_EQ(parsed(c.text, data), want);
  }
}

struct Fails {
  const char* text;
  const char* error;
};

void expect_errors(const std::vector<Fails>& cases, const Arbor* data = nullptr) {
  for (const Fails& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parsed(c.text, data), c.error);
  }
}

TEST(ParseMacros, DefinitionMessages) {
  expect_errors({
      {"macro &", "parse error: expected a macro name after 'macro &'"},
      {"macro &'m': ^ | \"/x\"; /x", "parse error: expected a macro name after 'macro &'"},
      {"macro &m: ^ | \"/x\"; macro &m: ^ | \"/y\"; &m",
       "parse error: fragment '&m' is already defined"},
      {"def &m: /x; macro &m!: ^ | \"/y\"; &m", "parse error: fragment '&m' is already defined"},
      {"macro &m: ^ | \"/y\"; def &m: /x; &m", "parse error: fragment '&m' is already defined"},
      {"macro &m(): ^ | \"/x\"; &m",
       "parse error: expected '$name' or a trailing '@rest' parameter"},
      {"macro &m(a): ^ | \"/x\"; &m",
       "parse error: expected '$name' or a trailing '@rest' parameter"},
      {"macro &m($a,", "parse error: expected '$name' or a trailing '@rest' parameter"},
      {"macro &m($): ^ | \"/x\"; &m", "parse error: expected a parameter name after its sigil"},
      {"macro &m(@'r'): ^ | \"/x\"; &m", "parse error: expected a parameter name after its sigil"},
      {"macro &m($ord): ^; /x",
       "parse error: parameter name 'ord' collides with a capsa-scope "
       "operand"},
      {"macro &m(@_): ^; /x",
       "parse error: parameter name '_' collides with a capsa-scope operand"},
      {"macro &m($.x): ^; /x",
       "parse error: parameter name '.x' collides with a capsa-scope operand"},
      {"macro &m!($data): ^; /x",
       "parse error: a data-aware macro mounts the dataset as '/data'; pick another parameter "
       "name"},
      {"macro &m!($a, @data): ^; /x",
       "parse error: a data-aware macro mounts the dataset as '/data'; pick another parameter "
       "name"},
      {"macro &m(@r, $a): ^; /x", "parse error: expected ')' to close the parameter list"},
      {"macro &m($a $b): ^; /x", "parse error: expected ')' to close the parameter list"},
      {"macro &m ^ | \"/x\"; /x", "parse error: expected ':' between the macro name and its body"},
      {"macro &m: | \"/x\"; &m",
       "parse error: a macro body is a query over its expansion arbor; anchor a non-navigating "
       "body at the root: 'macro &m: ^ | ...;'"},
      {"macro &m: @| count; &m",
       "parse error: a macro body is a query over its expansion arbor; anchor a non-navigating "
       "body at the root: 'macro &m: ^ | ...;'"},
      {"macro &m: ^ | \"/x\"", "parse error: expected ';' to end the definition"},
      // The rest parameter is reached through the expansion arbor only.
      {"macro &r($a, @rest): ^ | $rest; &r(1)",
       "parse error: expected '*N', '.name', '_', '-', or 'ord' after '$' in an operand"},
  });
  // "data" is an ordinary name for a macro that does not mount the dataset.
  EXPECT_EQ(parsed("macro &m($data): ^ | \"/${$data}\"; &m(x)"), parsed("/x"));
}

TEST(ParseMacros, ExpansionAtEachPosition) {
  expect_same({
      // Branch head: a whole query, definitions, unions and pipelines included.
      {"macro &m: ^ | \"/x\"; &m", "/x"},
      {"macro &m: ^ | \"/a | sort\"; &m | upper", "/a | sort | upper"},
      {"macro &m: ^ | \"/a || /b\"; &m", "/a || /b"},
      {"macro &m: ^ | \"/a || /b\"; &m/c", "def &u: /a || /b; &u/c"},
      {"macro &m: ^ | \"/a\"; /x || &m", "/x || /a"},
      {"macro &m: ^ | \"/a\"; &m*", "def &f: /a; &f*"},
      {"macro &m: ^ | \"/a <=> /b\"; &m", "/a <=> /b"},
      {"macro &m: ^ | \"def &g: /y; &g/z\"; &m", "/y/z"},
      // Mid-path: the steps continue the walk.
      {"macro &m: ^ | \"/y\"; /x&m/z", "/x/y/z"},
      {"macro &m: ^ | \"/y\"; /x&m{2,3}", "def &f: /y; /x&f{2,3}"},
      {"macro &m: ^ | \"/y::n\"; /x&m", "/x/y::n"},
      {"macro &m: ^ | \"/y[::k > 1]\"; /x[&m]", "/x[/y[::k > 1]]"},
      // After a pipe: stages.
      {"macro &s: ^ | \"| sort\"; /x | &s", "/x | sort"},
      {"macro &s: ^ | \"@| count\"; /x @| &s", "/x @| count"},
      {"macro &s: ^ | \"| upper | lower\"; /x | &s | trim", "/x | upper | lower | trim"},
      // As an operand: one value expression.
      {"macro &o: ^ | \"::n\"; /x[&o > 1]", "/x[::n > 1]"},
      {"macro &o: ^ | \"1 + 2\"; = &o", "= 1 + 2"},
  });
}

TEST(ParseMacros, ArgumentsReachTheBody) {
  expect_same({
      // Inside an interpolation hole a literal argument is its value, any other its text.
      {"macro &m($a): ^ | \"/${$a}\"; &m(x)", "/x"},
      {"macro &m($a): ^ | \"/${$a}\"; &m(\"y\")", "/y"},
      {"macro &m($a): ^ | \"/x[${$a}]\"; &m(2)", "/x[2]"},
      {"macro &m($a): ^ | \"${$a}/z\"; &m(/x/y)", "/x/y/z"},
      // Outside holes the parameter is the argument itself.
      {"macro &m($a): ^ | $a; &m(\"/w\")", "/w"},
      // The expansion arbor: a parameter node's "form" and the argument's tree below it.
      {"macro &m($a): /a::form; &m(/x/y)", "/x/y"},
      {"macro &m($a): ^ | \"/${/a/literal::value}\"; &m(7)", "/7"},
      {"macro &r(@xs): /xs/*::form @| join(\" || \"); &r(/a, /b, /c)", "/a || /b || /c"},
      // A rest list may be empty; the texts of several values are joined with spaces.
      {"macro &r($a, @xs): ^ | \"/${$a}\"; &r(x)", "/x"},
      {"macro &r($a, @xs): ^ | \"/${$a}\"; &r(x, y, z)", "/x"},
      {"macro &r(@xs): /xs/*::form; &r(/b, ::n)", "/b::n"},
  });
}

TEST(ParseMacros, ExpansionsSeeOnlyEarlierDefinitions) {
  expect_same({
      {"def &f: /x; macro &m: ^ | \"&f/y\"; &m", "/x/y"},
      {"macro &a: ^ | \"/a\"; macro &b: ^ | \"&a/b\"; &b", "/a/b"},
  });
  expect_errors({
      {"macro &m: ^ | \"&f\"; def &f: /x; &m",
       "parse error: in expansion of '&m' ('&f'): parse error: unknown fragment '&f'"},
      {"macro &a: ^ | \"&a\"; &a",
       "parse error: in expansion of '&a' ('&a'): parse error: unknown fragment '&a'"},
      // A definition inside an expansion stays there.
      {"macro &m: ^ | \"def &g: /y; &g\"; &m || &g", "parse error: unknown fragment '&g'"},
  });
}

TEST(ParseMacros, InvocationMessages) {
  expect_errors({
      {"macro &m($a): ^ | \"/x\"; &m", "parse error: macro '&m' takes 1 argument(s), got 0"},
      {"macro &m: ^ | \"/x\"; &m(1)", "parse error: macro '&m' takes 0 argument(s), got 1"},
      {"macro &r($a, @xs): ^ | \"/x\"; &r", "parse error: macro '&r' takes 1+ argument(s), got 0"},
      {"macro &r($a, @xs): ^ | \"/x\"; /x | [&r() = 1]",
       "parse error: macro '&r' takes 1+ argument(s), got 0"},
      {"macro &d!: ^ | \"/x\"; &d",
       "parse error: macro '&d' is data-aware (its expansion reads the dataset); invoke it as "
       "'&d!(...)'"},
      {"macro &m: ^ | \"/x\"; /y&m!",
       "parse error: '!' marks data-aware macros; '&m' is pure \u2014 invoke it without the '!'"},
      {"macro &d!: ^ | \"/x\"; &d!",
       "parse error: macro '&d!' is data-aware: its expansion reads the dataset, so it needs an "
       "input (it cannot expand from query text alone)"},
      {"macro &m: ^ | \"| sort\"; /x | &m*",
       "parse error: a quantifier doesn't ride the pipe; quantify '&m' at path position"},
      {"macro &m: ^ | \"1\"; = &m+",
       "parse error: a quantifier doesn't ride '&m' in operand position; put the quantified group "
       "inside the definition"},
      // The shell check looks at the whole body, even where it would not run.
      {"macro &s: ^ | \"/x\" | sh(\"cat\"); &s",
       "not yet supported: the sh(...) stage runs external commands; pass --allow-shell"},
      {"macro &s: /nothing | `echo /x`; /y | [&s = 1]",
       "not yet supported: the sh(...) stage runs external commands; pass --allow-shell"},
      {"macro &n: /x; &n",
       "parse error: macro '&n' must produce query text; its body returned nodes (project or "
       "interpolate)"},
      {"macro &n: ^ | \"\"; &n", "parse error: macro '&n' expanded to nothing"},
      {"macro &n: ^ | \" \u00a0 \"; /x | &n", "parse error: macro '&n' expanded to nothing"},
      {"macro &n: /nothing::form; = &n", "parse error: macro '&n' expanded to nothing"},
  });
}

TEST(ParseMacros, ExpansionTextMessages) {
  const std::string shaped =
      " branch-shaped values; space-joined they would read as one path \u2014 join them into a "
      "union (@| join(' || ')) or emit a single group";
  const std::string two = "macro &r(@xs): /xs/*::form; ";
  expect_errors({
      {(two + "&r(/a, /b)").c_str(), ("parse error: macro '&r' expanded to 2" + shaped).c_str()},
      {(two + "/x&r(/a, ^/b, (.)/c)").c_str(),
       ("parse error: macro '&r' expanded to 3" + shaped).c_str()},
      {(two + "= &r(/a, /b)").c_str(), ("parse error: macro '&r' expanded to 2" + shaped).c_str()},
      // After a pipe the texts are joined without the check.
      {(two + "/x | &r(/a, /b)").c_str(),
       "parse error: macro '&r' expanded to a query fragment ('/a /b'); invoke it at path "
       "position"},
      {"macro &m: ^ | \"| sort\"; &m",
       "parse error: macro '&m' expanded to a pipeline fragment ('| sort'); invoke it after a "
       "pipe"},
      {"macro &m: ^ | \"@| count\"; /x&m",
       "parse error: macro '&m' expanded to a pipeline fragment ('@| count'); at path position "
       "it must expand to navigation steps"},
      {"macro &m: ^ | \"| sort\"; /x @| &m",
       "parse error: macro '&m' expanded to a '|' pipeline ('| sort') but was invoked with '@|'"},
      {"macro &m: ^ | \"@| count\"; /x | &m",
       "parse error: macro '&m' expanded to a '@|' pipeline ('@| count') but was invoked with "
       "'|'"},
      {"macro &m: ^ | \"| sort )\"; /x | &m",
       "parse error: macro '&m' expanded to text with trailing content ('| sort )')"},
      {"macro &m: ^ | \"1 2\"; = &m",
       "parse error: macro '&m' expanded to text with trailing content ('1 2')"},
      // Lexing and parsing failures of the text are wrapped.
      {"macro &m: ^ | \"/x 'open\"; &m",
       "parse error: in expansion of '&m' ('/x 'open'): lex error: unterminated quoted name "
       "('\u2026)"},
      {"macro &m: ^ | \"/x )\"; &m",
       "parse error: in expansion of '&m' ('/x )'): parse error: unexpected trailing input at "
       "token RParen"},
      {"macro &m: ^ | \"@ count\"; /x @| &m",
       "parse error: in expansion of '&m' ('@ count'): parse error: expected '|' after '@' for "
       "aggregation"},
      {"macro &m: ^ | \"1 +\"; = &m",
       "parse error: in expansion of '&m' ('1 +'): parse error: expected a value or path in a "
       "predicate, found None"},
      // Inner expansions are wrapped once per level.
      {"macro &a: ^ | \"/x )\"; macro &b: ^ | \"/y&a\"; &b",
       "parse error: in expansion of '&b' ('/y&a'): parse error: in expansion of '&a' ('/x )'): "
       "parse error: unexpected trailing input at token RParen"},
      // What the text parses to then meets the checks of its position, unwrapped.
      {"macro &m: ^ | \"/a | sort\"; /x&m",
       "parse error: fragment '&m' carries a pipeline; a pipe leaves navigation \u2014 invoke it "
       "at branch head or as a pipeline stage, not inside a walk"},
      {"macro &m: ^ | \"^/a\"; /x&m",
       "parse error: fragment '&m' re-anchors; mid-path splicing continues the walk \u2014 invoke "
       "it at branch head"},
      {"macro &m: ^ | \"/a | sort\"; /x || &m",
       "parse error: a fragment carrying a pipeline or a correlation must stand alone, not in a "
       "union"},
      {"macro &m: ^ | \"| .p(/a)\"; /x | [(::n | &m) = 1]",
       "parse error: a fragment spliced inside an expression pipe may not push or navigate "
       "(pushes belong to real capsae; use it as a pipeline stage instead)"},
  });
}

TEST(ParseMacros, DataAwareMacrosReadTheDataset) {
  TestArbor data = TestArbor::from_tree("kinds(note task) items(a b)");
  data.property(2, "path", Value::text("/items/a")).property(3, "path", Value::text("/items/b"));
  // Node ids in pre-order: kinds=1 note=2 task=3 items=4 a=5 b=6.
  expect_same(
      {
          {"macro &k!: /data/kinds/*::path @| join(\" || \"); &k!", "/items/a || /items/b"},
          {"macro &k!: /data/kinds/note::path; &k!", "/items/a"},
          {"macro &k!($x): ^ | \"/${$x}/${(/data/kinds/*:::name @| first)}\"; &k!(z)", "/z/note"},
          // The expansion arbor's own nodes come before the mount.
          {"macro &k!($x): /*:::name | \"/${$_}\" @| join(\"\"); &k!(y)", "/x/data"},
      },
      &data);
  expect_errors(
      {
          {"macro &k!: /data/items/*::path; &k!", "parse error: macro '&k' expanded to nothing"},
          {"macro &k!: /data/kinds/*:::name; &k!",
           "parse error: in expansion of '&k' ('note task'): parse error: expected a navigation "
           "operator before 'note' (queries are root-anchored; start with '/', or open with an "
           "expression head: '= expr')"},
          {"macro &k!: /data/*; &k!",
           "parse error: macro '&k' must produce query text; its body returned nodes (project or "
           "interpolate)"},
          {"macro &k!: ^ | \"/x\" | sh(\"cat\"); &k!",
           "not yet supported: the sh(...) stage runs external commands; pass --allow-shell"},
      },
      &data);
}

TEST(ParseMacros, OnlyAShellAllowingDatasetLetsABodyNameSh) {
  // The stage is never reached: the body runs it over no item.
  const std::string text = "macro &s: ^ | \"/x\" | [(/none | sh(\"cat\") @| count) = 0]; &s";
  TestArbor data = TestArbor::from_tree("x");
  EXPECT_EQ(parsed(text, &data),
            "not yet supported: the sh(...) stage runs external commands; pass --allow-shell");
  data.allow_shell(true);
  EXPECT_EQ(parsed(text, &data), parsed("/x"));
}

// m0 expands to "/x", and every later one to an invocation of the one before, so invoking the
// last runs a chain of `links` expansions, each inside the one before.
std::string chain(int links, const char* invocation) {
  std::string text = "macro &m0: ^ | \"/x\"; ";
  for (int i = 1; i < links; ++i) {
    text += "macro &m" + std::to_string(i) + ": ^ | \"/y&m" + std::to_string(i - 1) + "\"; ";
  }
  return text + invocation + std::to_string(links - 1);
}

TEST(ParseMacros, ChainsOfExpansionsStopAtTheSharedBudget) {
  // While the link inside it is read, each link holds two units of the shared budget of 256
  // (its invocation and the union its text parses to); the top union and the step "/x" of the
  // innermost take two more: 127 links fit, 128 do not.
  constexpr int kLongestChain = 127;
  std::string fits;
  std::string too_long;
  std::string far_too_long;
  on_small_stack([&] {
    fits = parsed(chain(kLongestChain, "&m"));
    too_long = parsed(chain(kLongestChain + 1, "&m"));
    far_too_long = parsed(chain(2000, "&m"));
  });
  std::string want;
  for (int i = 1; i < kLongestChain; ++i) want += "/y";
  want += "/x";
  EXPECT_EQ(fits, parsed(want));
  for (const std::string* failed : {&too_long, &far_too_long}) {
    EXPECT_TRUE(failed->starts_with("parse error: in expansion of '&m")) << failed->substr(0, 200);
    EXPECT_TRUE(failed->ends_with("parse error: query nested more than 256 levels deep"))
        << failed->substr(failed->size() - 200);
  }
}

TEST(ParseMacros, ExpansionsThatDoubleStopAtTheNodeBudget) {
  // Each macro expands to two invocations of the one before: 2^30 expansions in all.
  std::string text = "macro &d0: ^ | \"/a\"; ";
  for (int i = 1; i <= 30; ++i) {
    std::string before = "&d" + std::to_string(i - 1);
    text += "macro &d" + std::to_string(i) + ": ^ | \"" + before + " || " + before + "\"; ";
  }
  text += "&d30";
  std::string result = parsed(text);
  EXPECT_TRUE(result.starts_with("parse error: in expansion of '&d30'")) << result.substr(0, 200);
  EXPECT_TRUE(
      result.ends_with("query too large: its fragments expand to more than 1000000 syntax nodes"))
      << result.substr(0, 300);
}

}  // namespace
}  // namespace druvo
