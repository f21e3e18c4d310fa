#pragma once
// What the printed text of a node begins or ends with, and how the lexer and the parser would
// read it next to its neighbours, decided from the tree without printing it. The unparser
// places its parentheses, blanks and quotes by these; each walks down one edge of the tree by a
// loop, so none recurses.

#include <string>
#include <string_view>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// "+" and "-", the looser of the two arithmetic levels.
bool is_additive(ArithOp op);

// The first one or two characters of the node's text.
std::string step_text_head(const Step& step);
std::string branch_text_head(const Branch& branch);
std::string expr_text_head(const Expr& expr);
std::string cond_text_head(const Cond& cond);

// The operand an expression's text starts with: itself, or the left operand of an
// arithmetic chain written without parentheses.
const Expr& leftmost_operand(const Expr& expr);

// Whether the text ends in the "$" of a leaf hop, which a following "|" would turn into a map
// pipe.
bool branch_ends_in_leaf(const Branch& branch);
bool expr_ends_in_leaf(const Expr& expr);
bool cond_ends_in_leaf(const Cond& cond);

// Whether the text ends in a hop with neither predicates nor the leaf flag, after which "<"
// would be read as the start of a trait filter.
bool expr_ends_in_bare_hop(const Expr& expr);

// Whether a piped expression is written as the call "f(x, ...)": its subject ends in a leaf hop,
// which before "|" would read as a map pipe, and its one stage is a function the call syntax
// names.
bool piped_as_call(const Expr::Piped& piped);

// Whether a text head is a navigation operator ("/", "\\", ">", "<", "->", "--" and the longer
// ones starting alike).
bool starts_with_operator(std::string_view head);

// Whether the text opens as navigation does after a pipe: with a mark anchor, or with "(" and
// a navigation operator.
bool expr_opens_like_navigation(const Expr& expr);

// Whether the stage's text starts with "|" (rather than "@|" or "$|").
bool stage_starts_with_bar(const Stage& stage);

// Whether a condition in brackets is one literal that "[...]" reads as a positional index.
bool reads_as_index(const Cond& cond);

// Whether an expression stage that opens with "(" of a mark anchor or a group reads as a
// navigation stage, where parentheses around it read back as the same expression (around a
// lone path of steps they read as one more group).
bool opens_with_navigation(const Expr& expr);

// Whether a condition's text starts with a path of steps, which a path-pattern group could
// read on as its steps (the comparison "/a > b" as the hops "/a" and ">b").
bool starts_like_navigation(const Cond& cond);

// Whether a condition's text ends in "<" and one literal right after a hop, where a "||" or
// "&&" written next would continue a trait filter.
bool ends_like_trait_filter_start(const Cond& cond);

// Whether the lexer would glue the end of one step, `last`, to the start of the next.
bool blank_between_steps(char last, std::string_view next_head);

}  // namespace druvo
