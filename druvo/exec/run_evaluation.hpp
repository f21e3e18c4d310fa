#pragma once
// Running a parsed query over an arbor: the joined queries first, then every branch from its
// anchor, then the pipeline.

#include <expected>

#include "druvo/exec/eval_context.hpp"
#include "druvo/exec/query_result.hpp"
#include "druvo/exec/scope.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

struct RunOutcome {
  ItemList items;
  bool yields_values = false;
};

// Fails only when the evaluation cannot give an exact answer: a regex search that the engine
// gave up on, or a query that outgrew the budget of `limits`.
std::expected<QueryResult, QueryError> evaluate_query(const Query& query, const Arbor& arbor,
                                                      EvalLimits limits = {});

// One run, also the entry of sub-queries: its own joins are added to those of `context`, which
// is only read. `outer` is the scope of the item the sub-query runs for.
RunOutcome run_evaluation(EvalEnv& env, const Query& query, NodeId start,
                          const EvalContext& context, const Scope* outer);

// Removes every item whose node and recalls (names and display texts) equal an earlier one's.
void dedupe_items(ItemList& items);

}  // namespace druvo
