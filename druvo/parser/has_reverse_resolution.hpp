#pragma once
// Whether a step walks a reverse resolution ("<--"), directly or inside any alternative of a
// group, at any depth. Predicates and push bodies are not looked into.

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

bool has_reverse_resolution(const Step& step);

}  // namespace druvo
