#pragma once
// References "&name(...)" where navigation stands: at the head of a union alternative, and
// among the steps of a branch or of a path-pattern alternative. What the definition becomes
// depends on its kind:
//   - a query fragment: at a branch head its branches, pipeline and joins join the query (or,
//     when navigation follows, its steps start a branch); mid-path its steps continue the walk;
//   - a predicate fragment: mid-path its predicates refine the step before it;
//   - a pipeline fragment: refused at both; it belongs after a pipe.
// A repetition, written on the name ("&f*", "&f+") or as a quantifier after the reference,
// wraps the spliced steps in a group.

#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/fragment.hpp"
#include "druvo/parser/parse_quantifier.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/parser/substitute_params.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// A reference that opens an alternative of a union ("&" is current): appends to the union's
// branches, stages and correlations. A reference to a predicate fragment by its exact name is
// read as a plain branch that starts with it, which fails since nothing precedes it.
std::expected<void, QueryError> invoke_fragment_at_branch_head(Parser& parser, Query& union_query);

// A bound query body spliced at a branch head. Plain navigation (no pipeline, correlation or
// anchor) continues as a branch: one branch always, several when navigation follows the
// reference, which makes them a group; everything else is spliced whole, and a union holding a
// branch already refuses a body with a pipeline or a correlation.
std::expected<void, QueryError> splice_at_branch_head(Parser& parser, std::string_view name,
                                                      Query body,
                                                      std::optional<Quantifier> repetition,
                                                      Query& union_query);

// A reference among the steps of a branch or of a group alternative ("&" is current): appends
// steps to `steps`, or refines the last of them; a projection it returns ends the branch.
std::expected<std::optional<Projection>, QueryError> splice_fragment_mid_path(
    Parser& parser, std::vector<Step>& steps, bool in_group_alternative);

// A bound query body spliced mid-path: it must be plain navigation (no correlation, pipeline
// or anchor); its steps are appended and its projection returned.
std::expected<std::optional<Projection>, QueryError> splice_query_mid_path(
    Parser& parser, std::string_view name, Query body, std::optional<Quantifier> repetition,
    std::vector<Step>& steps, bool in_group_alternative);

struct SplicedSteps {
  std::vector<Step> steps;
  std::optional<Projection> projection;
};

// The steps a query body's branches splice into a walk. Several branches become one group
// running once (and refuse projections); a repetition, given or read as a quantifier after the
// reference, or a "[" after it, wraps the steps in a group with its predicates and reach. A
// projection must end the branch where it is spliced.
std::expected<SplicedSteps, QueryError> splice_query_steps(Parser& parser, std::string_view name,
                                                           std::vector<Branch> branches,
                                                           std::optional<Quantifier> repetition,
                                                           bool in_group_alternative);

// Substitutes the binding into the expression predicates and appends them all to the last of
// `steps`: a hop takes any predicate, a group expression predicates only, and a mark, a push
// or no step at all none.
std::expected<void, QueryError> attach_predicate_fragment(std::string_view name,
                                                          std::vector<Predicate> predicates,
                                                          const ParamBinding& binding,
                                                          std::vector<Step>& steps);

}  // namespace druvo
