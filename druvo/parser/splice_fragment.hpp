#pragma once
// References "&name(...)" to fragments and macros where navigation stands.
//
// Not built yet: both fail as not yet supported.

#include <expected>
#include <optional>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/parser/syntax_tree.hpp"

namespace druvo {

// A reference that opens an alternative of a union ("&" is current): its branches, stages and
// correlations join `union_query`, or, for a predicate fragment, a plain branch is read that
// starts with it.
std::expected<void, QueryError> invoke_fragment_at_branch_head(Parser& parser, Query& union_query);

// A reference among the steps of a branch or of a group alternative ("&" is current): appends
// steps to `steps`, or refines the last of them; a projection it returns ends the branch.
std::expected<std::optional<Projection>, QueryError> splice_fragment_mid_path(
    Parser& parser, std::vector<Step>& steps, bool in_group_alternative);

}  // namespace druvo
