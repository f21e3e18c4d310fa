/*
 * Writes the small pieces of query syntax, such as anchors, hops, trait filters, projections and
 * quantifiers, as text meant to be read back by the lexer. Some functions append to a caller's
 * string and others return a new one. hop_head joins an operator to its matcher or hint, and like
 * append_traits it looks at the first character of what follows to decide whether a blank must
 * keep the two from merging into another token. Names mostly go through the quoting functions,
 * while mark names, hints, push names and the sources of globs and patterns are copied unchanged.
 */
#include "druvo/unparse/syntax_bits.hpp"

#include <string_view>

#include "druvo/syntax/kind_names.hpp"
#include "druvo/unparse/quote_name.hpp"

namespace druvo {

namespace {

// Reach text is written for these four axes alone; operator_text ignores the reach of any other.
bool is_reaching(Axis axis) {
  return axis == Axis::Descendant || axis == Axis::Ancestor || axis == Axis::FollowingSiblings ||
         axis == Axis::PrecedingSiblings;
}

bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// Whether the lexer would glue the operator and the matcher into another token.
bool blank_before_matcher(const Step::Hop& hop, std::string_view matcher) {
  if (matcher.empty()) return false;
  char first = matcher[0];
  switch (hop.axis) {
    case Axis::PrevSibling:
      // "<-" is the incoming-edge operator, "<~" a reverse resolution.
      return first == '-' || first == '~';
    case Axis::EdgeBoth:
      return first == '-';
    // So "-x" gets a blank, while "-5" does not.
    case Axis::EdgeIn:
      // "<-5" is less-than minus five; "<--x" a reverse resolution ("<--5" is not).
      return is_ascii_digit(first) ||
             (first == '-' && !(matcher.size() > 1 && is_ascii_digit(matcher[1])));
    case Axis::Descendant:
    case Axis::Ancestor:
      // "!~" is the not-match operator.
      return hop.reach == Reach::Bang && first == '~';
    default:
      return false;
  }
}

// A leading "!" is kept outside the quotes, since inside them it would be part of the name: "!a b"
// is written as !'a b'.
void append_trait_literal(std::string& out, const std::string& literal) {
  if (!literal.empty() && literal[0] == '!') {
    out += '!';
    append_quoted_trait_name(out, std::string_view(literal).substr(1));
  } else {
    append_quoted_trait_name(out, literal);
  }
}

}  // namespace

std::string operator_text(Axis axis, Reach reach) {
  std::string out(axis_text(axis));
  if (is_reaching(axis)) out += reach_text(reach);
  return out;
}

void append_projection(std::string& out, const std::optional<Projection>& projection) {
  if (projection) append_projection(out, *projection);
}

// Writes no delimiters of its own; the caller puts them around the result.
void append_escaped(std::string& out, std::string_view text, char delimiter) {
  for (char c : text) {
    if (c == delimiter || c == '$' || c == '\\') out += '\\';
    out += c;
  }
}

// Only the slash gets a backslash here; "$" and existing backslashes pass through as they are,
// unlike in append_escaped.
void append_substitution_part(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '/') out += '\\';
    out += c;
  }
}

void append_projection(std::string& out, const Projection& projection) {
  switch (projection.kind()) {
    case ProjectionKind::Property: {
      out += "::";
      const auto& key = std::get<Projection::Property>(projection.v).key;
      // Without a key the projection is the bare "::".
      if (!key) return;
      // A bare key with one of these texts would be read as an operator word.
      if (*key == "or" || *key == "and" || *key == "not") {
        // append_quoted_name would leave these words bare, as all their characters are name
        // characters, so the literal writer is called directly.
        append_text_literal(out, *key);
      } else {
        append_quoted_name(out, *key);
      }
      return;
    }
    case ProjectionKind::Core:
      out += ":::";
      append_quoted_name(out, std::get<Projection::Core>(projection.v).key);
      return;
    case ProjectionKind::Adapter:
      out += "::::";
      append_quoted_name(out, std::get<Projection::Adapter>(projection.v).key);
      return;
  }
}

std::string join_text(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out += piece;
  return out;
}

void append_anchor(std::string& out, const Anchor& anchor) {
  switch (anchor.kind()) {
    case AnchorKind::None:
      return;
    case AnchorKind::Root:
      out += '^';
      return;
    case AnchorKind::Mark:
      out += '(' + std::get<Anchor::Mark>(anchor.v).name + ')';
      return;
    case AnchorKind::MarkIndex:
      out += '(' + std::to_string(std::get<Anchor::MarkIndex>(anchor.v).index) + ')';
      return;
    case AnchorKind::MarkTop:
      out += "(.)";
      return;
    case AnchorKind::MarksAll:
      out += "(@)";
      return;
    case AnchorKind::MarksName:
      out += "(@";
      out += std::get<Anchor::MarksName>(anchor.v).name;
      out += ')';
      return;
  }
}

std::string matcher_source(const NameMatcher& matcher) {
  switch (matcher.kind()) {
    case NameMatcherKind::Name:
      return quote_name(std::get<NameMatcher::Name>(matcher.v).text);
    case NameMatcherKind::Glob:
      return std::get<NameMatcher::Glob>(matcher.v).source;
    case NameMatcherKind::Regex:
      // The pattern goes between the parentheses without any escaping.
      return join_text({"~(", std::get<NameMatcher::Regex>(matcher.v).compiled.pattern(), ")"});
    case NameMatcherKind::Any:
      return "*";
    case NameMatcherKind::Dot:
      return ".";
  }
  return {};
}

// Clauses are joined by "&&" and the literals within one by "||". Parentheses appear only when
// both levels have several members: the clauses {a, b} and {c} give "<(a || b) && c>", while {a,
// b} alone gives "<a || b>". An empty list writes nothing.
void append_traits(std::string& out, const std::vector<TraitClause>& clauses) {
  if (clauses.empty()) return;
  // Built apart from the output so that its first character can be inspected before the "<" is
  // written.
  std::string filter;
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    if (i > 0) filter += " && ";
    const std::vector<std::string>& literals = clauses[i].literals;
    bool parens = clauses.size() > 1 && literals.size() > 1;
    if (parens) filter += '(';
    for (std::size_t j = 0; j < literals.size(); ++j) {
      if (j > 0) filter += " || ";
      append_trait_literal(filter, literals[j]);
    }
    if (parens) filter += ')';
  }
  // "<-" is the incoming-edge operator.
  out += '<';
  if (!filter.empty() && filter.front() == '-') out += ' ';
  out += filter;
  out += '>';
}

// Resolutions carry a property and an optional hint and return early; other axes are written as
// operator and matcher. A resolution with property "a" and hint "b" gives "::a-->b".
std::string hop_head(const Step::Hop& hop) {
  std::string out;
  if (hop.axis == Axis::Resolve || hop.axis == Axis::ReverseResolve) {
    out += "::";
    append_quoted_name(out, hop.property);
    out += hop.axis == Axis::Resolve ? "-->" : "<--";
    if (hop.hint) {
      // Only an unquoted name after the operator is a hint; "<--5" reads as "<-" and "-5".
      if (hop.axis == Axis::ReverseResolve && !hop.hint->empty() &&
          is_ascii_digit(hop.hint->front())) {
        out += ' ';
      }
      out += *hop.hint;
    }
    return out;
  }
  out += operator_text(hop.axis, hop.reach);
  std::string matcher = matcher_source(hop.matcher);
  // The test needs the finished matcher text, not the raw name: a name that had to be quoted
  // starts with a quote character and needs no blank.
  if (blank_before_matcher(hop, matcher)) out += ' ';
  out += matcher;
  return out;
}

// An absent max means no upper limit. Exactly once is the empty text; otherwise the short signs
// are tried before braces: 2 to 2 gives "{2}", 2 without limit "{2,}", and 0 to 1 "{0,1}".
std::string quantifier_text(std::uint64_t min, const std::optional<std::uint64_t>& max) {
  if (!max && min == 0) return "*";
  if (!max && min == 1) return "+";
  if (max && min == 1 && *max == 1) return {};
  std::string out = "{";
  out += std::to_string(min);
  if (!max) {
    out += ",";
  } else if (*max != min) {
    out += ",";
    out += std::to_string(*max);
  }
  out += "}";
  return out;
}

// An absent end is left out, so 2 without an end gives "2.." and two absent ends give "..". The
// ends are not compared or reordered.
std::string span_text(const std::optional<std::int64_t>& from,
                      const std::optional<std::int64_t>& to) {
  std::string out;
  if (from) out += std::to_string(*from);
  out += "..";
  if (to) out += std::to_string(*to);
  return out;
}

// leading_blank matters only for a named push: "a" gives ".a(" or " .a(", while a push without a
// name is ".(" either way.
std::string push_opening(const std::optional<std::string>& name, bool leading_blank) {
  if (!name) return ".(";
  std::string out = leading_blank ? " ." : ".";
  out += *name;
  // ".a.(" would lex as ".a" and ".(".
  if (!name->empty() && name->back() == '.') out += ' ';
  out += '(';
  return out;
}

}  // namespace druvo
