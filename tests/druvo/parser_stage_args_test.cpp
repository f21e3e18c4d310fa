/*
 * Runs short queries through the tokenizer and the parser and compares the outcome with tables of
 * expected text. One group of cases feeds whole queries through parse_with_macros and reduces the
 * result to a string, where empty means success. The other parses a bare value expression and asks
 * which field name it implies. The two topics meet in group and record: a field with no literal
 * before it takes the implied name, and two fields ending up with the same name are an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "druvo/unparse/implied_name.hpp"
#include "test_macros.hpp"

namespace druvo {
namespace {

struct Case {
  const char* text;
  std::string error;  // empty when the query parses
};

// Tokenizer and parser errors are rendered by the same function, so a case that fails to lex shows
// up as an unexpected message and its missing tokens are not dereferenced.
std::string error_of(const std::string& text) {
  auto tokens = tokenize(text);
  if (!tokens) return display_query_error(tokens.error());
  auto parsed = parse_with_macros(*tokens, {}, nullptr);
  return parsed ? std::string() : display_query_error(parsed.error());
}

TEST(StageArguments, ShapesAreCheckedAsTheStageIsBuilt) {
  const std::string window =
      "parse error: window takes an offset range or a count, then an optional partition key: "
      "window(-2..0), window(3, ::group)";
  const std::string shift =
      "parse error: shift takes an integer distance, then an optional partition key: shift(1), "
      "shift(1, ::group)";
  // The comparison is on the whole message, so the run of 22 spaces is part of what is expected.
  const std::string sort_arity =
      "parse error: sort takes at most one argument: a locale "
      "identifier," +
      std::string(22, ' ') + "e.g. sort(ru-RU); keyed sorting is sort_by";
  // The message quotes the argument as the query spells it: sort(de-) reports 'de-' with its
  // trailing hyphen.
  auto not_locale = [](const std::string& text) {
    return "parse error: sort: '" + text + "' is not a Unicode locale identifier" +
           std::string(26, ' ') + "(try ru-RU, de-DE, zh-Hant, ...)";
  };
  const std::string unnamed_group =
      "parse error: a group field needs a name: precede a computed value with a literal, e.g. "
      "group(\"total\", ::price * ::qty)";
  // Limits are paired with their neighbours: top takes a count of 0 while bottom refuses -1, and
  // shift takes 0 while window refuses it. In record(age, 1, ::age) the literal age names the
  // value 1, then ::age implies age again, hence the clash.
  const Case cases[] = {
      {"/a @| top(3)", "parse error: top needs value-expression keys, e.g. top(::age)"},
      {"/a @| top(0, ::k)", ""},
      {"/a @| bottom(-1, ::k)",
       "parse error: bottom takes a non-negative integer count first: bottom(3, ::key)"},
      {"/a @| sort_by(x)", "parse error: sort_by needs value-expression keys, e.g. sort_by(::age)"},
      {"/a @| sort_by(1..2)",
       "parse error: 'sort_by' takes no range argument ('window(a..b)' "
       "does)"},
      {"/a | min_by", "parse error: min_by needs value-expression keys, e.g. min_by(::age)"},
      {"/a @| sort", ""},
      {"/a @| sort(ru-RU)", ""},
      {"/a @| sort(zh-Hant)", ""},
      {"/a @| sort(de-DE-1996)", ""},
      {"/a @| sort(1)", not_locale("1")},
      {"/a @| sort(de_DE)", not_locale("de_DE")},
      {"/a @| sort(d)", not_locale("d")},
      {"/a @| sort(de-)", not_locale("de-")},
      {"/a @| sort(::x)", sort_arity},
      {"/a @| sort(a, b)", sort_arity},
      {"/a | dec(base64url)", ""},
      {"/a | decode(Base64)",
       "parse error: decode: 'Base64' is not a decodable format (base64, base64url, base32, "
       "crockford32, hex, json, yaml, toml, xml)"},
      {"/a | dec", "parse error: decode takes one scheme name, e.g. decode(base64)"},
      {"/a | decode(::x)", "parse error: decode takes one scheme name, e.g. decode(base64)"},
      {"/a | rec", "parse error: record needs at least one field, e.g. record(::name)"},
      {"/a | record()", "parse error: record needs at least one field, e.g. record(::name)"},
      {"/a | record(n)", "parse error: record has a trailing field name with no value"},
      {"/a | record(1, ::x)",
       "parse error: a record field needs a name: precede a computed "
       "value with a literal, e.g. record(\"total\", ::price * ::qty)"},
      {"/a @| group(n, 5)", ""},
      {"/a @| group(::x + 1)", unnamed_group},
      {"/a @| group(::age, ::age)",
       "parse error: group names the field 'age' twice \u2014 name "
       "one explicitly: group(\"other-age\", ...)"},
      {"/a | record(age, 1, ::age)",
       "parse error: record names the field 'age' twice \u2014 "
       "name one explicitly: record(\"other-age\", ...)"},
      {"/a @| shift(-2, ::k)", ""},
      {"/a @| shift(0)", ""},
      {"/a @| shift(1.5)", shift},
      {"/a @| shift(1, 2)", shift},
      {"/a @| window(0)", window},
      {"/a @| window(3, ::g)", ""},
      {"/a @| window(1..)", ""},
      {"/a @| window(3..1)", "parse error: window(3..1) is empty: the range needs start <= end"},
      {"/a @| window(1..2, 3)", window},
      {"/a @| window(::x)", window},
      {"/a | upper(1, 2)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(error_of(c.text), c.error);
  }
}

// Returns nullopt both when the expression has no name and when it fails to parse; the expectation
// on expr keeps the second from passing as the first. EXPECT is used because ASSERT needs a
// function returning void.
std::optional<std::string> implied(const std::string& text) {
  auto tokens = tokenize(text);
  EXPECT_TRUE(tokens.has_value()) << text;
  Parser parser(*tokens, {}, macros_without_data());
  auto expr = parse_value_expr(parser);
  EXPECT_TRUE(expr.has_value()) << text;
  return expr ? implied_name(*expr) : std::nullopt;
}

TEST(ImpliedName, KeyedProjectionsRecallsAndEdgesLendTheirNames) {
  struct NameCase {
    const char* text;
    std::optional<std::string> name;
  };
  // A key wins over the name of what it is read from: "$-" lends "edge", but "$-::weight" lends
  // "weight". The lent name may differ from the spelling, as "$ord" gives "ordinal", and a
  // computed value such as "::a + 1" lends none.
  const NameCase cases[] = {
      {"/a::size", "size"},
      {"/a::", std::nullopt},
      {"/a", std::nullopt},
      {"/a:::depth", "depth"},
      {"::::kind", "kind"},
      {"$*1::n", "n"},
      {"$-", "edge"},
      {"$-::weight", "weight"},
      {"@-", "edges"},
      {"@-::w", "w"},
      {"$$.name", "name"},
      {"$.", std::nullopt},
      {"$ord", "ordinal"},
      {"1", std::nullopt},
      {"::a + 1", std::nullopt},
      {"(x ? 1 : 2)", std::nullopt},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(implied(c.text), c.name);
  }
}

}  // namespace
}  // namespace druvo
