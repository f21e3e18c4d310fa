#pragma once
// Pipelines: the stages after a union or at the start of a pipeline fragment's body, each
// introduced by "|" (per capsa), "@|" (over the whole context) or "$|" (over the elements of a
// list topic), appended to `stages` in source order. The pipeline ends at any other token,
// which is left to the caller.
//
// `scalar_mode` says whether the items carry a live topic where the pipeline starts; while
// they do, navigation is refused until a push files the topic. It follows each stage by
// value_mode_after.

#include <expected>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::expected<void, QueryError> parse_pipeline(Parser& parser, std::vector<Stage>& stages,
                                               bool scalar_mode);

// One stage after "|" (already consumed).
std::expected<Stage, QueryError> parse_stage(Parser& parser, bool scalar_mode);

// After "@|": a positional selection "[n]" or an aggregate call, appended to `stages`.
std::expected<void, QueryError> parse_collection_stage(Parser& parser, std::vector<Stage>& stages);

// One stage after "|" inside a parenthesized expression: always in scalar mode, and no push.
std::expected<Stage, QueryError> parse_expr_pipe_stage(Parser& parser);

// The stage after "$|"; the caller wraps it in Stage::Map.
std::expected<Stage, QueryError> parse_map_stage(Parser& parser);

}  // namespace druvo
