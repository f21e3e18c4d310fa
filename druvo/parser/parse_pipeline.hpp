#pragma once
// The stages after a union or at the start of a pipeline fragment's body, each introduced by
// "|", "@|" or "$|", appended to `stages`. `value_mode` says whether the items carry values
// where the pipeline starts (navigation is refused while they do). The pipeline ends at any
// other token, which is left to the caller.
//
// Not built yet: a pipe fails as not yet supported.

#include <expected>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/parser/syntax_tree.hpp"

namespace druvo {

std::expected<void, QueryError> parse_pipeline(Parser& parser, std::vector<Stage>& stages,
                                               bool value_mode);

}  // namespace druvo
