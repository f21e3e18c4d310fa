/*
 * Grows one query text by choosing grammar alternatives at random, each rule being a method that
 * returns its own piece of text. query() joins branches, pipelines and correlated branches; these
 * reach down to operands, which may open parentheses and start the higher rules again. The methods
 * share one generator state, so adding, removing or reordering a draw can change the texts that
 * follow for the same seed. Nesting ends because each recursive cycle lowers the depth argument,
 * and at depth zero the nested alternatives are skipped.
 */
#pragma once
// Random query texts built from the pieces of the grammar, for round-trip properties. Most of
// them parse; the others are simply skipped by the tests. The sequence depends on the seed only.

#include <cstdint>
#include <string>
#include <vector>

namespace druvo::testing {

class RandomQueryText {
 public:
  // The multiplier is odd, hence invertible modulo 2^64, so two different seeds never start from
  // the same state. Seed 0 starts at state 1.
  explicit RandomQueryText(std::uint64_t seed) : state_(seed * 2862933555777941757ull + 1) {}

  // One text in ten is an expression query opened by "= "; the rest start from a union. Pipelines
  // here pass in_expression as false, which opens up the stages that push or navigate. Each call
  // carries on from the state the last one left.
  std::string query() {
    if (chance(10)) return "= " + additive(2) + (chance(2) ? pipeline(1, false) : "");
    std::string out = union_text(2);
    if (chance(4)) out += pipeline(2, false);
    std::size_t joins = chance(5) ? 1 + below(3) : 0;
    for (std::size_t i = 0; i < joins; ++i) {
      out += pick({" <=> ", " <=>? "}) + branch(1) +
             pick({"[::x = $$::x]", "[::y = $*1::y]", "[$$_ = ::z]", ""});
      if (chance(3)) out += pipeline(1, false);
    }
    return out;
  }

 private:
  std::uint64_t state_;

  // A linear congruential step, where unsigned overflow gives the modulo 2^64. The low bits of
  // such a generator repeat after short periods, so the top 31 bits are returned; with the lowest
  // bit, below(2) would simply alternate.
  std::uint64_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return state_ >> 33;
  }
  // n must not be zero, as the remainder is then undefined. The result lies in 0..n-1; below(1) is
  // 0 but still uses up a draw.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  bool chance(std::size_t one_in) { return below(one_in) == 0; }
  // The list must not be empty. An item written several times is drawn more often: op() has "/"
  // three times among 21 entries, so it comes up about one time in seven.
  std::string pick(std::initializer_list<const char*> items) {
    std::size_t i = below(items.size());
    return *(items.begin() + static_cast<std::ptrdiff_t>(i));
  }

  // Quoted entries such as 'a--b' or 'x|y' hold characters that are operators outside the quotes,
  // so a printer that drops the quotes changes the meaning of the text.
  std::string name() {
    return pick({"a",        "b",      "x1",     "a-b",    "a.b",  "a.",
                 "_n",       "-x",     "5",      "-5",     "a+b",  "\u00e9t\u00e9",
                 "'a*b'",    "'.x'",   "'a--b'", "'a->b'", "'a-'", "'a b'",
                 "\"it's\"", "''",     "'or'",   "'-'",    "a-",   "2024-03-01T12:30:00",
                 "'a:b'",    "'@x'",   "'x|y'",  "'$x'",   "'~x'", "'<a>'",
                 "'a(b'",    "'1..3'", "'!x'"});
  }

  std::string matcher() {
    switch (below(8)) {
      case 0:
        return "*";
      case 1:
        return pick({"*.md", "a*", "*-", "-*", "*.", "a*b"});
      case 2:
        return pick({"~(^a)", "~(b|c)", "~([)]x)"});
      default:
        return name();
    }
  }

  std::string trait_literal() {
    return pick({"a", "b", "-x", "x-", "*", "'in progress'", "\"done\"", "'a--b'", "5", "!c", "!-y",
                 "a.b", "a*"});
  }

  std::string selector(int depth) {
    // Half the time, and always at depth zero, this stops at a literal. The operands get no
    // parentheses of their own, so a || under a && or a ! leaves the grouping to the parser.
    if (depth <= 0 || chance(2)) return trait_literal();
    switch (below(4)) {
      case 0:
        return selector(depth - 1) + " || " + selector(depth - 1);
      case 1:
        return selector(depth - 1) + " && " + selector(depth - 1);
      case 2:
        return "!" + selector(depth - 1);
      default:
        return "(" + selector(depth - 1) + ")";
    }
  }

  std::string predicate(int depth) {
    // One in six is positional; the others hold a condition one level down. hop_tail calls this
    // only with a depth above zero, so that condition never gets a negative one.
    switch (below(6)) {
      case 0:
        return pick({"[1]", "[-1]", "[+2]", "[2..]", "[..-1]", "[..]", "[1..3]"});
      default:
        return "[" + condition(depth - 1) + "]";
    }
  }

  std::string hop_tail(int depth) {
    std::string out;
    if (chance(4)) out += "<" + selector(2) + ">";
    if (chance(8)) out += "<" + selector(1) + ">";
    // step() at depth 0 passes -1 here, and this guard then leaves out the predicate, which would
    // recurse.
    if (depth > 0 && chance(4)) out += predicate(depth);
    if (chance(6)) out += "$";
    return out;
  }

  std::string op() {
    return pick({"/",  "/",   "/",  "//",  "//?", "//!", "\\", "\\\\", "\\\\?", ">",  "<",
                 ">>", ">>?", "<<", "<<!", "->",  "<-",  "--", "< ",   "<- ",   "-- "});
  }

  std::string quantifier() {
    return pick({"*", "+", "{2}", "{2,}", "{0,3}", "{1,1}", "?", "!", "*!", "{3}?"});
  }

  std::string step(int depth, bool in_group) {
    // Twelve equal kinds, of which 6 to 11 are ordinary hops. A kind whose guard fails falls
    // through to the ordinary hop as well: at depth 0 both 1 and 2 do, which makes it 8 in 12.
    std::size_t kind = below(12);
    if (kind == 0) return pick({" .m ", " . ", " .a-b ", " .x. "});
    if (kind == 1 && depth > 0) {
      std::string out = "(";
      std::size_t alts = 1 + below(3);
      for (std::size_t i = 0; i < alts; ++i) {
        if (i > 0) out += "|";
        out += steps(depth - 1, true);
      }
      out += ")";
      if (chance(2)) out += quantifier();
      if (chance(5)) out += "[" + condition(depth - 1) + "]";
      return out;
    }
    // A push with a body is written as a step only inside a group; outside one, stage() writes it
    // after a bar.
    if (kind == 2 && in_group && depth > 0) {
      std::string name = pick({".n", ".", ".k"});
      if (chance(2)) return " " + name + "(" + branch(depth - 1) + ")";
      return " " + name + "(" + additive(depth - 1) + ")";
    }
    if (kind == 3) {
      return pick({"::rel-->", "::rel-->Kind", "::'a b'-->", "::r<--", "::r<-- 5x", "::r-->a-",
                   "::r-->.x", "::r-->*"}) +
             (depth > 0 ? hop_tail(depth - 1) : "");
    }
    if (kind == 4) return pick({"/", "\\", ">", "<", "->", "<-"}) + quantifier();
    if (kind == 5) return pick({"/", "//", "->"}) + "(" + name() + "|" + matcher() + ")";
    std::string out = op() + matcher() + hop_tail(depth - 1);
    if (chance(8)) out += pick({"{2}", "{1,3}", "{2,}?"});
    return out;
  }

  std::string steps(int depth, bool in_group) {
    std::string out = step(depth, in_group);
    std::size_t more = below(3);
    for (std::size_t i = 0; i < more; ++i) out += step(depth, in_group);
    return out;
  }

  std::string projection() {
    return pick({"::name", "::", "::'or'", "::a-b", ":::id", "::::origin", ";;;origin", "::'a b'",
                 "::\"it's\""});
  }

  std::string anchor() { return pick({"^", "(m)", "(2)", "(.)", "(@)", "(@tag)"}); }

  std::string branch(int depth) {
    std::string out;
    if (chance(5)) out += anchor();
    out += steps(depth, false);
    if (chance(4)) out += projection();
    return out;
  }

  std::string union_text(int depth) {
    std::string out = branch(depth);
    while (chance(4)) out += " || " + branch(depth);
    return out;
  }

  std::string literal() {
    return pick({"1",      "-3",  "+7",    "0.25",       ".5",
                 "1.0",    "2e3", "-0.0",  "1e400",      "true",
                 "null",   "abc", "'x y'", "\"it's\"",   "'a$b'",
                 "5km",    "-",   "'-'",   "\"a\\\"b\"", "9223372036854775808",
                 "'1..3'", "x..y"});
  }

  std::string operand(int depth) {
    // At depth 0 the bound of 9 keeps to cases 0 to 8, which are fixed texts. Cases 9 to 15
    // recurse with depth - 1. A new recursive case must be numbered 9 or higher, or depth 0 would
    // no longer stop the nesting.
    switch (below(depth > 0 ? 16 : 9)) {
      case 0:
        return literal();
      case 1:
        return pick({"::size", "::",       ":::depth", "::::origin", "$_",    "$ord",   "$.",
                     "$.2",    "$.name",   "$1",       "$-",         "$-::w", "@*",     "@*::n",
                     "@.",     "@-",       "@-::l",    "now()",      "$*",    "$*1::x", "$*2/a::b",
                     "$$_",    "$$$.name", "$$::x",    "$$/a",       "$$1"});
      case 2:
        return pick({"/a", "//b::x", "->t", "<-u", "--v", "/a/b::x", "^/a", "^::n", "(2)/a",
                     "(m)::x", "::rel-->", "/a$", "/a<t>", "/a[1]"});
      case 3:
        return pick({"~(^a)", "\"n=${::n}\"", "\"${::a} and ${1 + 2}!\"", "\"a${\"b${$_}\"}\"",
                     "\"$ \\$ \\\" \\\\ x\""});
      case 4:
        return literal();
      case 5:
        return pick({"(/a|/b)", "(/a)::n", "(//c)*"});
      case 6:
        return pick({"upper(::name)", "round(::x, 2)", "lower(::a)"});
      case 7:
        return literal();
      case 8:
        return "$_";
      case 9:
        return "(" + value_expr(depth - 1) + ")";
      case 10:
        return "(" + value_expr(depth - 1) + pipeline(depth - 1, true) + ")";
      case 11:
        return "(" + condition(depth - 1) + " ? " + value_expr(depth - 1) + " : " +
               value_expr(depth - 1) + ")";
      case 12:
        // The regex arm is written whole, with its own result and colon, or left out, so matches
        // with one and with two tested arms both occur.
        return "(" + additive(depth - 1) + " ?= " + additive(depth - 1) + " ? " +
               additive(depth - 1) + " : " + pick({"~(^a) ? 1 : ", ""}) + additive(depth - 1) + ")";
      case 13:
        return "\"pre ${" + additive(depth - 1) + "} post\"";
      case 14:
        return "- " + operand(depth - 1);
      default:
        return pick({"upper(", "trim(", "abs("}) + value_expr(depth - 1) + ")";
    }
  }

  std::string additive(int depth) {
    std::string out = operand(depth);
    while (depth > 0 && chance(3)) {
      out += pick({" + ", " - ", " * ", " div ", " idiv ", " mod "}) + operand(depth - 1);
    }
    return out;
  }

  std::string comparison(int depth) {
    std::string out = additive(depth);
    // Half are comparisons, an eighth are regex matches (a half times a quarter) and the remaining
    // three eighths are bare truth tests.
    if (chance(2)) {
      out += pick({" = ", " != ", " < ", " <= ", " > ", " >= ", " *= "}) + additive(depth);
    } else if (chance(4)) {
      out += pick({" =~ ", " !~ "}) + pick({"/a.b/", "/x\\/y/i", "~(^a)", "'a'", "(/a)"});
    }
    return out;
  }

  std::string condition(int depth) {
    std::string out = negation(depth);
    while (depth > 0 && chance(3)) out += pick({" || ", " or ", " && ", " and "}) + negation(depth);
    return out;
  }

  std::string negation(int depth) {
    if (depth > 0 && chance(6)) return pick({"!", "not ", "! "}) + negation(depth - 1);
    return comparison(depth);
  }

  std::string value_expr(int depth) {
    std::string out = condition(depth);
    if (depth > 0 && chance(8))
      out = out + " ? " + additive(depth - 1) + " : " + additive(depth - 1);
    return out;
  }

  std::string call_args(int depth) {
    std::string out = "(" + value_expr(depth);
    while (chance(3)) out += ", " + value_expr(depth);
    return out + ")";
  }

  std::string stage(int depth, bool in_expression) {
    // Inside an expression only cases 0 to 9 are drawn, which leaves out the pushes of cases 10 to
    // 12 and the bare branches of the default. Elsewhere the default takes 13 to 15, three in
    // sixteen.
    switch (below(in_expression ? 10 : 16)) {
      case 0:
        return " | " + pick({"upper",
                             "trim",
                             "lower()",
                             "round(2)",
                             "json",
                             "sha256",
                             "decode(base64)",
                             "sort",
                             "sort(ru-RU)",
                             "record(::size, n, 5)",
                             "top(3, ::size)",
                             "sort_by(::a, $_)",
                             "default('x')",
                             "sum",
                             "split(',')",
                             "s/a+/b/gi",
                             "s/x\\/y/z/",
                             "`ls`",
                             "`echo ${::name} \\$x`",
                             "``",
                             "sh(::x)",
                             "group(::k)"});
      case 1:
        return " @| " + pick({"sum", "count", "window(1..3)", "window(3, ::g)", "shift(-2, ::k)",
                              "top(3, ::x)", "ungroup", "[2]", "[1..3]", "[..]"});
      case 2:
        return " $| " + pick({"upper", "[2]", "[::x]", "(1 + 2)", "round(1)", "s/a/b/"});
      case 3:
        return " | [" + condition(depth) + "]";
      case 4:
        return " | " + pick({"::name", "$_", "'x' + 1", "(1 + 2)", "@-::label", "$.name",
                             "\"n${$_}\"", "$$_ + 1"});
      case 5:
        return " | " + pick({"default", "round", "upper"}) + call_args(depth);
      case 6:
        return " | (" + additive(depth) + ")";
      case 7:
        return " | " + pick({"@.", "%.", "%%.", "...", "...?"});
      case 8:
        return " @| " + pick({"[1]", "sum"});
      case 9:
        return " | " + additive(depth);
      case 10:
        return " | " + pick({".", ".n", ".x.", ".3"});
      case 11:
        return " | ." + pick({"k", ""}) + "(" + branch(depth) + ")";
      case 12:
        return " | ." + pick({"k", ""}) + "(" + additive(depth) + ")";
      default:
        return " | " + branch(depth);
    }
  }

  // At least one stage, then another with even odds each time, so two on average and no fixed
  // limit.
  std::string pipeline(int depth, bool in_expression) {
    std::string out = stage(depth, in_expression);
    while (chance(2)) out += stage(depth, in_expression);
    return out;
  }
};

}  // namespace druvo::testing
