#pragma once
// What ends an evaluation with an error instead of a result: a regular-expression search that
// the engine gave up on (answering "no match" would be a guess), or a query that outgrew the
// evaluation budget. The first failure is kept.

#include <cstddef>
#include <optional>
#include <utility>

#include "druvo/lexer/query_error.hpp"

namespace druvo {

// How many entries one evaluation may make: items, paths, and walk contexts, a context
// counting one more for each node it has visited. Real queries make a few per node: 100,000
// notes give about 400,000 arbor nodes (3.9 per note in mkvault's synthetic vaults), and a
// query that walks every node, cuts each into a few pieces and runs a sub-query per node stays
// below 10 per node. 10,000,000 leaves room for 25 per node, while the most a runaway query
// can hold before it is stopped, at some 230 bytes an item, stays near 2.3 GB.
inline constexpr std::size_t kEvalBudget = 10'000'000;

struct EvalLimits {
  std::size_t budget = kEvalBudget;
};

class EvalFailure {
 public:
  void fail(QueryError error) {
    if (!error_) error_ = std::move(error);
  }
  bool failed() const { return error_.has_value(); }
  const std::optional<QueryError>& error() const { return error_; }

 private:
  std::optional<QueryError> error_;
};

}  // namespace druvo
