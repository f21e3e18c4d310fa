#pragma once
// The text of the pieces of a syntax tree that hold no sub-tree: anchors, projections, the head
// of a hop and its trait filters, quantifiers, spans, push openings and string escapes. Each
// writes exactly what the lexer reads back as the same piece, blanks included.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// "^", "(name)", "(3)", "(.)", "(@)", "(@name)"; nothing for no anchor.
// The pieces one after another. Texts are built by appending: GCC 12 at -O3 misreads
// "literal" + std::string as an overlapping copy (-Wrestrict).
std::string join_text(std::initializer_list<std::string_view> pieces);

void append_anchor(std::string& out, const Anchor& anchor);
// "::key", "::", ":::key", "::::key"; nothing for no projection.
void append_projection(std::string& out, const Projection& projection);
void append_projection(std::string& out, const std::optional<Projection>& projection);

// The operator of an axis, with "?" or "!" for the reach of the four reaching axes.
std::string operator_text(Axis axis, Reach reach);
// The name test as written: a name by the quoting rule, a glob's source, "~(pattern)", "*", ".".
std::string matcher_source(const NameMatcher& matcher);
// The operator and the matcher of a hop, or the relation, operator and hint of a resolution.
std::string hop_head(const Step::Hop& hop);
// "<" clauses ">" for a non-empty filter: clauses joined by " && ", literals by " || ".
void append_traits(std::string& out, const std::vector<TraitClause>& clauses);

// "*", "+", nothing for once, "{m,}", "{m}", "{m,n}".
std::string quantifier_text(std::uint64_t min, const std::optional<std::uint64_t>& max);
// "a..b", either end left out when absent.
std::string span_text(const std::optional<std::int64_t>& from,
                      const std::optional<std::int64_t>& to);
// ".(" or ".name(" of a push, after a blank when `leading_blank` (the pattern push " .name(").
std::string push_opening(const std::optional<std::string>& name, bool leading_blank);

// A literal run of a string closed by `delimiter`: a backslash before the delimiter, "$" and
// backslash.
void append_escaped(std::string& out, std::string_view text, char delimiter);
// The pattern or replacement of "s/.../.../": each "/" written as backslash and "/".
void append_substitution_part(std::string& out, std::string_view text);

}  // namespace druvo
