#pragma once
// Replaces fragment parameters by their arguments, in place.

#include <functional>
#include <map>
#include <string>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// Parameter name (without "$") to the argument expression bound to it.
using ParamBinding = std::map<std::string, Expr, std::less<>>;

// Every Expr::Param whose name is bound in the table in force becomes a deep copy of its
// argument, which is not walked into; unbound parameters stay. `main` is in force at the start;
// below the segments of an Expr::Interp `interp` is in force for everything. Fragment
// invocation passes one binding twice; macro expansion passes two.
void substitute_params(Query& query, const ParamBinding& main, const ParamBinding& interp);
void substitute_params(Step& step, const ParamBinding& main, const ParamBinding& interp);
void substitute_params(Stage& stage, const ParamBinding& main, const ParamBinding& interp);
void substitute_params(Cond& cond, const ParamBinding& main, const ParamBinding& interp);
void substitute_params(Expr& expr, const ParamBinding& main, const ParamBinding& interp);

}  // namespace druvo
