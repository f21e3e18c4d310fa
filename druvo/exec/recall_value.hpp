#pragma once
// Reading back the values pushed along a path: "$.", "$.N", "$.name", "@.", "%." and "%%.".

#include "druvo/exec/trail.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

Value recall_value(const RecallList& recalls, const RecallRef& ref);

}  // namespace druvo
