#pragma once
// Prints a syntax tree back as canonical Druvo query text that the lexer and the parser read
// back to the same tree. White space, parentheses and quoting follow fixed rules, whatever the
// source looked like. Macro expansion hands non-literal arguments to macro bodies in this form,
// and the reflection arbor shows it as an argument's "form".
//
// Trees nest without bound (a chain of 100,000 "+" operands is an Expr 100,000 deep), so the
// printer works through an explicit stack and never recurses.

#include <string>

#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// A whole query: the branches, the joined expressions and the pipeline.
std::string unparse_query(const Query& query);
// A value expression.
std::string unparse_expr(const Expr& expr);
// One pipeline stage, starting with its pipe.
std::string unparse_stage(const Stage& stage);
// One branch, trailing white space removed.
std::string unparse_branch(const Branch& branch);
// One navigation step.
std::string unparse_step(const Step& step);
std::string unparse_condition(const Cond& cond);
// One bracketed predicate.
std::string unparse_predicate(const Predicate& predicate);
// A literal value: null, a quoted text, or the display text of anything else.
std::string unparse_literal(const Value& value);

}  // namespace druvo
